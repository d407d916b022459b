// The shared checks of the subcommands' option values.
#include "cli/option_checks.h"

#include <cmath>
#include <cstdio>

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

namespace {

constexpr std::size_t most_angles = 100000;

}  // namespace

// FROM:TO:STEP, both ends included; the angles are FROM + k * STEP, not a running sum.
std::vector<double> range_angles(const std::string& range)
{
    double from = 0, to = 0, step = 0;
    char tail = 0;
    if (std::sscanf(range.c_str(), "%lf:%lf:%lf%c", &from, &to, &step, &tail) != 3 || !std::isfinite(from) ||
        !std::isfinite(to) || !std::isfinite(step))
        throw CommandError("--range needs FROM:TO:STEP in degrees, not '" + range + "'");
    if (step == 0 || (to - from) / step < 0)
        throw CommandError("--range " + range + ": the step must be non-zero and lead from FROM to TO");
    const double count = std::floor((to - from) / step + 1e-9) + 1;
    if (count > static_cast<double>(most_angles))
        throw CommandError("--range " + range + " gives more than 100000 slide angles");
    std::vector<double> angles;
    for (int k = 0; k < static_cast<int>(count); ++k)
        angles.push_back(from + k * step);
    return angles;
}
