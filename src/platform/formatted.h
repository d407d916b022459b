// printf formatting into a text of whatever length the values need, for lines drawn on the screen
// and the command line's answers: a dimension or an angle with many digits widens its line, never
// overruns a buffer, and no figure reads as a negative zero.
#pragma once

#include <cstdarg>
#include <string>

// As printf, except that a floating-point figure that would print as a minus and only zeros
// ("-0.000" for -0.0004 at three decimals, "-0" for -0.0 with %g) prints as that zero without its
// minus, in the same width. Conversions as printf has them, without %n and wide characters.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatted(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Exactly what printf writes, negative zeros and all: for the data file's records, which are kept
// as the program has always written them.
std::string formatted_as_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `value` with `decimals` places as formatted("%.*f", decimals, value) gives it, negative zeros
// dropped alike, without its parsing of a format and, where the library converts exactly as printf
// does, without printf: the many figures of a long table.
std::string fixed_decimals(double value, int decimals);

// `value` as it is to be shown with `decimals` places: +0 when it rounds to zero there, so that a
// small negative value reads " 0.0" and never "-0.0"; any other value unchanged.
double shown_rounded(double value, int decimals);

// `value` as printf's "%*.*f" gives it with `width` and `decimals`; a value that is not finite (a
// quantity that cannot be computed) as "---", right-aligned in the same width, never "inf" or "nan".
std::string figure(double value, int width, int decimals);

// A count with its thousands grouped by commas: 2000 as "2,000".
std::string grouped(long long count);
