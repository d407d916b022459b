// The checks of option values that several subcommands make, each with its one message; a value
// that fails throws CommandError.
#pragma once

#include <string>
#include <vector>

// Target cut-offs: each above 0 and at most 100 per cent.
void check_cutoff_targets(const std::vector<double>& targets);
// Slide angles: each a finite number of degrees.
void check_slide_angles(const std::vector<double>& angles);
// --range FROM:TO:STEP: the slide angles FROM + k * STEP from FROM to TO, both ends included.
std::vector<double> range_angles(const std::string& range);
