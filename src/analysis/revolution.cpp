// The dead-centre pair and the 361-degree sweep of the gear solver.
#include "analysis/revolution.h"

#include <cstdint>
#include <cstdlib>

#include "analysis/travel.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"

namespace {

// The solver at one crank angle; a failure met there, when failures are values, names the angle.
GearJoints solve_at(const Design& design, double w, std::int16_t crank, double& maxdie)
{
    try {
        const GearJoints joints = solve_gear(design.record(), w, crank);
        if (maxdie < joints.die) maxdie = joints.die;
        return joints;
    } catch (const GearFailure& failure) {
        throw GearFailure(failure.reason(), crank);
    }
}

}  // namespace

DeadCentres solve_dead_centres(const Design& design)
{
    DeadCentres centres;
    centres.valve_front = solve_at(design, 0, 0, centres.maxdie).xp;
    centres.valve_back = solve_at(design, 0, 180, centres.maxdie).xp;
    return centres;
}

void sweep(const Design& design, double w, double mean_valve, double* valtrav, double* pistrav, double& maxdie,
           DieTravel* die)
{
    const int step = design.runs_forwards(w) ? 1 : -1;
    DieExtremes extremes(slide_arc(design.record(), w));
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
        const GearJoints joints = solve_at(design, w, crank, maxdie);
        valtrav[std::abs(crank)] = joints.xp - mean_valve;
        pistrav[std::abs(crank)] = joints.xc;
        if (die) extremes.add(joints.xh, joints.yh);
    }
    if (die) *die = extremes.travel();
}

Revolution revolve(const Design& design, double w)
{
    return revolve_about(design, w, solve_dead_centres(design).mean());
}

Revolution revolve_about(const Design& design, double w, double mean_valve)
{
    Revolution revolution;
    revolution.slide_angle = w;
    revolution.forwards = design.runs_forwards(w);
    revolution.mean_valve = mean_valve;
    sweep(design, w, mean_valve, revolution.valtrav.data(), revolution.pistrav.data(), revolution.maxdie,
          &revolution.die);
    return revolution;
}
