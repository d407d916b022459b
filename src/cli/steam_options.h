// The steam and cylinder options of `zovkcal indicator` and of the report's indicator page:
// --bore, --pressure, --back-pressure (absolute, in one unit of the user's choice), --clearance in
// per cent of the swept volume and --wheel, checked in one place.
#pragma once

#include <optional>

#include <CLI/CLI.hpp>

#include "analysis/indicator.h"

struct SteamOptions {
    std::optional<double> bore, pressure, back_pressure, wheel;
    double clearance = 8;   // per cent of the swept volume
};

// `required`: --bore, --pressure and --back-pressure must be given (the indicator subcommand);
// otherwise they are needed only when the page is asked for (steam_conditions says so).
void add_steam_options(CLI::App& command, SteamOptions& options, bool required);

// The conditions the options give. Throws CommandError for a missing or non-finite value, a bore,
// pressure or wheel not above 0, a back pressure below 0 or above the steam pressure, or a
// clearance not above 0 or above 100 per cent.
SteamConditions steam_conditions(const SteamOptions& options);
