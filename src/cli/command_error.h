// A command line, a data file or a design that cannot be had: the subcommand stops, and the program
// says what went wrong in one line on standard error and ends with status 2.
#pragma once

#include <stdexcept>
#include <string>

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& what) : std::runtime_error(what) {}
};
