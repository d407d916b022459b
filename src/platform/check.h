// The always-on check for faults of the program itself (never of a user's design or input): in every
// build type a check that fails writes "zovkcal: internal error: WHAT" on standard error and aborts,
// with the terminal put back by the abort handler.
#pragma once

void check(bool condition, const char* what);
