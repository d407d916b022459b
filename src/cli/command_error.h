// A command line, a data file or a design that cannot be had: the subcommand stops, and the program
// says what went wrong in one line on standard error and ends with status 2.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/shown_text.h"

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& what) : std::runtime_error(what) {}
};

// Says `what` on standard error as "zovkcal: what", in one line with every control character of
// an echoed argument or title shown as '?'.
inline void say_error(const std::string& what) { std::fprintf(stderr, "zovkcal: %s\n", shown_text(what).c_str()); }
