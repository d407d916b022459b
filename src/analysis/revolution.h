// One revolution of the gear, as the main loop makes it: the mean valve position from the two dead
// centres at slide angle 0, then the valve position at every whole crank degree, 0 to 360 forwards
// from mid gear up and 0 to -360 backwards below it. The main loop, the analysis layer, the tests
// and the benchmarks all take their tables from here.
#pragma once

#include <array>
#include <cstddef>

#include "analysis/design_value.h"
#include "analysis/die_travel.h"

constexpr std::size_t revolution_samples = 361;   // crank 0 to 360 by the angle turned through
using RevolutionTable = std::array<double, revolution_samples>;

// The dead-centre pair: valve spindle positions at crank 0 and 180 with slide angle 0 of `design`,
// and the largest die displacement of the two. A linkage that cannot close fails as the solver
// does (at crank 0 or 180 when failures are values).
struct DeadCentres {
    double valve_front = 0;   // crank 0
    double valve_back = 0;    // crank 180
    double maxdie = 0;
    // The valve's mid position the design fixes: the mean of the two dead centres.
    double mean() const { return (valve_front + valve_back) / 2; }
};
DeadCentres solve_dead_centres(const Design& design);
// The position every valve displacement of `design` is taken from: the mid position of its dead
// centres less the as-built valve offset, so a valve S towards the crank reads S more everywhere.
double valve_reference(const Design& design, const DeadCentres& centres);

// One sweep at slide angle w: valtrav[k] = valve position - mean_valve and pistrav[k] = crosshead x
// after k degrees turned in the running direction; raises maxdie. With `die`, *die is the die
// block's farthest distances along the slide up and down from the slide centre over the sweep.
// When failures are values, a failure carries the crank angle (signed, whole degrees) at which the
// solver met it.
void sweep(const Design& design, double w, double mean_valve, double* valtrav, double* pistrav, double& maxdie,
           DieTravel* die = nullptr);

// A whole revolution at slide angle w of `design`: the dead-centre pair, then the sweep with the
// largest die displacement counted afresh.
struct Revolution {
    double slide_angle = 0;
    bool forwards = true;
    double mean_valve = 0;
    RevolutionTable valtrav{};   // valve displacement from the mean, by the angle turned through
    RevolutionTable pistrav{};   // crosshead position, -ab at index 0, +ab at 180
    DieTravel die;               // the die block along the slide from its centre, both ways
    double maxdie = 0;
};
Revolution revolve(const Design& design, double w);
// The sweep part of it, about a mean valve position already found.
Revolution revolve_about(const Design& design, double w, double mean_valve);
