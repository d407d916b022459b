// Console prompts with defaults (module UTLIB): each shows the current value of a variable, and the
// user types a new one or presses RETURN to keep it; and a prompt for a file name.
#pragma once

#include <cstdint>

// Number prompts: a line of at most 8 characters (the line end included) is read at a time; the
// rest of a longer line is left for the next read. RETURN alone, or the end of input, keeps the
// value; an answer that is not a number asks again. assign_i holds a number beyond 16 bits at the
// nearest 16-bit value.
void assign_i(std::int16_t* def);
void assign_d(double* def);
void assign_f(float* def);

// Text prompt: `def` has room for 27 characters and the terminator. RETURN alone, or the end of
// input, keeps the text; a longer line gives its first 27 characters and the rest is dropped.
void assign_s(char* def);

// Asks for a file name and returns the one name buffer (24 characters and the terminator) that
// every call shares; a longer word is cut to 24 characters, the rest of the line is dropped.
char* filename();
