// The sweep solved as it is read: the solver at one crank position at a time, each kept.
#include "analysis/partial_sweep.h"

#include "kinematics/failure.h"
#include "kinematics/gear.h"

namespace {

// Counted for the thread that solves them, as each sampling thread solves its own designs.
thread_local std::uint64_t positions_solved = 0;

}  // namespace

MeanValve mean_valve_of(const Design& design)
{
    FailuresAsValues values;
    MeanValve valve;
    positions_solved += 2;
    try {
        valve.mean = valve_reference(design, solve_dead_centres(design));
    } catch (const GearFailure& failure) {
        valve.failure = AnalysisFailure{plain_reason(failure.reason()), failure.crank(), true};
    }
    return valve;
}

PartialSweep::PartialSweep(const Design& design, double w, double mean_valve)
    : w_(w), mean_valve_(mean_valve), step_(design.runs_forwards(w) ? 1 : -1),
      gear_(design.record(), w)
{}

const PartialSweep::Position& PartialSweep::joints(int k)
{
    const std::size_t index = static_cast<std::size_t>(k);
    if (solved_[index]) return positions_[index];
    const auto crank = static_cast<std::int16_t>(step_ * k);
    ++positions_solved;
    try {
        const GearJoints& joints = gear_.solve(crank);
        positions_[index] = {joints.xp - mean_valve_, joints.xc};
    } catch (const GearFailure& failure) {
        throw GearFailure(failure.reason(), crank);
    }
    solved_[index] = true;
    return positions_[index];
}

std::optional<AnalysisFailure> PartialSweep::solve_all()
{
    try {
        for (int k = 0; k < static_cast<int>(revolution_samples); ++k)
            joints(k);
    } catch (const GearFailure& failure) {
        return AnalysisFailure{plain_reason(failure.reason()), failure.crank(), false};
    }
    return std::nullopt;
}

std::uint64_t partial_sweep_positions_solved() { return positions_solved; }
