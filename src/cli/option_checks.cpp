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
        else if (std::fabs(w) >= 90)
            // From the vertical: at 90 degrees the slide lies along the line of the die's swing.
            throw CommandError(formatted("a slide angle is less than 90 degrees from the vertical, not %g", w));
}
