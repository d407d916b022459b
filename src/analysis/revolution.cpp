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

double valve_reference(const Design& design, const DeadCentres& centres)
{
    return centres.mean() - design.valve_offset();
}

void sweep(const Design& design, double w, double mean_valve, double* valtrav, double* pistrav, double& maxdie,
           DieTravel* die)
{
    DieExtremes extremes(slide_arc(design.record(), w));
    // The tables from the positions solved: all of them, or those before a failure.
    SweepTables tables;
    const auto take = [&](std::size_t solved) {
        double largest = maxdie;   // a local, which the stores to the tables cannot alias
        for (std::size_t k = 0; k < solved; ++k) {
            if (largest < tables.die[k]) largest = tables.die[k];
            valtrav[k] = tables.xp[k] - mean_valve;
            pistrav[k] = tables.xc[k];
            if (die) extremes.add(tables.xh[k], tables.yh[k]);
        }
        maxdie = largest;
    };
    GearSweep gear(design.record(), w);
    try {
        gear.sweep(design.runs_forwards(w) ? 1 : -1, tables);
    } catch (const GearFailure& failure) {
        take(static_cast<std::size_t>(std::abs(gear.crank())));
        throw GearFailure(failure.reason(), gear.crank());
    }
    take(sweep_positions);
    if (die) *die = extremes.travel();
}

Revolution revolve(const Design& design, double w)
{
    return revolve_about(design, w, valve_reference(design, solve_dead_centres(design)));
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
