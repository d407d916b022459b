// The tuner: moves the dimensions the user names, within their bounds, so that front and back cut
// off alike at the mean-cut-off slide angles of the chosen cut-offs and gears, keeping each end's
// lead near the starting design's, while the design keeps passing the three angle checks of the
// design dialogue and the gear closes over the whole sweep at every slide angle used.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "locodata/locodata.h"
#include "locodata/records.h"

struct TuneVariable {
    DimensionField field;
    double low = 0, high = 0;   // the bounds, design units
};

// Default bounds: 20 % either side of the starting value.
inline constexpr double default_bound_share = 0.2;
// Lead against cut-off in the objective: 0.001 design units of lead count as 0.1 % of cut-off.
inline constexpr double lead_weight = (0.1 / 0.001) * (0.1 / 0.001);
// How far each end's lead may move from the starting design's, at any of the rows, while the leads
// are kept: the weighted lead term alone lets them drift further where that buys imbalance.
inline constexpr double lead_tolerance = 0.002;

struct TuneSettings {
    std::vector<TuneVariable> vary;
    std::vector<double> cutoffs = {25, 50, 75};
    std::vector<Gear> gears = {Gear::forward, Gear::backward};
    bool keep_lead = true;
    int max_evals = 1000;
    // Called after every evaluation with the count so far and the best objective of a design that
    // passes every check (the starting objective until one is found).
    std::function<void(int evaluations, double best)> progress;
};

// One design as the tuner sees it.
struct TuneFigures {
    locodata design{};
    std::vector<CutoffRow> rows;   // the chosen cut-offs in the chosen gears
    double objective = 0;          // sum of squared imbalances, plus the weighted squared lead changes
    double lead_term = 0;          // the lead part of it
    double imbalance_sum = 0;      // sum of |imbalance| over the rows, per cent
    double largest_lead_change = 0;   // design units, at either end in any row
    std::vector<double> lead_changes;  // front and back of each row in turn; 0 for a row missing
    bool leads_kept = true;            // every lead change within lead_tolerance, or leads not kept
    double dg_swing = 0, lever_swing = 0, slide_angle_75 = 0;   // the three angle checks' values
    bool checks_pass = false;
    int rows_missing = 0;   // rows without a mean-cut-off angle, or where the gear fails in the sweep
    std::string missing_reason;   // the first such row and why
    bool feasible() const { return checks_pass && rows_missing == 0 && leads_kept; }
    // Why the design does not pass: the first check that fails, or the rows missing.
    std::string failing() const;
};

struct TuneResult {
    TuneFigures start, tuned;   // tuned: the best design that passes every check (start when none)
    bool found = false;         // a design that passes every check was found
    int evaluations = 0;
    std::string stopped;        // why the optimiser stopped
    std::string note;           // what the figures say about the result
};

// The tuner from the design `start`; each trial design is a value of its own.
TuneResult tune(const Design& start, const TuneSettings& settings);

// A value the note counts as at its bound or limit: within 0.1 % of it.
bool at_limit(double value, double limit);
