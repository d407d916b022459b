// Two designs side by side: A, the design a change starts from, and B, the changed one. Each is
// analysed by itself with the same functions the events, cutoff and design subcommands call, so
// every figure of A or B is the figure those give for that design alone; the comparison adds the
// dimensions that differ and says in words what B does to the cut-off imbalances, the leads and the
// angle checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "analysis/quantities.h"

// One design's figures as the events, cutoff and design subcommands give them.
struct DesignFigures {
    locodata record{};               // the design the figures are of
    std::optional<double> mid_gear;  // degrees from the vertical; none when it cannot be computed
    double lead = 0;  // af * mh / gh - lap, design units
    double cutoff_75_slide_angle = 0;  // degrees, the closed form of the design dialogue
    std::vector<AngleCheck> checks;
    std::vector<SlideAngleResult> events;  // one per slide angle asked for
    std::vector<CutoffRow> cutoffs;  // one per target and gear, forward gear first
    // The gear failed at a slide angle or on the way to a cut-off.
    bool gear_failed() const;
};

// Of `design`: the events at `angles`, the cut-off solve for `targets` within `limit` degrees of
// mid gear, and the quantities of the design dialogue.
DesignFigures design_figures(const Design& design, const std::vector<double>& angles,
                             const std::vector<double>& targets, double limit);

// A dimension of the record (the slide kind as 1 or -1) whose value differs between A and B.
struct DimensionChange {
    std::string name;  // "cd"
    double a = 0, b = 0;
};

struct Comparison {
    DesignFigures a, b;
    std::vector<DimensionChange> dimensions;
    // What B does, in one sentence built from the figures as printed: "B halves the cut-off
    // imbalance at 25-50 % forward (4.3 -> 2.1 %) and keeps the leads; B fails the lever swing
    // check." Changes of the cut-off imbalance count when one of the two is beyond the report's
    // limit (3 % of the stroke); leads count when they differ by more than 10 % of the larger.
    std::string summary;
};

// A and B analysed at the same slide angles and targets.
Comparison compare_designs(const Design& a, const Design& b, const std::vector<double>& angles,
                           const std::vector<double>& targets, double limit);
