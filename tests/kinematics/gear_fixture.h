// The default design in the current record for the tests of the gear solver, and the sweeps the
// main loop makes: the dead-centre pair for the mean valve position, then one revolution.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>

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

// Mean valve position: crank 0 and then 180 at slide angle 0.
inline double mean_valve_position()
{
    double maxdie = 0;
    double mean = calculate(0, 0, &maxdie);
    mean += calculate(0, 180, &maxdie);
    return mean / 2;
}

struct Revolution {
    double valtrav[361];
    double maxdie;
    double lowest, highest;
};

// One revolution from crank 0, forwards or (below mid gear) backwards, as the main loop runs it.
inline Revolution revolution(double w, bool backwards, double mean)
{
    Revolution run{};
    run.maxdie = 0;
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank += backwards ? -1 : 1)
        run.valtrav[std::abs(crank)] = calculate(w, crank, &run.maxdie) - mean;
    run.lowest = run.highest = run.valtrav[0];
    for (double v : run.valtrav) {
        run.lowest = std::fmin(run.lowest, v);
        run.highest = std::fmax(run.highest, v);
    }
    return run;
}
