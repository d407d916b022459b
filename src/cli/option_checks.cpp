// The shared checks of the subcommands' option values.
#include "cli/option_checks.h"

#include <cmath>

#include "cli/command_error.h"
#include "platform/formatted.h"

void check_cutoff_targets(const std::vector<double>& targets)
{
    // The finiteness test is needed for NaN, which would pass both comparisons. 100 itself is
    // allowed and 0 is not.
    for (double target : targets)
        if (!std::isfinite(target) || target <= 0 || target > 100)
            throw CommandError(formatted("a target cut-off is above 0 and at most 100 per cent, not %g", target));
}

void check_slide_angles(const std::vector<double>& angles)
{
    // NaN and infinity get their own message before the range is tested. The limit holds both
    // ways: 89.9 and -89.9 pass, 90 and -90 throw.
    for (double w : angles)
        if (!std::isfinite(w))
            throw CommandError("slide angles must be finite numbers");
        else if (std::fabs(w) >= 90)
            // From the vertical: at 90 degrees the slide lies along the line of the die's swing.
            throw CommandError(formatted("a slide angle is less than 90 degrees from the vertical, not %g", w));
}

std::vector<Gear> gears_named(const std::vector<std::string>& names)
{
    if (names.empty())
        return {Gear::forward, Gear::backward};
    std::vector<Gear> list;
    for (const std::string& name : names) {
        Gear gear;
        if (name == "forward")
            gear = Gear::forward;
        else if (name == "backward")
            gear = Gear::backward;
        else
            throw CommandError("--gears: '" + name + "' is neither forward nor backward");
        // With only two gears and no repeats the list has at most two entries, and no notch is
        // worked out twice.
        for (Gear g : list)
            if (g == gear)
                throw CommandError("--gears: " + name + " is named twice");
        list.push_back(gear);
    }
    return list;
}

SteamConditions steam_conditions(const SteamOptions& options)
{
    // Tells a missing value from a bad one, so each gets its own message under the option's name.
    const auto positive = [](std::optional<double> value, const char* name) {
        if (!value) throw CommandError(formatted("%s is needed", name));
        if (!std::isfinite(*value) || *value <= 0)
            throw CommandError(formatted("%s must be a number above 0, not %g", name, *value));
        return *value;
    };
    SteamConditions steam;
    steam.bore = positive(options.bore, "--bore");
    steam.pressure = positive(options.pressure, "--pressure");
    if (!options.back_pressure) throw CommandError("--back-pressure is needed");
    const double back = *options.back_pressure;
    if (!std::isfinite(back) || back < 0)
        throw CommandError(formatted("--back-pressure must be a number of at least 0, not %g", back));
    // Compared only after both pressures are known to be finite. Equal pressures are allowed.
    if (back > steam.pressure)
        throw CommandError(formatted("--back-pressure %g is above the steam pressure %g", back, steam.pressure));
    steam.back_pressure = back;
    if (!std::isfinite(options.clearance) || options.clearance <= 0 || options.clearance > 100)
        throw CommandError(
            formatted("--clearance must be above 0 and at most 100 per cent, not %g", options.clearance));
    // From here on the clearance is a fraction: the default 8 per cent becomes 0.08.
    steam.clearance = options.clearance / 100;
    // The wheel is optional and only checked here; SteamConditions does not receive it, so callers
    // read it from the options.
    if (options.wheel) positive(options.wheel, "--wheel");
    return steam;
}
