// The tuner: a Gauss-Newton step with a trust region. The varied dimensions are scaled to their
// ranges; at each design the residuals (the cut-off imbalances and the weighted lead changes) and
// the constraints (the angle checks with their margin, mid gear, each end's lead) are differenced
// forwards, one step of each dimension on the data file's six-decimal grid, so the differences are
// taken between designs that can be saved. The step minimises the linear model of the residuals
// within a box and the linearised constraints; a step that lowers the objective but crosses a
// constraint the model thought it met is taken again with the difference added to the model. A
// trial is kept only when it passes every check, so what is accepted is what would be saved.
#include "assistant/tune.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

#include "analysis/analysis.h"
#include "analysis/quantities.h"
#include "assistant/constrained_step.h"
#include "assistant/dimensions.h"
#include "assistant/sensitivity.h"
#include "platform/formatted.h"

namespace {

// A constraint that cannot be computed (a zero lever, say) counts as far outside.
constexpr double unknown_constraint = 1e3;
// The optimiser aims this share inside each constraint, so that the point it settles on passes
// without rounding luck.
constexpr double constraint_aim = 1e-3;
// The first half-width of the box each step is taken in, in units of each dimension's range, and
// the least: below it no nearby step lowers the objective.
constexpr double first_radius = 0.1;
constexpr double smallest_radius = 1e-4;
// How many times a step is taken again from one design with the model's constraints corrected.
constexpr int most_corrections = 3;
// The model's damping, as a share of the mean squared column of its residuals: enough to give a
// step along dimensions the residuals do not feel, too little to bend the step otherwise.
constexpr double model_damping = 1e-9;
// A fall of the objective by less than this share of it is no progress.
constexpr double settle_share = 1e-5;
// The forward-difference step: this share of the range, on the six-decimal grid, at least one unit
// of the sixth decimal.
constexpr double gradient_step_share = 1e-3;
constexpr double record_unit = 1e-6;

double finite_or(double value, double otherwise) { return std::isfinite(value) ? value : otherwise; }

// Why a row gives the tuner no figures, or none when it does: no mean-cut-off angle, a gear that
// fails somewhere in the sweep at that angle (the solve has swept it whole), or an end without a
// cut-off there.
std::optional<std::string> why_row_missing(const CutoffRow& row)
{
    if (!row.mean_angle) return row.note;
    if (row.mean_sweep_fails) return formatted("the gear fails in the sweep at slide angle %.3f", *row.mean_angle);
    if (!row.imbalance) return std::string("an end's cut-off is not found at the mean angle");
    return std::nullopt;
}

// The value as a record's "%f" writes it and the data file reads it back.
double stored_value(double value)
{
    const std::string text = formatted("%f", value);
    return std::strtod(text.c_str(), nullptr);
}

// Thrown by the evaluator when a trial would go past the evaluations allowed.
struct EvaluationsSpent {};

// Each end's lead tolerance in each row of the starting design, and the lead it stands for.
struct LeadAllowance {
    double tolerance = 0;  // design units
    double scale = 0;  // the lead whose share is the tolerance
};

// One trial design: its figures, the residuals whose squares sum to its objective, and its
// constraints (each at most 0 where the design passes).
struct Trial {
    TuneFigures figures;
    std::vector<double> residuals, constraints;
    double violation = 0;  // the sum of the squared constraints above 0; a row missing adds 1
    CutoffBrackets brackets;  // where its rows' searches found their brackets
    bool feasible() const { return figures.feasible(); }
};

// The brackets for the table of all three angles of a design whose mean angles were solved with
// `mean`: each search of a row starts from the row's mean bracket, front and back cutting off at
// the target near where the mean does.
CutoffBrackets all_from_mean(const CutoffBrackets& mean)
{
    CutoffBrackets all;
    for (const auto& row : mean.outer_steps)
        all.outer_steps.push_back({row[2], row[2], row[2]});
    return all;
}

class Evaluator {
public:
    Evaluator(const locodata& start, const TuneSettings& settings) : start_(start), settings_(settings)
    {
        const double stroke_floor = lead_tolerance_stroke_share * 2 * std::fabs(start.ab);
        held_mid_gear_ = settings.mid_gear_held;
        const Trial first = trial_of(start);
        if (!held_mid_gear_) held_mid_gear_ = first.figures.mid_gear;
        reference_ = first.figures;
        reference_brackets_ = first.brackets;
        for (const CutoffRow& row : reference_.rows)
            for (const std::optional<double>& lead : {row.front_lead, row.back_lead}) {
                LeadAllowance a;
                a.tolerance = std::fmax(settings.lead_tolerance_share * std::fabs(lead.value_or(0)), stroke_floor);
                a.scale = a.tolerance / settings.lead_tolerance_share;
                allowances_.push_back(a);
            }
        // Again, now with the lead allowances known, from the rows already solved.
        reference_ = trial_of(start, &reference_.rows).figures;
        for (const TuneVariable& v : settings.vary) {
            // The bounds on the record's grid, inside the bounds given, so a trial at a bound is
            // stored at it.
            lows_.push_back(stored_value(std::ceil(v.low / record_unit - 1e-6) * record_unit));
            highs_.push_back(stored_value(std::floor(v.high / record_unit + 1e-6) * record_unit));
            const double range = v.high - v.low;
            ranges_.push_back(range);
            steps_.push_back(std::fmax(std::round(gradient_step_share * range / record_unit), 1.0) * record_unit);
        }
    }

    const TuneFigures& reference() const { return reference_; }

    // The trial of `design`, from its rows of mean-cut-off angles when they are given.
    Trial trial_of(const locodata& design, const std::vector<CutoffRow>* rows = nullptr) const
    {
        Trial t;
        TuneFigures& f = t.figures;
        f.design = design;
        {
            // Each search starts its outward steps from the last trial's bracket where it can.
            f.rows = rows ? *rows
                          : solve_cutoffs(Design(design), settings_.cutoffs, assistant_search_limit, settings_.gears,
                                          CutoffSearch::mean_only, &last_brackets_);
            t.brackets = last_brackets_;
            for (std::size_t i = 0; i < f.rows.size(); ++i) {
                const CutoffRow& row = f.rows[i];
                // The row's figures are taken at its mean angle; the whole sweep must close there.
                if (const std::optional<std::string> missing = why_row_missing(row)) {
                    if (f.rows_missing++ == 0)
                        f.missing_reason = formatted("%g %% %s: %s", row.target, gear_name(row.gear), missing->c_str());
                    f.lead_changes.insert(f.lead_changes.end(), {0.0, 0.0});
                    t.residuals.insert(t.residuals.end(), {0.0, 0.0, 0.0});
                    continue;
                }
                if (row.target == 75) f.solved_75 = std::fmax(f.solved_75.value_or(0), std::fabs(*row.mean_angle));
                f.objective += *row.imbalance * *row.imbalance;
                f.imbalance_sum += std::fabs(*row.imbalance);
                t.residuals.push_back(*row.imbalance);
                if (allowances_.size() != 2 * f.rows.size() || !reference_.rows[i].front_lead) {
                    f.lead_changes.insert(f.lead_changes.end(), {0.0, 0.0});
                    t.residuals.insert(t.residuals.end(), {0.0, 0.0});
                    continue;
                }
                const CutoffRow& from = reference_.rows[i];
                const double changes[2] = {*row.front_lead - *from.front_lead, *row.back_lead - *from.back_lead};
                const double starts[2] = {*from.front_lead, *from.back_lead};
                for (int end = 0; end < 2; ++end) {
                    const LeadAllowance& a = allowances_[2 * i + end];
                    const double change = changes[end];
                    f.lead_changes.push_back(change);
                    f.largest_lead_change = std::fmax(f.largest_lead_change, std::fabs(change));
                    if (std::fabs(change) / a.tolerance > f.largest_lead_share) {
                        f.largest_lead_share = std::fabs(change) / a.tolerance;
                        f.largest_lead_where = formatted("the %s lead at %g %% %s", end == 0 ? "front" : "back",
                                                         row.target, gear_name(row.gear));
                        f.largest_lead_start = starts[end];
                        f.largest_lead_tolerance = a.tolerance;
                    }
                    // The lead change in per cent of its lead, weighted against per cent of cut-off.
                    const double weighted = settings_.keep_lead ? lead_weight_per_percent * 100 * change / a.scale : 0;
                    t.residuals.push_back(weighted);
                    f.lead_term += weighted * weighted;
                }
            }
            f.objective += f.lead_term;
        }
        f.leads_kept = !settings_.keep_lead || f.largest_lead_share <= 1;
        double angle = 0;
        if (mid_gear_angle(design, &angle) == MidGearFault::none) f.mid_gear = angle;
        f.mid_gear_held = held_mid_gear_;
        if (f.mid_gear && held_mid_gear_) f.mid_gear_change = *f.mid_gear - *held_mid_gear_;
        f.mid_gear_kept = settings_.free_mid_gear ||
            (f.mid_gear && held_mid_gear_ && std::fabs(f.mid_gear_change) <= mid_gear_tolerance);
        f.dg_swing = dg_swing(design);
        f.lever_swing = lever_swing(design);
        f.slide_angle_75 = cutoff_slide_angle(design, lever_lead(design));
        const bool finite =
            std::isfinite(f.dg_swing) && std::isfinite(f.lever_swing) && std::isfinite(f.slide_angle_75);
        f.checks_pass = finite && !dg_swing_too_large(design) && !lever_swing_too_large(design) &&
            !slide_angle_too_large(f.slide_angle_75);
        // The swings by their size, as the checks judge them.
        f.checks_with_margin = f.checks_pass && std::fabs(f.dg_swing) <= dg_swing_limit_kept() &&
            std::fabs(f.lever_swing) <= lever_swing_limit_kept() && f.slide_angle_75 <= slide_angle_limit_kept();
        f.solved_75_kept = !f.solved_75 || *f.solved_75 <= slide_angle_limit_kept();
        t.constraints = constraints_of(f);
        for (double c : t.constraints)
            t.violation += c > 0 ? c * c : 0;
        t.violation += f.rows_missing;
        return t;
    }

    // Each at most 0 where the design passes: the angle checks relative to their kept limits, mid
    // gear either way while it is held, the largest slide angle of 75 % cut-off as solved (when 75
    // is among the cut-offs), and while the leads are kept each end's lead change in each
    // row relative to its tolerance, either way. Each aims a little inside. The rows without
    // figures are no constraint of the model: a trial with one is refused.
    std::vector<double> constraints_of(const TuneFigures& f) const
    {
        std::vector<double> c;
        c.push_back(finite_or(std::fabs(f.dg_swing) / dg_swing_limit_kept() - 1, unknown_constraint));
        c.push_back(finite_or(std::fabs(f.lever_swing) / lever_swing_limit_kept() - 1, unknown_constraint));
        c.push_back(finite_or(f.slide_angle_75 / slide_angle_limit_kept() - 1, unknown_constraint));
        if (!settings_.free_mid_gear) {
            const double change = f.mid_gear ? f.mid_gear_change / mid_gear_tolerance : 0;
            c.push_back(f.mid_gear ? change - 1 : unknown_constraint);
            c.push_back(f.mid_gear ? -change - 1 : unknown_constraint);
        }
        if (solves_75()) c.push_back(f.solved_75 ? *f.solved_75 / slide_angle_limit_kept() - 1 : 0);
        if (settings_.keep_lead && !allowances_.empty())
            for (std::size_t i = 0; i < allowances_.size(); ++i) {
                const double change = i < f.lead_changes.size() ? f.lead_changes[i] / allowances_[i].tolerance : 0;
                c.push_back(change - 1);
                c.push_back(-change - 1);
            }
        for (double& value : c)
            value += constraint_aim;
        return c;
    }

    // 75 % is among the cut-offs, so its slide angles as solved are held.
    bool solves_75() const
    {
        return std::find(settings_.cutoffs.begin(), settings_.cutoffs.end(), 75.0) != settings_.cutoffs.end();
    }

    // The design of the scaled point p (each varied dimension's offset from its starting value in
    // units of its range), as the data file would hold it.
    locodata design_at(const std::vector<double>& p) const
    {
        locodata design = start_;
        for (std::size_t i = 0; i < settings_.vary.size(); ++i) {
            const TuneVariable& v = settings_.vary[i];
            design.*v.field.member = start_.*v.field.member + p[i] * ranges_[i];
        }
        return as_stored(design);
    }

    // The trial at the scaled point p, evaluated once per stored design; the best design that
    // passes every check is kept. Throws EvaluationsSpent when the evaluations allowed are spent.
    const Trial& at(const std::vector<double>& p)
    {
        const locodata design = design_at(p);
        std::vector<double> key;
        for (const TuneVariable& v : settings_.vary)
            key.push_back(design.*v.field.member);
        const auto found = seen_.find(key);
        if (found != seen_.end()) return found->second;
        if (evaluations_ >= settings_.max_evals) throw EvaluationsSpent{};
        const Trial& t = seen_.emplace(key, trial_of(design)).first->second;
        ++evaluations_;
        bool within = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            within = within && key[i] >= lows_[i] && key[i] <= highs_[i];
        if (within && t.feasible() && (!best_ || t.figures.objective < best_->objective)) {
            best_ = t.figures;
            best_brackets_ = t.brackets;
        }
        if (settings_.progress) settings_.progress(evaluations_, best_ ? best_->objective : reference_.objective);
        return t;
    }

    // The scaled point of a stored design.
    std::vector<double> point_of(const locodata& design) const
    {
        std::vector<double> p;
        for (std::size_t i = 0; i < settings_.vary.size(); ++i) {
            const double value = design.*settings_.vary[i].field.member;
            p.push_back((value - start_.*settings_.vary[i].field.member) / ranges_[i]);
        }
        return p;
    }

    // Forward differences of the residuals and the constraints at p, one step of each varied
    // dimension on the record's grid (downwards where upwards leaves the bounds), divided by the
    // step the stored values took: columns of the two Jacobians.
    void differences(const std::vector<double>& p, std::vector<std::vector<double>>& residual_columns,
                     std::vector<std::vector<double>>& constraint_columns)
    {
        const Trial& base = at(p);
        residual_columns.clear();
        constraint_columns.clear();
        for (std::size_t i = 0; i < settings_.vary.size(); ++i) {
            const double value = base.figures.design.*settings_.vary[i].field.member;
            const double step = value + steps_[i] <= highs_[i] ? steps_[i] : -steps_[i];
            std::vector<double> stepped = point_of(base.figures.design);
            stepped[i] = (value + step - start_.*settings_.vary[i].field.member) / ranges_[i];
            const Trial& moved = at(stepped);
            const double taken = (moved.figures.design.*settings_.vary[i].field.member - value) / ranges_[i];
            std::vector<double> r(base.residuals.size()), c(base.constraints.size());
            for (std::size_t j = 0; j < r.size(); ++j)
                r[j] = (moved.residuals[j] - base.residuals[j]) / taken;
            for (std::size_t j = 0; j < c.size(); ++j)
                c[j] = (moved.constraints[j] - base.constraints[j]) / taken;
            residual_columns.push_back(r);
            constraint_columns.push_back(c);
        }
    }

    int evaluations() const { return evaluations_; }
    const std::optional<TuneFigures>& best() const { return best_; }
    // Where the searches of the starting design's and the best design's rows found their brackets.
    const CutoffBrackets& reference_brackets() const { return reference_brackets_; }
    const CutoffBrackets& best_brackets() const { return best_brackets_; }
    // The range of varied dimension i, and its bounds on the grid, as scaled points.
    double range(std::size_t i) const { return ranges_[i]; }
    double low(std::size_t i) const { return (lows_[i] - start_.*settings_.vary[i].field.member) / ranges_[i]; }
    double high(std::size_t i) const { return (highs_[i] - start_.*settings_.vary[i].field.member) / ranges_[i]; }

private:
    locodata start_;
    const TuneSettings& settings_;
    TuneFigures reference_;
    std::optional<double> held_mid_gear_;  // the mid gear held (degrees), see TuneSettings
    std::vector<LeadAllowance> allowances_;
    std::vector<double> lows_, highs_, ranges_, steps_;
    std::map<std::vector<double>, Trial> seen_;
    // Where the last trial's searches found their brackets, for the next trial to start from.
    mutable CutoffBrackets last_brackets_;
    CutoffBrackets reference_brackets_, best_brackets_;
    std::optional<TuneFigures> best_;
    int evaluations_ = 0;
};

// Is trial b better than a: a feasible one by its objective, else by its violation.
bool better(const Trial& b, const Trial& a)
{
    if (b.feasible() != a.feasible()) return b.feasible();
    if (b.feasible()) return b.figures.objective < a.figures.objective;
    return b.violation < a.violation;
}

// The model of one step from a trial design: residuals r + J x and constraints c + C x <= 0 in
// the columns the differences gave, the design's constraints first, then the box of the step and
// the bounds.
struct StepModel {
    std::vector<double> r, c;
    Columns r_columns, c_columns;
    std::vector<bool> constrained;  // the design's constraints the model holds as constraints
    std::size_t design_constraints = 0;  // how many of c are the design's; the box and bounds follow

    double objective(const std::vector<double>& x) const
    {
        double sum = 0;
        for (std::size_t j = 0; j < r.size(); ++j) {
            double value = r[j];
            for (std::size_t i = 0; i < x.size(); ++i)
                value += r_columns[i][j] * x[i];
            sum += value * value;
        }
        return sum;
    }
    double constraint(std::size_t j, const std::vector<double>& x) const
    {
        double value = c[j];
        for (std::size_t i = 0; i < x.size(); ++i)
            value += c_columns[i][j] * x[i];
        return value;
    }
    // The damping of the least-squares step, from the mean squared column of the residuals.
    double damping() const
    {
        double sum = 0;
        for (const std::vector<double>& column : r_columns)
            for (double v : column)
                sum += v * v;
        return std::fmax(model_damping * sum / static_cast<double>(r_columns.size()), 1e-300);
    }
};

// From a design that passes: its residuals under its constraints (as corrected). From one that
// fails: the failing constraints as the residuals, so that the step seeks the nearest design that
// passes, under the constraints it meets. The box |x_i| <= radius within the bounds (scaled points
// low and high about `point`) as constraints too.
StepModel step_model(const Trial& current, const Columns& residual_columns, const Columns& constraint_columns,
                     const std::vector<double>& correction, const std::vector<double>& point,
                     const std::vector<double>& low, const std::vector<double>& high, double radius)
{
    const std::size_t n = point.size();
    StepModel m;
    m.r = current.residuals;
    m.r_columns = residual_columns;
    m.c = current.constraints;
    m.c_columns = constraint_columns;
    for (std::size_t j = 0; j < correction.size(); ++j)
        m.c[j] += correction[j];
    m.constrained.assign(m.c.size(), true);
    if (!current.feasible()) {
        m.r.clear();
        for (std::vector<double>& column : m.r_columns)
            column.clear();
        for (std::size_t j = 0; j < m.c.size(); ++j)
            if (m.c[j] > 0) {
                m.constrained[j] = false;
                m.r.push_back(m.c[j]);
                for (std::size_t i = 0; i < n; ++i)
                    m.r_columns[i].push_back(constraint_columns[i][j]);
                m.c[j] = 0;
                for (std::vector<double>& column : m.c_columns)
                    column[j] = 0;
            }
    }
    m.design_constraints = m.c.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double up = std::fmin(high[i] - point[i], radius), down = std::fmax(low[i] - point[i], -radius);
        m.c.push_back(-up);  // x_i - up <= 0
        m.c.push_back(down);  // down - x_i <= 0
        for (std::size_t k = 0; k < n; ++k) {
            m.c_columns[k].push_back(k == i ? 1.0 : 0.0);
            m.c_columns[k].push_back(k == i ? -1.0 : 0.0);
        }
    }
    return m;
}

// What holds a step from a design that passes, for the note: the design's constraints with a
// multiplier (in the order Evaluator::constraints_of gives them), and the bounds among the box's
// sides that hold it.
TuneLimits limits_held(const ConstrainedStep& found, const StepModel& model, const TuneSettings& settings,
                       const std::vector<double>& point, const std::vector<double>& low,
                       const std::vector<double>& high, double radius)
{
    TuneLimits held;
    std::size_t j = 0;
    held.dg_swing = found.active[j++];
    held.lever_swing = found.active[j++];
    held.slide_angle_75 = found.active[j++];
    if (!settings.free_mid_gear) {
        held.mid_gear = found.active[j] || found.active[j + 1];
        j += 2;
    }
    if (std::find(settings.cutoffs.begin(), settings.cutoffs.end(), 75.0) != settings.cutoffs.end())
        held.solved_75 = found.active[j++];
    for (std::size_t k = 0; j + 1 < model.design_constraints; j += 2, ++k)
        if (found.active[j] || found.active[j + 1]) held.leads.push_back(k);
    for (std::size_t i = 0; i < point.size(); ++i) {
        if (found.active[model.design_constraints + 2 * i] && high[i] - point[i] <= radius) held.upper.push_back(i);
        if (found.active[model.design_constraints + 2 * i + 1] && point[i] - low[i] <= radius) held.lower.push_back(i);
    }
    return held;
}


// What holds the result where it is, in figures: bounds reached, checks at their kept limits, a lead
// at its tolerance, mid gear at its tolerance, the lead term, the evaluations or the time allowed;
// or that nothing did and the method settled.
std::string what_limits(const TuneResult& result, const TuneSettings& settings)
{
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    const TuneFigures& t = result.tuned;
    const TuneLimits& held = result.limits;
    const auto listed = [](const std::vector<std::size_t>& list, std::size_t i) {
        return std::find(list.begin(), list.end(), i) != list.end();
    };
    for (std::size_t i = 0; i < settings.vary.size(); ++i) {
        const TuneVariable& v = settings.vary[i];
        const double value = t.design.*v.field.member;
        if (listed(held.lower, i) || at_limit(value, v.low))
            add(formatted("%s is at its lower bound %.6g", v.field.name, v.low));
        if (listed(held.upper, i) || at_limit(value, v.high))
            add(formatted("%s is at its upper bound %.6g", v.field.name, v.high));
    }
    if (held.dg_swing || at_limit(std::fabs(t.dg_swing), dg_swing_limit_kept()))
        add(formatted("the swing of dg (ab - af) / dg is %.5f, at its limit %.4f", t.dg_swing, dg_swing_limit));
    if (held.lever_swing || at_limit(std::fabs(t.lever_swing), lever_swing_limit_kept()))
        add(formatted("the lever swing af / gh is %.5f, at its limit %.5f", t.lever_swing, lever_swing_limit()));
    if (held.slide_angle_75 || at_limit(t.slide_angle_75, slide_angle_limit_kept()))
        add(formatted("the slide angle for 75 %% cut-off is %.3f degrees, at its limit %g", t.slide_angle_75,
                      slide_angle_limit));
    if (t.solved_75 && (held.solved_75 || at_limit(*t.solved_75, slide_angle_limit_kept())))
        add(formatted("the slide angle of 75 %% cut-off as solved is %.3f degrees, at its limit %g", *t.solved_75,
                      slide_angle_limit));
    if (settings.keep_lead && (!held.leads.empty() || t.largest_lead_share >= 0.99))
        add(formatted("the lead tolerance (%g %% of each starting lead, or 1e-4 of the stroke where more): %s "
                      "moved %.6g from %.6g, %.0f %% of the %.6g allowed",
                      100 * settings.lead_tolerance_share, t.largest_lead_where.c_str(),
                      t.largest_lead_share * t.largest_lead_tolerance, t.largest_lead_start, 100 * t.largest_lead_share,
                      t.largest_lead_tolerance));
    if (!settings.free_mid_gear && (held.mid_gear || std::fabs(t.mid_gear_change) >= 0.99 * mid_gear_tolerance))
        add(formatted("mid gear, held within %g degrees of %.3f: it is %+.3f from it", mid_gear_tolerance,
                      t.mid_gear_held.value_or(0), t.mid_gear_change));
    if (result.stop == TuneStop::evaluations_ran_out)
        add(formatted("the %d evaluations allowed ran out", result.evaluations));
    if (result.stop == TuneStop::time_ran_out) add(formatted("the %g s allowed ran out", settings.time_limit));
    if (reasons.empty()) reasons = "no bound or check: " + result.stopped;
    return reasons;
}

std::string result_note(const TuneResult& result, const TuneSettings& settings)
{
    if (!result.found) return "no design within the bounds passes every check: " + result.start.failing();
    const double before = result.start.imbalance_sum, after = result.tuned.imbalance_sum;
    std::string note;
    if (!result.start.feasible())
        note =
            formatted("the starting design does not pass (%s); the tuned one does, with the imbalance summed %.3f %%",
                      result.start.failing().c_str(), after);
    else if (before == 0)
        return "front and back already cut off alike at the start";
    else
        note = formatted("the imbalance summed fell from %.3f %% to %.3f %% (%.0f %% of the start)", before, after,
                         100 * after / before);
    // An imbalance that shows as 0.000 is gone: nothing held it.
    if (after < 5e-4) return note + "; front and back now cut off alike in every row";
    return note + "; limited by: " + what_limits(result, settings);
}

}  // namespace

std::vector<DimensionField> default_tune_dimensions(const locodata& design)
{
    std::vector<DimensionField> fields;
    for (const char* name : {"af", "at", "gh", "mh", "dg", "fg", "cd", "rs"})
        if (const DimensionField* field = solver_dimension(design, name)) fields.push_back(*field);
    return fields;
}

locodata as_stored(const locodata& design)
{
    locodata stored = design;
    for (const DimensionField& field : dimension_fields)
        stored.*field.member = stored_value(design.*field.member);
    return stored;
}

double dg_swing_limit_kept() { return dg_swing_limit * (1 - check_margin); }
double lever_swing_limit_kept() { return lever_swing_limit() * (1 - check_margin); }
double slide_angle_limit_kept() { return slide_angle_limit * (1 - check_margin); }

bool at_limit(double value, double limit)
{
    return std::fabs(value - limit) <= 1e-3 * std::fmax(std::fabs(limit), 1e-3);
}

std::string TuneFigures::failing() const
{
    if (!std::isfinite(dg_swing) || std::fabs(dg_swing) > dg_swing_limit_kept())
        return formatted("the swing of dg (ab - af) / dg is %.5f, above %.5f (%.4f less its margin)", dg_swing,
                         dg_swing_limit_kept(), dg_swing_limit);
    if (!std::isfinite(lever_swing) || std::fabs(lever_swing) > lever_swing_limit_kept())
        return formatted("the lever swing af / gh is %.5f, above %.5f (sin 25 degrees less its margin)", lever_swing,
                         lever_swing_limit_kept());
    if (!std::isfinite(slide_angle_75) || slide_angle_75 > slide_angle_limit_kept())
        return formatted("the slide angle for 75 %% cut-off is %.3f degrees, above %.3f (%g less its margin)",
                         slide_angle_75, slide_angle_limit_kept(), slide_angle_limit);
    if (!solved_75_kept)
        return formatted("the slide angle of 75 %% cut-off as solved is %.3f degrees, above %.3f (%g less its margin)",
                         *solved_75, slide_angle_limit_kept(), slide_angle_limit);
    if (!mid_gear_kept)
        return mid_gear ? formatted("mid gear is %+.3f degrees from the %.3f held, more than %g", mid_gear_change,
                                    mid_gear_held.value_or(0), mid_gear_tolerance)
                        : std::string("the design has no mid gear by its formula");
    if (!leads_kept)
        return formatted("%s moves %.6g from the starting design's, more than %.6g", largest_lead_where.c_str(),
                         largest_lead_change, largest_lead_tolerance);
    if (rows_missing > 0) return missing_reason;
    return "";
}

const char* stop_text(TuneStop stop)
{
    switch (stop) {
    case TuneStop::time_ran_out: return "the time allowed ran out";
    case TuneStop::evaluations_ran_out: return "the evaluations allowed ran out";
    case TuneStop::no_step_meets: return "the method settled: no step nearby meets the constraints";
    case TuneStop::model_cannot_lower: return "the method settled: no step of the model lowers the objective";
    case TuneStop::barely_falls: return "the method settled: the objective barely falls";
    case TuneStop::no_step_lowers: return "the method settled: no step nearby lowers the objective";
    }
    return "";
}

namespace {

// The tuner's settings refused before anything is solved: nothing to vary, a bound that is no finite
// range about the starting value, or mid gear held on a design that has none.
void check_settings(const locodata& start, const TuneSettings& settings)
{
    if (settings.vary.empty()) throw TuneError("no dimension to vary");
    for (const TuneVariable& v : settings.vary) {
        const double value = start.*v.field.member;
        if (!(std::isfinite(v.high - v.low) && v.low < v.high && value >= v.low && value <= v.high))
            throw TuneError(formatted("the bounds of %s, %g to %g, are not a finite range holding its value %g",
                                      v.field.name, v.low, v.high, value));
    }
    double start_mid_gear = 0;
    const MidGearFault mid_gear_fault = mid_gear_angle(start, &start_mid_gear);
    if (!settings.free_mid_gear && mid_gear_fault != MidGearFault::none)
        throw TuneError(std::string("the design has no mid gear by its formula, so it cannot be held: ") +
                        fault_text(mid_gear_fault));
}

// The trust-region loop as named steps: start (the first trial and its differences), then steps,
// each proposing a step from the model, trying it, and accepting it or rejecting it (a correction
// of the model, or a smaller region), until one of them stops the loop.
class TuneLoop {
public:
    TuneLoop(Evaluator& evaluator, const TuneSettings& settings, const locodata& start, TuneResult& result)
        : evaluator_(evaluator), settings_(settings), result_(result), n_(settings.vary.size()), point_(n_),
          low_(n_), high_(n_)
    {
        for (std::size_t i = 0; i < n_; ++i) {
            const double from = start.*settings.vary[i].field.member;
            low_[i] = evaluator.low(i);
            high_[i] = evaluator.high(i);
            point_[i] = settings.first_point.size() == n_ ? (settings.first_point[i] - from) / evaluator.range(i) : 0;
            point_[i] = std::fmin(std::fmax(point_[i], low_[i]), high_[i]);
        }
    }

    // Runs the loop to its stop (the evaluations running out end it from inside the evaluator).
    TuneStop run()
    {
        const auto began = std::chrono::steady_clock::now();
        const auto time_left = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() <
                settings_.time_limit;
        };
        start();
        for (;;) {
            if (!time_left()) return TuneStop::time_ran_out;
            if (const std::optional<TuneStop> stop = step()) return *stop;
        }
    }

private:
    void start()
    {
        current_ = evaluator_.at(point_);
        point_ = evaluator_.point_of(current_.figures.design);
    }

    // One step from the current design: the model (differenced again after a move), the step that
    // meets its constraints, and the trial there, accepted or rejected.
    std::optional<TuneStop> step()
    {
        if (!differenced_) {
            evaluator_.differences(point_, residual_columns_, constraint_columns_);
            differenced_ = true;
            correction_.assign(current_.constraints.size(), 0.0);
            corrections_ = 0;
        }
        const bool feasible = current_.feasible();
        const StepModel model =
            step_model(current_, residual_columns_, constraint_columns_, correction_, point_, low_, high_, radius_);
        const std::optional<ConstrainedStep> found =
            constrained_step(model.r, model.r_columns, model.c, model.c_columns, model.damping());
        // No step meets the model's constraints (as corrected): a smaller region, and the
        // corrections, made for longer steps, dropped.
        if (!found) return shrink(TuneStop::no_step_meets);
        const std::vector<double>& step = found->x;
        if (feasible) result_.limits = limits_held(*found, model, settings_, point_, low_, high_, radius_);
        const double predicted = model.objective(step);
        const double now = feasible ? current_.figures.objective : current_.violation;
        if (feasible && now - predicted <= settle_share * now) return TuneStop::model_cannot_lower;
        std::vector<double> next = point_;
        double longest = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            next[i] += step[i];
            longest = std::fmax(longest, std::fabs(step[i]));
        }
        const Trial& trial = evaluator_.at(next);
        if (better(trial, current_)) return accept(trial, feasible, now, predicted, longest);
        return reject(trial, model, step, feasible, now);
    }

    // The trial is better: it becomes the current design, and the region grows or shrinks with how
    // much of the fall the model foretold came (a first design that passes counts as all of it).
    std::optional<TuneStop> accept(const Trial& trial, bool feasible, double now, double predicted, double longest)
    {
        const double then = trial.feasible() ? trial.figures.objective : trial.violation;
        const double ratio = feasible || !trial.feasible() ? (now - then) / std::fmax(now - predicted, 1e-300) : 1;
        const bool small = feasible && now - then <= settle_share * now;
        if (ratio > 0.75 && longest > 0.9 * radius_)
            radius_ = std::fmin(2 * radius_, 1.0);
        else if (ratio < 0.25)
            radius_ /= 2;
        current_ = trial;
        point_ = evaluator_.point_of(current_.figures.design);
        differenced_ = false;
        if (small) return TuneStop::barely_falls;
        return std::nullopt;
    }

    // The trial is no better. Where it lowers the objective (or seeks a design that passes) but
    // crosses a constraint the model thought it met, the difference goes into the model and the
    // step is made again from the same design; otherwise the region shrinks.
    std::optional<TuneStop> reject(const Trial& trial, const StepModel& model, const std::vector<double>& step,
                                   bool feasible, double now)
    {
        if (trial.figures.rows_missing == 0 && (!feasible || trial.figures.objective < now) &&
            corrections_ < most_corrections) {
            for (std::size_t j = 0; j < model.design_constraints; ++j)
                if (model.constrained[j])
                    correction_[j] += std::fmax(trial.constraints[j] - model.constraint(j, step), 0.0);
            ++corrections_;
            return std::nullopt;
        }
        return shrink(TuneStop::no_step_lowers);
    }

    // A region a quarter the size, the corrections dropped; `stop` once it is smaller than the least.
    std::optional<TuneStop> shrink(TuneStop stop)
    {
        correction_.assign(correction_.size(), 0.0);
        corrections_ = 0;
        radius_ /= 4;
        if (radius_ < smallest_radius) return stop;
        return std::nullopt;
    }

    Evaluator& evaluator_;
    const TuneSettings& settings_;
    TuneResult& result_;
    const std::size_t n_;
    std::vector<double> point_, low_, high_;
    double radius_ = first_radius;
    Trial current_;
    std::vector<std::vector<double>> residual_columns_, constraint_columns_;
    // What the model's constraints leave out, as the last trials showed it: added to them until the
    // step it gives passes.
    std::vector<double> correction_;
    int corrections_ = 0;
    bool differenced_ = false;
};

}  // namespace

TuneResult tune(const Design& start_design, const TuneSettings& settings)
{
    const locodata& start = start_design.record();
    check_settings(start, settings);
    Evaluator evaluator(start, settings);
    TuneResult result;
    result.start = evaluator.reference();
    try {
        TuneLoop loop(evaluator, settings, start, result);
        result.stop = loop.run();
    } catch (const EvaluationsSpent&) {
        result.stop = TuneStop::evaluations_ran_out;
    } catch (const std::exception& error) {
        throw TuneError(std::string("the optimiser failed: ") + error.what());
    }
    result.stopped = stop_text(result.stop);
    result.evaluations = evaluator.evaluations();
    result.found = evaluator.best().has_value();
    result.tuned = result.found ? *evaluator.best() : result.start;
    // The trials needed only the mean angles; the tables shown before and after have all three,
    // each search starting from where the trial's mean search found its bracket.
    CutoffBrackets start_brackets = all_from_mean(evaluator.reference_brackets());
    CutoffBrackets tuned_brackets = all_from_mean(result.found ? evaluator.best_brackets() : evaluator.reference_brackets());
    result.start.rows = solve_cutoffs(Design(result.start.design), settings.cutoffs, assistant_search_limit,
                                      settings.gears, CutoffSearch::all, &start_brackets);
    result.tuned.rows = solve_cutoffs(Design(result.tuned.design), settings.cutoffs, assistant_search_limit,
                                      settings.gears, CutoffSearch::all, &tuned_brackets);
    result.note = result_note(result, settings);
    return result;
}
