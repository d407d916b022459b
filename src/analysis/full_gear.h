// Full gear: the slide angles as far as the reverser takes the gear each way. It is each gear's
// solved 75 % mean cut-off angle or, where 75 % is not reached within the search limit, the
// largest angle within that limit at which the gear works. The default slide angles of the
// subcommands, the report, the live view and the page run between the two, and a slide angle
// beyond them is marked "beyond full gear".
#pragma once

#include <vector>

#include "analysis/design_value.h"

struct FullGear {
    double forward = 0, backward = 0;  // degrees from the vertical, + forward
    bool forward_reached = true, backward_reached = true;  // 75 % mean cut-off found there
    // Whether slide angle w lies beyond full gear, either way. An angle at full gear is not.
    bool beyond(double w) const { return w > forward || w < backward; }
};

// The words of a row beyond full gear, in the notes and the report.
inline constexpr const char* beyond_full_gear = "beyond full gear";

FullGear full_gear(const Design& design);
// The same, kept for the last design asked about on this thread, so that every row of a table and
// every frame of the live view asks without solving again.
const FullGear& full_gear_kept(const Design& design);

// The default slide angles of a design: mid gear (where it has one), then in rising order the full
// backward gear angle, the multiples of 5 degrees strictly between the two full gears (mid gear
// not twice) and the full forward gear angle.
std::vector<double> full_gear_angles(const Design& design);
std::vector<double> full_gear_angles(const Design& design, const FullGear& gear);
