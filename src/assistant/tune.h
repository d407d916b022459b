// The tuner: moves the dimensions the user names (or the default set), within their bounds, so that
// front and back cut off alike at the mean-cut-off slide angles of the chosen cut-offs and gears,
// keeping each end's lead within a share of the starting design's and mid gear where it was, while
// the design keeps passing the three angle checks of the design dialogue with a margin and the gear
// closes over the whole sweep at every slide angle used. Every trial design is judged as the data
// file would hold it, so what is saved is what was checked.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "locodata/locodata.h"
#include "locodata/records.h"

struct TuneVariable {
    DimensionField field;
    double low = 0, high = 0;  // the bounds, design units
};

// Default bounds: 20 % either side of the starting value.
inline constexpr double default_bound_share = 0.2;
// How far each end's lead may move, in each row, as a share of the starting design's lead there
// (--lead-tolerance in per cent), or 1e-4 of the stroke where that is larger, so that a zero or tiny
// lead still leaves room.
inline constexpr double default_lead_tolerance_share = 0.02;
inline constexpr double lead_tolerance_stroke_share = 1e-4;
// Lead against cut-off in the objective: a change of 1 % of the lead weighs as 0.1 % of cut-off
// imbalance. The per cent is of the lead the tolerance stands for (the starting lead, or the lead
// whose share is the stroke floor), so the weight is the same in any unit.
inline constexpr double lead_weight_per_percent = 0.1;
// How far mid gear (w_mid by its formula) may move unless it is freed, degrees.
inline constexpr double mid_gear_tolerance = 0.05;
// The share of each angle limit the accepted design keeps inside it.
inline constexpr double check_margin = 1e-4;
// The optimiser's time limit, seconds: a backstop, never reached by a design of ordinary size.
inline constexpr double tune_time_limit = 30;

// The default set: the dimensions a designer chooses freely and the program can hold within the
// checks, and the slide radius on a curved slide.
std::vector<DimensionField> default_tune_dimensions(const locodata& design);

struct TuneSettings {
    std::vector<TuneVariable> vary;
    std::vector<double> cutoffs = {25, 50, 75};
    std::vector<Gear> gears = {Gear::forward, Gear::backward};
    bool keep_lead = true;
    double lead_tolerance_share = default_lead_tolerance_share;
    bool free_mid_gear = false;
    // The mid gear (degrees) held within mid_gear_tolerance unless freed: the one asked for
    // (--mid-gear), or none for the starting design's, so that tuning a tuned design again holds
    // the same angle and does not move it a tolerance further each time.
    std::optional<double> mid_gear_held;
    int max_evals = 1000;  // every design evaluated counts, the gradient steps among them
    double time_limit = tune_time_limit;
    // Where the search begins, one value per varied dimension; empty: the starting design's values.
    // The leads and mid gear are still held to the starting design's.
    std::vector<double> first_point;
    // Called after every evaluation with the count so far and the best objective of a design that
    // passes every check (the starting objective until one is found).
    std::function<void(int evaluations, double best)> progress;
};

// One design as the tuner sees it.
struct TuneFigures {
    locodata design{};
    std::vector<CutoffRow> rows;  // the chosen cut-offs in the chosen gears
    double objective = 0;  // sum of squared imbalances, plus the weighted squared lead changes
    double lead_term = 0;  // the lead part of it
    double imbalance_sum = 0;  // sum of |imbalance| over the rows, per cent
    double largest_lead_change = 0;  // design units, at either end in any row
    // The largest lead change as a share of its tolerance (1: at the tolerance), and where: the row
    // and end, with the starting lead there.
    double largest_lead_share = 0;
    std::string largest_lead_where;
    double largest_lead_start = 0, largest_lead_tolerance = 0;
    std::vector<double> lead_changes;  // front and back of each row in turn; 0 for a row missing
    bool leads_kept = true;  // every lead change within its tolerance, or leads not kept
    std::optional<double> mid_gear;  // w_mid by its formula; none when the formula has no answer
    std::optional<double> mid_gear_held;  // the mid gear held: --mid-gear, or the starting design's
    double mid_gear_change = 0;  // from mid_gear_held, degrees
    bool mid_gear_kept = true;  // within mid_gear_tolerance, or mid gear freed
    double dg_swing = 0, lever_swing = 0, slide_angle_75 = 0;  // the three angle checks' values
    bool checks_pass = false;  // all three pass as the design dialogue checks them
    bool checks_with_margin = false;  // and each keeps check_margin of its limit inside it
    // The largest slide angle (degrees from the vertical) of 75 % mean cut-off among the rows, as the
    // cut-off solve finds it, when 75 is among the cut-offs: held within the recommended 20
    // degrees with the same margin as the estimate.
    std::optional<double> solved_75;
    bool solved_75_kept = true;
    int rows_missing = 0;  // rows without a mean-cut-off angle, or where the gear fails in the sweep
    std::string missing_reason;  // the first such row and why
    bool feasible() const
    {
        return checks_with_margin && solved_75_kept && rows_missing == 0 && leads_kept && mid_gear_kept;
    }
    // Why the design does not pass: the first check that fails, or the rows missing.
    std::string failing() const;
};

// The constraints that held the tuner's last step from the tuned design: an angle check, mid gear,
// each end's lead in a row (front and back of each row in turn), a bound of a varied dimension.
struct TuneLimits {
    bool dg_swing = false, lever_swing = false, slide_angle_75 = false, solved_75 = false, mid_gear = false;
    std::vector<std::size_t> leads;  // indices into TuneFigures::lead_changes
    std::vector<std::size_t> lower, upper;  // indices into TuneSettings::vary
};

// Why the optimiser stopped, and the words for it (stop_text).
enum class TuneStop {
    time_ran_out,          // "the time allowed ran out"
    evaluations_ran_out,   // "the evaluations allowed ran out"
    no_step_meets,         // "the method settled: no step nearby meets the constraints"
    model_cannot_lower,    // "the method settled: no step of the model lowers the objective"
    barely_falls,          // "the method settled: the objective barely falls"
    no_step_lowers,        // "the method settled: no step nearby lowers the objective"
};
const char* stop_text(TuneStop stop);

struct TuneResult {
    TuneFigures start, tuned;  // tuned: the best design that passes every check (start when none)
    TuneLimits limits;
    bool found = false;  // a design that passes every check was found
    int evaluations = 0;
    TuneStop stop = TuneStop::evaluations_ran_out;  // why the optimiser stopped
    std::string stopped;  // the same in words, stop_text(stop)
    std::string note;  // what the figures say about the result and what limited it
};

// A design the tuner cannot start from, or an optimiser that failed: one line saying why.
class TuneError : public std::runtime_error {
public:
    explicit TuneError(const std::string& what) : std::runtime_error(what) {}
};

// The tuner from the design `start`; each trial design is a value of its own. Throws TuneError for
// a starting design without a mid gear (while mid gear is held), for bounds that are no finite
// range, and for a failure of the optimiser.
TuneResult tune(const Design& start, const TuneSettings& settings);

// The design as the data file holds it: every dimension rounded to the six decimals of a record.
locodata as_stored(const locodata& design);

// The angle limits with the tuner's margin inside them.
double dg_swing_limit_kept();
double lever_swing_limit_kept();
double slide_angle_limit_kept();

// A value the note counts as at its bound or limit: within 0.1 % of it.
bool at_limit(double value, double limit);
