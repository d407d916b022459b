// The dead-centre pair and the 361-degree sweep of the gear solver.
#include "analysis/revolution.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "analysis/travel.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"

namespace {

// The solver at one crank angle; a failure met there, when failures are values, names the angle.
double solve_at(double w, std::int16_t crank, double& maxdie)
{
    try {
        return calculate(w, crank, &maxdie);
    } catch (const GearFailure& failure) {
        throw GearFailure(failure.reason(), crank);
    }
}

}  // namespace

DeadCentres solve_dead_centres()
{
    DeadCentres centres;
    centres.valve_front = solve_at(0, 0, centres.maxdie);
    centres.valve_back = solve_at(0, 180, centres.maxdie);
    return centres;
}

double mean_valve_position() { return solve_dead_centres().mean(); }

bool runs_forwards(double w) { return !(w < w_mid); }

void sweep(double w, double mean_valve, double* valtrav, double& maxdie, DieTravel* die)
{
    const int step = runs_forwards(w) ? 1 : -1;
    DieExtremes extremes(slide_arc(*x, w));
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
        valtrav[std::abs(crank)] = solve_at(w, crank, maxdie) - mean_valve;
        if (die) extremes.add(xh, yh);
    }
    if (die) *die = extremes.travel();
}

Revolution revolve(double w) { return revolve_about(w, solve_dead_centres().mean()); }

Revolution revolve_about(double w, double mean_valve)
{
    Revolution revolution;
    revolution.slide_angle = w;
    revolution.forwards = runs_forwards(w);
    revolution.mean_valve = mean_valve;
    sweep(w, mean_valve, revolution.valtrav.data(), revolution.maxdie, &revolution.die);
    std::copy(posn_c, posn_c + revolution_samples, revolution.pistrav.begin());
    return revolution;
}
