// The shared checks of the subcommands' option values.
#include "cli/option_checks.h"

#include <cmath>

#include "cli/command_error.h"
#include "platform/formatted.h"

void check_cutoff_targets(const std::vector<double>& targets)
{
    for (double target : targets)
        if (!std::isfinite(target) || target <= 0 || target > 100)
            throw CommandError(formatted("a target cut-off is above 0 and at most 100 per cent, not %g", target));
}

void check_slide_angles(const std::vector<double>& angles)
{
    for (double w : angles)
        if (!std::isfinite(w))
            throw CommandError("slide angles must be finite numbers");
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
        for (Gear g : list)
            if (g == gear)
                throw CommandError("--gears: " + name + " is named twice");
        list.push_back(gear);
    }
    return list;
}
