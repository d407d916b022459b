// The analysis layer: a design and a slide angle in, the figures of that slide angle out, as plain
// values. The same revolution and event searches as the screen's event row, with the gear's
// failures turned into results instead of ending the program; no drawing and no keys.
#pragma once

#include <optional>
#include <string>

#include "analysis/design_value.h"
#include "analysis/exhaust.h"
#include "analysis/revolution.h"
#include "analysis/travel.h"
#include "kinematics/failure.h"
#include "analysis/events.h"
#include "locodata/locodata.h"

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

// The figures of slide angle w (degrees from the vertical, + forward) of `design`, with the exhaust
// lap `exhaust_lap` (design units, negative for exhaust clearance). Failures of the gear are values
// here: the result carries them.
SlideAngleResult analyse_slide_angle(const Design& design, double w, double exhaust_lap = 0);
