// The checks of option values that several subcommands make, each with its one message; a value
// that fails throws CommandError.
#pragma once

#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"

// Target cut-offs: each above 0 and at most 100 per cent.
void check_cutoff_targets(const std::vector<double>& targets);
// Slide angles: each a finite number of degrees.
void check_slide_angles(const std::vector<double>& angles);

// The gears of --gears forward,backward in the order named (both when none is named); throws
// CommandError for another name or one named twice.
std::vector<Gear> gears_named(const std::vector<std::string>& names);
