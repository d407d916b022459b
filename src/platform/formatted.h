// printf formatting into a text of whatever length the values need, for lines drawn on the screen:
// a dimension or an angle with many digits widens its line, never overruns a buffer.
#pragma once

#include <string>

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `value` as it is to be shown with `decimals` places: +0 when it rounds to zero there, so that a
// small negative value reads " 0.0" and never "-0.0"; any other value unchanged.
double shown_rounded(double value, int decimals);
