// The lists and ranges of slide angles and cut-offs that the subcommands take, and the one limit on
// how many one command may ask for: every figure of a list or a range costs a revolution of the
// gear or more, and memory with it, so a command that asks for more than a million in all is
// refused before any work, whichever subcommand it is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The most figures all the lists and ranges of one subcommand may hold together.
inline constexpr std::size_t most_listed = 1000000;

// Adds an option FROM:TO:STEP whose figures count against the limit, as the range gives them.
CLI::Option* add_range_option(CLI::App& command, const std::string& name, std::string& range, const std::string& help);

// FROM:TO:STEP, both ends included; the figures are FROM + k * STEP, not a running sum. Throws
// CommandError for a range that cannot be read or that gives more than most_listed figures.
std::vector<double> range_figures(const std::string& option, const std::string& range);

// Throws CommandError when the values given to the list options of `command` (each item of every
// option that takes several, each figure of a range added by add_range_option) come to more than
// most_listed.
void check_listed_total(const CLI::App& command);
