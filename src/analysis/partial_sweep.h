// A sweep whose crank positions are solved only as they are read. The cut-off searches read the
// valve-travel table from each dead centre through the rise and the fall to the lap, and the
// piston-position table at the two samples about the closing point: about a fifth of the sweep for
// one end. Inside a bisection bracket the rest of the revolution is never solved; at the outward
// steps and at the angle a search settles on, the whole sweep is solved, so that a gear that fails
// anywhere in the sweep is found there as the full revolution finds it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "analysis/analysis.h"
#include "analysis/design_value.h"
#include "analysis/revolution.h"
#include "kinematics/gear.h"

// The mean valve position every sweep of a design is taken from, from the dead-centre pair at slide
// angle 0, or the failure of that pair as analyse_slide_angle reports it. The same whatever the
// sweep's slide angle, so solved once per design.
struct MeanValve {
    double mean = 0;
    std::optional<AnalysisFailure> failure;
};
MeanValve mean_valve_of(const Design& design);

class PartialSweep {
public:
    // The sweep at slide angle w of `design` about the mean valve position `mean_valve`, nothing
    // solved yet. `design` must outlive it. Failures of the gear are values while it lives.
    PartialSweep(const Design& design, double w, double mean_valve);

    // After k degrees turned in the running direction (0 to 360): the valve displacement from the
    // mean and the crosshead position, as sweep() puts them in valtrav[k] and pistrav[k], the
    // position solved first when it is not yet. A position that fails throws GearFailure with its
    // crank angle, as sweep() does.
    double slide_angle() const { return w_; }
    double valve(int k) { return joints(k).valve; }
    double piston(int k) { return joints(k).piston; }

    // Every position not yet solved, in the order the sweep turns: the failure of the first that
    // fails, as analyse_slide_angle reports it, or none when the whole sweep closes.
    std::optional<AnalysisFailure> solve_all();

private:
    struct Position {
        double valve, piston;
    };
    const Position& joints(int k);

    double w_, mean_valve_;
    int step_;  // +1 forwards, -1 backwards: the sign of the crank angle of position k
    FailuresAsValues values_;
    GearSweep gear_;   // the design's kept crank side and the slide, looked up once for the sweep
    // Only the solved positions are written or read: the rest is left as it comes, not cleared.
    std::array<Position, revolution_samples> positions_;
    std::array<bool, revolution_samples> solved_{};
};

// How many crank positions every PartialSweep has solved so far, the dead-centre pairs of
// mean_valve_of among them: the searches' cost in solver calls, for the benchmarks (361 make one
// revolution), on the calling thread.
std::uint64_t partial_sweep_positions_solved();
