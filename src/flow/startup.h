// The fixed start-up order of the program: the preface on the text console, the current design,
// then (as they are built) the choice of design, the graphics screen with the sketch, the design
// dialogue and the main loop.
#pragma once

// Shows the preface on the text console and waits for one key.
void preface();

// Creates the current design x, once, in static storage, and returns it.
struct locodata;
locodata* create_current_design();

// The whole life of the program, step after step; returns when the program is to end normally.
void run_startup_order();
