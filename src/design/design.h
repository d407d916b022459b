// Design calculations and the design dialogue: derived dimensions, the anchor-link solution, the
// table of dimensions and the dialogue that edits, checks and saves a design.
#pragma once

void mid_gear();
void lap();
void slide_radius();
void scotrus();
void table();
void data();
