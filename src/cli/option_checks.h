// The checks of option values that several subcommands make, each with its one message; a value
// that fails throws CommandError.
#pragma once

#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/indicator.h"

#include <optional>

// Target cut-offs: each above 0 and at most 100 per cent.
void check_cutoff_targets(const std::vector<double>& targets);
// Slide angles: each a finite number of degrees, less than 90 from the vertical either way.
void check_slide_angles(const std::vector<double>& angles);

// The gears of --gears forward,backward in the order named (both when none is named); throws
// CommandError for another name or one named twice.
std::vector<Gear> gears_named(const std::vector<std::string>& names);

// The steam and cylinder options of `zovkcal indicator` and of the report's indicator page.
struct SteamOptions {
    std::optional<double> bore, pressure, back_pressure, wheel;
    double clearance = 8;   // per cent of the swept volume
};

// The conditions the options give. Throws CommandError for a missing or non-finite value, a bore,
// pressure or wheel not above 0, a back pressure below 0 or above the steam pressure, or a
// clearance not above 0 or above 100 per cent.
SteamConditions steam_conditions(const SteamOptions& options);
