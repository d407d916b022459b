// Keyboard entry in graphics mode (texts and numbers typed at a screen position with the current
// value as default, single-key choices) and the graphics start-up routine (module UTLIB).
#pragma once

#include <cstdint>

// Enters graphics mode or ends the program with exit status 1. Returns 1.
int set_graph();

// The key pressed, in upper case; always one of the letters of pos_ans ("OM", "YN", "LD").
char choose(const char* pos_ans);

// Fields: the echo starts at (xpos, ypos) of the active viewport; RETURN alone keeps the value.
void gtext(int n, double xpos, double ypos, char* text);
void gdouble(double xpos, double ypos, double* number);
void gint(double xpos, double ypos, std::int16_t* number);

// The echo that the last field left on the screen, as typed; empty when RETURN alone kept the value.
// A caller that wipes the echo with a text of its own can tell from it whether that text covers it.
const char* last_field_echo();

// A labelled edit line of the dialogue area: label and current value at (0, ypos), entry at
// (xpos, ypos); the viewport is cleared afterwards.
void swapd(const char* nam, double xpos, double ypos, double* nm);
void swapi(const char* nam, double xpos, double ypos, std::int16_t* nm);
