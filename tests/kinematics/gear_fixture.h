// The default design in the current record for the tests of the gear solver, and the sweeps the
// main loop makes, from their one owner: the dead-centre pair for the mean valve position, then one
// revolution.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>

#include "analysis/revolution.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "support/default_design.h"

using GearDesign = DefaultDesign;

// A figure as the tables print it, to three decimals.
inline std::string fixed3(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Mean valve position of the current design: the dead-centre pair as the main loop solves it.
inline double mean_valve_position() { return solve_dead_centres(Design(*x)).mean(); }

// One revolution of the current design from crank 0, forwards from mid gear up and backwards below
// it, as the main loop runs it, with the lowest and highest valve displacement of its table.
struct RevolutionRange {
    Revolution run;
    double lowest, highest;
};
inline RevolutionRange revolution(double w, double mean)
{
    RevolutionRange range{revolve_about(Design(*x), w, mean), 0, 0};
    range.lowest = range.highest = range.run.valtrav[0];
    for (double v : range.run.valtrav) {
        range.lowest = std::fmin(range.lowest, v);
        range.highest = std::fmax(range.highest, v);
    }
    return range;
}
