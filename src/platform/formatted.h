// printf formatting into a text of whatever length the values need, for lines drawn on the screen:
// a dimension or an angle with many digits widens its line, never overruns a buffer.
#pragma once

#include <string>

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `value` as it is to be shown with `decimals` places: +0 when it rounds to zero there, so that a
// small negative value reads " 0.0" and never "-0.0"; any other value unchanged.
double shown_rounded(double value, int decimals);

// `value` as printf's "%*.*f" gives it with `width` and `decimals`; a value that is not finite (a
// quantity that cannot be computed) as "---", right-aligned in the same width, never "inf" or "nan".
std::string figure(double value, int width, int decimals);
