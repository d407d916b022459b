// The steam and cylinder options of `zovkcal indicator` and of the report's indicator page:
// --bore, --pressure, --back-pressure (absolute, in one unit of the user's choice), --clearance in
// per cent of the swept volume and --wheel, checked in one place.
#pragma once

#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/indicator.h"
#include "cli/option_checks.h"
#include "platform/exit_status.h"

// `required`: --bore, --pressure and --back-pressure must be given (the indicator subcommand);
// otherwise they are needed only when the page is asked for (steam_conditions says so).
void add_steam_options(CLI::App& command, SteamOptions& options, bool required);

// The exit status of an answer over `notches`: a failure where the gear fails at any of them.
inline int notches_status(const std::vector<IndicatorNotch>& notches)
{
    for (const IndicatorNotch& notch : notches)
        if (notch.gear_failed) return exit_code(ExitStatus::failure);
    return exit_code(ExitStatus::ok);
}
