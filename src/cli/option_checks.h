// The checks of option values that several subcommands make, each with its one message; a value
// that fails throws CommandError.
#pragma once

#include <vector>

// Target cut-offs: each above 0 and at most 100 per cent.
void check_cutoff_targets(const std::vector<double>& targets);
// Slide angles: each a finite number of degrees, less than 90 from the vertical either way.
void check_slide_angles(const std::vector<double>& angles);
