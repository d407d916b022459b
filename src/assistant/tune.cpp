// The tuner on NLopt's COBYLA: derivative-free, with the bounds of the varied dimensions and the
// angle checks and the closing of the gear as inequality constraints. Every evaluation is one
// cut-off solve of the chosen cut-offs on the trial design; the best trial design that passes
// every check is kept here, so a constraint the optimiser treats with some tolerance never lets an
// infeasible design through.
#include "assistant/tune.h"

#include <cmath>

#include <nlopt.hpp>

#include "analysis/analysis.h"
#include "assistant/sensitivity.h"
#include "analysis/quantities.h"
#include "platform/formatted.h"

namespace {

// What a row without an imbalance adds to the objective the optimiser sees: as much as a 10 %
// imbalance, enough to lead it back towards designs that close, not so much that the rest of its
// model is swamped.
constexpr double missing_row_penalty = 100;
// A constraint that cannot be computed (a zero lever, say) counts as far outside.
constexpr double unknown_constraint = 1e3;

double finite_or(double value, double otherwise) { return std::isfinite(value) ? value : otherwise; }

// Why a row gives the tuner no figures, or none when it does: no mean-cut-off angle, an end
// without a cut-off there, or a gear that fails somewhere in the sweep at that angle.
std::optional<std::string> why_row_missing(const Design& design, const CutoffRow& row)
{
    if (!row.mean_angle)
        return row.note;
    if (!row.imbalance)
        return std::string("an end's cut-off is not found at the mean angle");
    if (!analyse_slide_angle(design, *row.mean_angle).ok())
        return formatted("the gear fails in the sweep at slide angle %.3f", *row.mean_angle);
    return std::nullopt;
}

class Evaluator {
public:
    Evaluator(const locodata& start, const TuneSettings& settings) : start_(start), settings_(settings)
    {
        reference_ = figures_of(start);
    }

    const TuneFigures& reference() const { return reference_; }

    TuneFigures figures_of(const locodata& design) const
    {
        TuneFigures f;
        f.design = design;
        {
            const Design value(design);
            f.rows = solve_cutoffs(value, settings_.cutoffs, assistant_search_limit, settings_.gears, CutoffSearch::mean_only);
            for (std::size_t i = 0; i < f.rows.size(); ++i) {
                const CutoffRow& row = f.rows[i];
                // The row's figures are taken at its mean angle; the whole sweep must close there.
                if (const std::optional<std::string> missing = why_row_missing(value, row)) {
                    if (f.rows_missing++ == 0)
                        f.missing_reason = formatted("%g %% %s: %s", row.target, gear_name(row.gear), missing->c_str());
                    f.lead_changes.insert(f.lead_changes.end(), {0.0, 0.0});
                    continue;
                }
                f.objective += *row.imbalance * *row.imbalance;
                f.imbalance_sum += std::fabs(*row.imbalance);
                if (reference_.rows.size() == f.rows.size() && reference_.rows[i].front_lead) {
                    const CutoffRow& from = reference_.rows[i];
                    const double front = *row.front_lead - *from.front_lead, back = *row.back_lead - *from.back_lead;
                    f.largest_lead_change = std::fmax(f.largest_lead_change, std::fmax(std::fabs(front), std::fabs(back)));
                    f.lead_changes.insert(f.lead_changes.end(), {front, back});
                    if (settings_.keep_lead)
                        f.lead_term += lead_weight * (front * front + back * back);
                } else {
                    f.lead_changes.insert(f.lead_changes.end(), {0.0, 0.0});
                }
            }
            f.objective += f.lead_term;
        }
        f.leads_kept = !settings_.keep_lead || f.largest_lead_change <= lead_tolerance;
        f.dg_swing = dg_swing(design);
        f.lever_swing = lever_swing(design);
        f.slide_angle_75 = cutoff_slide_angle(design, lever_lead(design));
        f.checks_pass = std::isfinite(f.dg_swing) && std::isfinite(f.lever_swing) && std::isfinite(f.slide_angle_75) &&
                        !dg_swing_too_large(design) && !lever_swing_too_large(design) &&
                        !slide_angle_too_large(f.slide_angle_75);
        return f;
    }

    // The figures of the trial point p (the varied dimensions in order), computed once per point.
    const TuneFigures& at(const double* p)
    {
        const std::size_t n = settings_.vary.size();
        if (!last_point_.empty() && std::equal(last_point_.begin(), last_point_.end(), p))
            return last_;
        last_point_.assign(p, p + n);
        locodata design = start_;
        bool within = true;
        for (std::size_t i = 0; i < n; ++i) {
            const TuneVariable& v = settings_.vary[i];
            design.*v.field.member = p[i];
            within = within && p[i] >= v.low && p[i] <= v.high;
        }
        last_ = figures_of(design);
        ++evaluations_;
        if (within && last_.feasible() && (!best_ || last_.objective < best_->objective))
            best_ = last_;
        if (settings_.progress)
            settings_.progress(evaluations_, best_ ? best_->objective : reference_.objective);
        return last_;
    }

    double objective(const double* p)
    {
        const TuneFigures& f = at(p);
        return f.objective + missing_row_penalty * f.rows_missing;
    }

    // Each at most 0 where the design passes: the angle checks relative to their limits, the count
    // of rows without figures, and while the leads are kept each end's lead change in each row
    // relative to the tolerance, either way.
    unsigned constraint_count() const
    {
        return 4 + (settings_.keep_lead ? 4 * static_cast<unsigned>(reference_.rows.size()) : 0);
    }
    void constraints(double* result, const double* p)
    {
        const TuneFigures& f = at(p);
        result[0] = finite_or(f.dg_swing / dg_swing_limit - 1, unknown_constraint);
        result[1] = finite_or(f.lever_swing / lever_swing_limit() - 1, unknown_constraint);
        result[2] = finite_or(f.slide_angle_75 / slide_angle_limit - 1, unknown_constraint);
        result[3] = f.rows_missing;
        if (!settings_.keep_lead)
            return;
        for (std::size_t i = 0; i < 2 * reference_.rows.size(); ++i) {
            const double change = i < f.lead_changes.size() ? f.lead_changes[i] : 0;
            result[4 + 2 * i] = change / lead_tolerance - 1;
            result[5 + 2 * i] = -change / lead_tolerance - 1;
        }
    }

    int evaluations() const { return evaluations_; }
    const std::optional<TuneFigures>& best() const { return best_; }

private:
    locodata start_;
    const TuneSettings& settings_;
    TuneFigures reference_;
    std::vector<double> last_point_;
    TuneFigures last_;
    std::optional<TuneFigures> best_;
    int evaluations_ = 0;
};

double objective_call(unsigned, const double* p, double*, void* data)
{
    return static_cast<Evaluator*>(data)->objective(p);
}

void constraints_call(unsigned, double* result, unsigned, const double* p, double*, void* data)
{
    static_cast<Evaluator*>(data)->constraints(result, p);
}

const char* stop_reason(nlopt::result result)
{
    switch (result) {
    case nlopt::MAXEVAL_REACHED: return "the evaluations allowed ran out";
    case nlopt::XTOL_REACHED: return "the dimensions settled";
    case nlopt::FTOL_REACHED: return "the objective settled";
    case nlopt::STOPVAL_REACHED: return "the objective reached its floor";
    default: return "the optimiser converged";
    }
}

// What holds the imbalance up when it did not fall by half: bounds reached, checks at their limits,
// the lead term, the evaluations allowed.
std::string why_not_halved(const TuneResult& result, const TuneSettings& settings)
{
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    const TuneFigures& t = result.tuned;
    for (const TuneVariable& v : settings.vary) {
        const double value = t.design.*v.field.member;
        if (at_limit(value, v.low)) add(formatted("%s is at its lower bound %.6g", v.field.name, v.low));
        if (at_limit(value, v.high)) add(formatted("%s is at its upper bound %.6g", v.field.name, v.high));
    }
    if (at_limit(t.dg_swing, dg_swing_limit))
        add(formatted("the swing of dg (ab - af) / dg is %.4f, at its limit %.4f", t.dg_swing, dg_swing_limit));
    if (at_limit(t.lever_swing, lever_swing_limit()))
        add(formatted("the lever swing af / gh is %.4f, at its limit %.4f", t.lever_swing, lever_swing_limit()));
    if (at_limit(t.slide_angle_75, slide_angle_limit))
        add(formatted("the slide angle for 75 %% cut-off is %.2f degrees, at its limit %g", t.slide_angle_75,
                      slide_angle_limit));
    if (settings.keep_lead && t.largest_lead_change >= 0.99 * lead_tolerance)
        add(formatted("a lead is held at its limit: it moved %.4f from the starting design's, the most allowed (%g)",
                      t.largest_lead_change, lead_tolerance));
    if (t.lead_term > 0.25 * t.objective && t.objective > 0)
        add(formatted("keeping the leads holds %.0f %% of the objective (leads moved up to %.4f)",
                      100 * t.lead_term / t.objective, t.largest_lead_change));
    if (result.stopped == stop_reason(nlopt::MAXEVAL_REACHED))
        add(formatted("the %d evaluations allowed ran out", result.evaluations));
    if (reasons.empty())
        reasons = "no bound or check is reached: the objective has its least value nearby with these dimensions";
    return reasons;
}

std::string result_note(const TuneResult& result, const TuneSettings& settings)
{
    if (!result.found)
        return "no design within the bounds passes every check: " + result.start.failing();
    const double before = result.start.imbalance_sum, after = result.tuned.imbalance_sum;
    if (!result.start.feasible())
        return formatted("the starting design does not pass (%s); the tuned one does, with the imbalance summed %.3f %%",
                         result.start.failing().c_str(), after);
    if (before == 0)
        return "front and back already cut off alike at the start";
    std::string note = formatted("the imbalance summed fell from %.3f %% to %.3f %% (%.0f %% of the start)", before,
                                 after, 100 * after / before);
    if (after > before / 2)
        note += ", less than half: " + why_not_halved(result, settings);
    return note;
}

}  // namespace

bool at_limit(double value, double limit)
{
    return std::fabs(value - limit) <= 1e-3 * std::fmax(std::fabs(limit), 1e-3);
}

std::string TuneFigures::failing() const
{
    if (!std::isfinite(dg_swing) || dg_swing_too_large(design))
        return formatted("the swing of dg (ab - af) / dg is %.4f, above %.4f", dg_swing, dg_swing_limit);
    if (!std::isfinite(lever_swing) || lever_swing_too_large(design))
        return formatted("the lever swing af / gh is %.4f, above %.4f", lever_swing, lever_swing_limit());
    if (!std::isfinite(slide_angle_75) || slide_angle_too_large(slide_angle_75))
        return formatted("the slide angle for 75 %% cut-off is %.2f degrees, above %g", slide_angle_75,
                         slide_angle_limit);
    if (!leads_kept)
        return formatted("a lead moves %.4f from the starting design's, more than %g", largest_lead_change,
                         lead_tolerance);
    if (rows_missing > 0)
        return missing_reason;
    return "";
}

TuneResult tune(const Design& start, const TuneSettings& settings)
{
    Evaluator evaluator(start.record(), settings);
    TuneResult result;
    result.start = evaluator.reference();

    const std::size_t n = settings.vary.size();
    std::vector<double> point(n), low(n), high(n), step(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TuneVariable& v = settings.vary[i];
        point[i] = start.record().*v.field.member;
        low[i] = v.low;
        high[i] = v.high;
        // A first move of a sixteenth of the range: big enough to see the imbalance change, small
        // enough to stay where the gear behaves as at the start.
        step[i] = (v.high - v.low) / 16;
    }
    nlopt::opt optimiser(nlopt::LN_COBYLA, static_cast<unsigned>(n));
    optimiser.set_lower_bounds(low);
    optimiser.set_upper_bounds(high);
    optimiser.set_initial_step(step);
    optimiser.set_min_objective(objective_call, &evaluator);
    optimiser.add_inequality_mconstraint(constraints_call, &evaluator,
                                         std::vector<double>(evaluator.constraint_count(), 0.0));
    optimiser.set_maxeval(settings.max_evals);
    optimiser.set_xtol_rel(1e-6);
    double value = 0;
    try {
        result.stopped = stop_reason(optimiser.optimize(point, value));
    } catch (const nlopt::roundoff_limited&) {
        result.stopped = "rounding limited further progress";
    } catch (const std::runtime_error& error) {
        result.stopped = std::string("the optimiser stopped: ") + error.what();
    }
    result.evaluations = evaluator.evaluations();
    result.found = evaluator.best().has_value() || result.start.feasible();
    if (evaluator.best() && (!result.start.feasible() || evaluator.best()->objective <= result.start.objective))
        result.tuned = *evaluator.best();
    else
        result.tuned = result.start;
    // The trials needed only the mean angles; the tables shown before and after have all three.
    for (TuneFigures* figures : {&result.start, &result.tuned}) {
        figures->rows = solve_cutoffs(Design(figures->design), settings.cutoffs, assistant_search_limit, settings.gears);
    }
    result.note = result_note(result, settings);
    return result;
}
