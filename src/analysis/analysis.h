// The analysis layer: a design and a slide angle in, the figures of that slide angle out, as plain
// values. The same revolution and event searches as the screen's event row, with the gear's
// failures turned into results instead of ending the program; no drawing and no keys.
#pragma once

#include <optional>
#include <string>

#include "analysis/exhaust.h"
#include "analysis/revolution.h"
#include "analysis/travel.h"
#include "kinematics/failure.h"
#include "diagrams/events.h"
#include "locodata/locodata.h"

// Puts a copy of `design` in the program's current design for as long as it lives, with the
// mid-gear angle and the lead that design gives (as the design dialogue leaves them), and turns
// failures into values; the earlier design, angle and lead come back when it ends.
class DesignInUse {
public:
    explicit DesignInUse(const locodata& design);
    ~DesignInUse();
    DesignInUse(const DesignInUse&) = delete;
    DesignInUse& operator=(const DesignInUse&) = delete;

    const locodata& design() const { return design_; }
    // False when the mid-gear formula has no answer for this design: w_mid is then 0, as in a
    // program that starts with such a design.
    bool mid_gear_known() const { return mid_gear_known_; }

private:
    locodata design_;
    locodata* saved_x_;
    double saved_w_mid_, saved_lead_;
    bool mid_gear_known_ = false;
    FailuresAsValues values_;
};

// Why the gear could not be solved: the message as the program words it and the crank angle
// (signed, whole degrees as the sweep turned it; the dead-centre pair is solved at slide angle 0).
struct AnalysisFailure {
    std::string reason;
    std::optional<double> crank;
    bool at_dead_centres = false;   // in the pair that gives the mean valve position
    // "reason at crank N" (or the reason alone without a crank angle).
    std::string text() const;
};

// One end of the cylinder: steam events as the screen row has them, exhaust events, and how far
// the port opening exceeds the port width (none where it does not).
struct EndFigures {
    EndEvents steam;
    ExhaustEvents exhaust;
    std::optional<double> overtravel;
};

// Everything the analysis gives for one slide angle: the revolution's tables and its figures, or
// the failure that stopped it.
struct SlideAngleResult {
    double slide_angle = 0;
    bool forwards = true;
    std::optional<AnalysisFailure> failure;
    Revolution revolution;   // the tables; all zero after a failure
    EndFigures front, back;
    double maxdie = 0;
    DieTravel die;         // the die block along the slide, both ways
    double travel = 0;     // the valve's full travel
    bool ok() const { return !failure; }
    // The mean of the two ends' cut-offs, when both were found.
    std::optional<double> mean_cutoff() const;
};

// The figures of slide angle w (degrees from the vertical, + forward) on the design in use, with
// the exhaust lap `exhaust_lap` (design units, negative for exhaust clearance).
SlideAngleResult analyse_slide_angle(double w, double exhaust_lap = 0);
