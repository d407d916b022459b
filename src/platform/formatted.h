// printf formatting into a text of whatever length the values need, for lines drawn on the screen:
// a dimension or an angle with many digits widens its line, never overruns a buffer.
#pragma once

#include <string>

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
