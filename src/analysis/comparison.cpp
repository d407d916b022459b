// Two designs analysed side by side, and what B does to A in words.
#include "analysis/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/imbalance.h"
#include "locodata/records.h"
#include "platform/formatted.h"

namespace {

// A figure as the summary prints it, to one decimal, read back: the summary's comparisons are of
// the figures it shows.
double as_printed(double value) { return std::strtod(formatted("%.1f", value).c_str(), nullptr); }

// "25 %", "25-50 %".
std::string targets_text(double first, double last)
{
    // The ends are equal for a run of one target, which then prints as a single figure.
    return first == last ? formatted("%g %%", first) : formatted("%g-%g %%", first, last);
}

// What B does at one target: nothing the report would mark, a smaller or a larger imbalance, or
// the mean angle found for one design only.
enum class Verdict { same, better, worse, lost, gained };

// The cut-off imbalances of one gear: runs of neighbouring targets that B makes better or worse,
// each with the largest imbalance of A and of B over the run.
std::vector<std::string> imbalance_clauses(const std::vector<CutoffRow>& a, const std::vector<CutoffRow>& b, Gear gear)
{
    // Walks the rows of both designs in step, extends the open run while the verdict stays the
    // same, and turns a run into words when the verdict changes or the rows end.
    std::vector<std::string> clauses;
    struct Run {
        Verdict verdict = Verdict::same;
        double first = 0, last = 0, worst_a = 0, worst_b = 0;
    };
    std::optional<Run> run;
    // Nothing is written before the first run or for a run of `same`, which only keeps its
    // neighbours apart. The run is not reset here; the caller replaces it.
    auto close = [&] {
        if (!run || run->verdict == Verdict::same) return;
        const std::string where = targets_text(run->first, run->last) + " " + gear_name(gear);
        if (run->verdict == Verdict::lost) {
            clauses.push_back("finds no slide angle for a mean cut-off of " + where);
            return;
        }
        if (run->verdict == Verdict::gained) {
            clauses.push_back("finds a slide angle for a mean cut-off of " + where + " where A finds none");
            return;
        }
        // The worst figures of A and B may come from different targets of the run. From 8.0 to 4.0
        // is "halves", from 8.0 to 4.1 "lowers".
        const char* verb = run->verdict == Verdict::worse ? "raises"
            : run->worst_b <= run->worst_a / 2            ? "halves"
                                                          : "lowers";
        clauses.push_back(formatted("%s the cut-off imbalance at %s (%.1f -> %.1f %%)", verb, where.c_str(),
                                    run->worst_a, run->worst_b));
    };
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        // A row of the other gear is passed over without closing the run, so it does not split
        // one.
        if (a[k].gear != gear || b[k].gear != gear) continue;
        Verdict verdict = Verdict::same;
        double size_a = 0, size_b = 0;
        if (a[k].imbalance && b[k].imbalance) {
            // The sign is dropped, so an imbalance that only changes ends counts as unchanged.
            // Rounding first makes 5.04 and 4.96 equal, both printing as 5.0.
            size_a = as_printed(std::fabs(*a[k].imbalance));
            size_b = as_printed(std::fabs(*b[k].imbalance));
            if (size_a != size_b && std::max(size_a, size_b) > cutoff_imbalance_limit)
                verdict = size_b < size_a ? Verdict::better : Verdict::worse;
        } else if (a[k].imbalance || b[k].imbalance) {
            // The sizes stay 0 here, as these two verdicts are worded without figures. Where
            // neither design has an imbalance the verdict stays `same`.
            verdict = a[k].imbalance ? Verdict::lost : Verdict::gained;
        }
        // Targets of 25 and 50 that are both better, with A at 6.0 and 8.0 and B at 3.0 and 5.0,
        // merge into "lowers the cut-off imbalance at 25-50 %", with 8.0 -> 5.0.
        if (run && run->verdict == verdict) {
            run->last = a[k].target;
            run->worst_a = std::max(run->worst_a, size_a);
            run->worst_b = std::max(run->worst_b, size_b);
        } else {
            close();
            run = Run{verdict, a[k].target, a[k].target, size_a, size_b};
        }
    }
    // The last run has no following row to close it.
    close();
    return clauses;
}

// The largest change of a lead from A to B at the same slide angle, as a share of the larger of
// the two; only changes beyond the report's lead limit count.
std::optional<double> lead_change(const DesignFigures& a, const DesignFigures& b)
{
    std::optional<double> largest;
    for (std::size_t k = 0; k < a.events.size() && k < b.events.size(); ++k) {
        if (!a.events[k].ok() || !b.events[k].ok()) continue;
        for (const auto& [lead_a, lead_b] : {std::pair{a.events[k].front.steam.lead, b.events[k].front.steam.lead},
                                             std::pair{a.events[k].back.steam.lead, b.events[k].back.steam.lead}}) {
            // A lead going from 3 to 4 gives a share of 1/4. Leads of opposite sign can give more
            // than 1: from -3 to 3 is 2, printed as 200 %. Two zero leads would divide by zero,
            // hence the test.
            const double larger = std::max(std::fabs(lead_a), std::fabs(lead_b));
            const double share = larger > 0 ? std::fabs(lead_b - lead_a) / larger : 0;
            if (share > lead_imbalance_limit && (!largest || share > *largest)) largest = share;
        }
    }
    return largest;
}

// The first failure of B's sweeps at a slide angle where A's sweep works.
const SlideAngleResult* new_failure(const DesignFigures& a, const DesignFigures& b)
{
    for (std::size_t k = 0; k < a.events.size() && k < b.events.size(); ++k)
        if (a.events[k].ok() && !b.events[k].ok()) return &b.events[k];
    // A result that is not null points into b.events, so it holds only as long as `b` does.
    return nullptr;
}

bool same_record(const locodata& a, const locodata& b)
{
    // The slide is compared apart from the table of dimension fields, as compare_designs also does
    // when it lists the differences.
    if (a.slide != b.slide) return false;
    for (const DimensionField& field : dimension_fields)
        if (!(a.*field.member == b.*field.member)) return false;
    return true;
}

// Gathers clauses and joins them with semicolons into one sentence. Each clause brings its own
// subject "B", apart from the leads, which share the first clause with "and".
std::string summary_of(const Comparison& c, bool same_dimensions)
{
    if (same_dimensions) return "No differences: A and B have the same dimensions and the same figures.";
    std::vector<std::string> clauses;
    // none_of is true for an empty list, so the emptiness test keeps front() below from being
    // reached without events.
    const bool b_never_works = !c.b.events.empty() &&
        std::none_of(c.b.events.begin(), c.b.events.end(), [](const SlideAngleResult& r) { return r.ok(); });
    if (b_never_works) {
        clauses.push_back("B cannot be swept at any slide angle: " + c.b.events.front().failure->text());
    } else {
        std::vector<std::string> imbalance;
        for (Gear gear : {Gear::forward, Gear::backward})
            for (const std::string& clause : imbalance_clauses(c.a.cutoffs, c.b.cutoffs, gear))
                imbalance.push_back(clause);
        const std::optional<double> lead = lead_change(c.a, c.b);
        const std::string leads =
            lead ? formatted("changes the leads by up to %.0f %%", 100 * *lead) : std::string("keeps the leads");
        if (imbalance.empty()) {
            clauses.push_back(
                formatted("B changes no cut-off imbalance beyond %g %% of the stroke and ", cutoff_imbalance_limit) +
                leads);
        } else {
            clauses.push_back("B " + imbalance.front() + " and " + leads);
            for (std::size_t k = 1; k < imbalance.size(); ++k)
                clauses.push_back("B " + imbalance[k]);
        }
        if (const SlideAngleResult* failed = new_failure(c.a, c.b))
            clauses.push_back(formatted("B fails at slide angle %.3f (", failed->slide_angle) +
                              failed->failure->text() + ")");
    }
    // Checks are paired by position, which relies on design_figures appending its groups in the
    // same order for both designs. This runs even where B cannot be swept at all.
    for (std::size_t k = 0; k < c.a.checks.size() && k < c.b.checks.size(); ++k)
        if (c.a.checks[k].passes != c.b.checks[k].passes)
            clauses.push_back(std::string("B ") + (c.b.checks[k].passes ? "passes" : "fails") + " the " +
                              c.b.checks[k].name + " check");
    std::string sentence;
    for (const std::string& clause : clauses)
        sentence += (sentence.empty() ? "" : "; ") + clause;
    return sentence + ".";
}

}  // namespace

bool DesignFigures::gear_failed() const
{
    // Either source is enough: a failed event sweep at one slide angle, or a cut-off row that met
    // a gear failure while being solved.
    return std::any_of(events.begin(), events.end(), [](const SlideAngleResult& r) { return !r.ok(); }) ||
        std::any_of(cutoffs.begin(), cutoffs.end(), [](const CutoffRow& row) { return row.gear_failed; });
}

DesignFigures design_figures(const Design& design, const std::vector<double>& angles,
                             const std::vector<double>& targets, double limit)
{
    // The lead is found first because the 75 % slide angle and the angle checks both take it. The
    // order in which checks are appended matters to summary_of, which matches them by index.
    DesignFigures figures;
    figures.record = design.record();
    const locodata& d = design.record();
    figures.mid_gear = design.mid_gear();
    figures.lead = lever_lead(d);
    figures.cutoff_75_slide_angle = cutoff_slide_angle(d, figures.lead);
    figures.checks = angle_checks(d, figures.lead);
    // The slide angles of 75 % mean cut-off as the cut-off solve measures them, as design checks them.
    const std::vector<CutoffRow> full_gears = measured_cutoff_angles(design);
    const std::vector<AngleCheck> measured = measured_cutoff_checks(full_gears);
    figures.checks.insert(figures.checks.end(), measured.begin(), measured.end());
    figures.checks.push_back(assembly_check(design, full_gears));
    // One result is kept for each angle, failed ones included, so index k stands for the same
    // slide angle in both designs of a comparison.
    for (double w : angles)
        figures.events.push_back(analyse_slide_angle(design, w));
    figures.cutoffs = solve_cutoffs(design, targets, limit);
    return figures;
}

Comparison compare_designs(const Design& a, const Design& b, const std::vector<double>& angles,
                           const std::vector<double>& targets, double limit)
{
    Comparison c;
    // Both designs get the same angles, targets and limit, since the summary compares their rows
    // index by index.
    c.a = design_figures(a, angles, targets, limit);
    c.b = design_figures(b, angles, targets, limit);
    const locodata &ra = a.record(), &rb = b.record();
    if (ra.slide != rb.slide) c.dimensions.push_back({"slide", double(ra.slide), double(rb.slide)});
    for (const DimensionField& field : dimension_fields)
        if (!(ra.*field.member == rb.*field.member))
            c.dimensions.push_back({field.name, ra.*field.member, rb.*field.member});
    // The summary reads the figures of both designs, so it comes after they are filled.
    c.summary = summary_of(c, same_record(ra, rb));
    return c;
}
