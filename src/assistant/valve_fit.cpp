// The measured marks fitted by Gauss-Newton steps of the tuner's least-squares step: the figures
// of the as-built gear against its variables by central differences, a step, until it settles.
#include "assistant/valve_fit.h"

#include <algorithm>
#include <cmath>

#include "analysis/revolution.h"
#include "assistant/constrained_step.h"
#include "assistant/sensitivity.h"
#include "kinematics/failure.h"
#include "locodata/records.h"

// Fits measured valve leads and port openings to a model of the gear, to tell a shifted valve from
// a misplaced dimension. Names become figures first; fit_measurements then solves the design's
// dead centres once and passes that mid position to each fit_one run. There, AsBuilt builds a
// trial design, evaluate turns it into figures, and the slopes of those figures give the next
// trial. The fits are then ranked, one is chosen, and the gear is analysed again with the valve
// put right. lead_difference_candidates can supply the dimensions to try.
std::optional<MeasuredFigure> measured_figure(const std::string& name)
{
    // The index is cast straight to the enum, so measured_names and MeasuredFigure must keep the
    // same order: "back_lead_backward" is found at 3 and becomes the enumerator of value 3.
    for (std::size_t k = 0; k < std::size(measured_names); ++k)
        if (name == measured_names[k]) return static_cast<MeasuredFigure>(k);
    return std::nullopt;
}

namespace {

const DimensionField* field_named(const std::string& name)
{
    for (const DimensionField& field : dimension_fields)
        if (name == field.name) return &field;
    // Null for an unknown name, which AsBuilt and fit_one read as no dimension to vary.
    return nullptr;
}

// Whatever is not listed here is taken from the backward analysis, so a new forward figure must be
// added.
bool forward_gear(MeasuredFigure f)
{
    return f == MeasuredFigure::front_lead_forward || f == MeasuredFigure::back_lead_forward ||
        f == MeasuredFigure::front_port_forward || f == MeasuredFigure::back_port_forward;
}

// The figure of one measurement from the analysis of its gear; none where it was not found.
std::optional<double> figure_of(const SlideAngleResult& r, MeasuredFigure f)
{
    if (!r.ok()) return std::nullopt;
    switch (f) {
    case MeasuredFigure::front_lead_forward:
    case MeasuredFigure::front_lead_backward: return r.front.steam.lead;
    case MeasuredFigure::back_lead_forward:
    case MeasuredFigure::back_lead_backward: return r.back.steam.lead;
    case MeasuredFigure::front_port_forward:
    case MeasuredFigure::front_port_backward:
        return r.front.steam.port_found ? std::optional(r.front.steam.port) : std::nullopt;
    case MeasuredFigure::back_port_forward:
    case MeasuredFigure::back_port_backward:
        return r.back.steam.port_found ? std::optional(r.back.steam.port) : std::nullopt;
    }
    return std::nullopt;
}

// The gear as built: `design` with `dimension` (none: no dimension) `deviation` longer and the valve
// `offset` from its design position. The valve's design position is the one the design's own dead
// centres fix: a deviated dimension moves the dead centres, not the valve on its spindle.
struct AsBuilt {
    // Held by reference: the design must outlive this object.
    const Design& design;
    double design_mid;  // the design's own mid position
    const DimensionField* field;

    Design at(double offset, double deviation) const
    {
        // With no dimension changed the dead centres stay where they were, so the offset needs no
        // correction.
        if (!field) return design.with_valve_offset(offset);
        locodata record = design.record();
        record.*field->member += deviation;
        const Design changed(record);
        FailuresAsValues values;
        // Example: design_mid 10, changed mid 10.2 and offset 0.1 give a corrected offset of 0.3,
        // and 10.2 - 0.3 is the same 9.9 as 10 - 0.1.
        const double mid = solve_dead_centres(changed).mean();
        // The reference every displacement is taken from stays design_mid - offset.
        return changed.with_valve_offset(offset + mid - design_mid);
    }
};

// The figures stand in the order of the measurements and are complete only when ok is true. A gear
// without a measurement keeps a default result.
struct Evaluation {
    bool ok = false;
    std::vector<double> figures;
    SlideAngleResult forward, backward;
};

Evaluation evaluate(const Design& built, double forward, double backward, const std::vector<Measurement>& ms)
{
    Evaluation e;
    bool any_forward = false, any_backward = false;
    // Finds which gears are needed, so that a gear nobody measured is neither analysed nor able to
    // fail the fit.
    for (const Measurement& m : ms)
        (forward_gear(m.figure) ? any_forward : any_backward) = true;
    if (any_forward) e.forward = analyse_slide_angle(built, forward);
    if (any_backward) e.backward = analyse_slide_angle(built, backward);
    for (const Measurement& m : ms) {
        const std::optional<double> f = figure_of(forward_gear(m.figure) ? e.forward : e.backward, m.figure);
        // One missing figure makes the whole evaluation unusable, because residuals and slopes are
        // matched to measurements by index.
        if (!f) return e;
        e.figures.push_back(*f);
    }
    e.ok = true;
    return e;
}

constexpr int max_iterations = 12;

FitCause fit_one(const Design& design, double design_mid, const std::string& dimension, double forward, double backward,
                 const std::vector<Measurement>& ms, double accuracy)
{
    FitCause cause;
    cause.dimension = dimension;
    const AsBuilt built{design, design_mid, dimension.empty() ? nullptr : field_named(dimension)};
    const std::size_t n = built.field ? 2 : 1;
    // Offset first, deviation second. Without a dimension n is 1, so the deviation stays 0 and its
    // zero step is never divided by.
    std::vector<double> x = {design.valve_offset(), 0.0};
    const double ab = std::fabs(design.record().ab);
    // The offset step scales with the gear: an ab of 500 gives 0.0005. The floor keeps the divisor
    // above zero when ab is 0.
    const double steps[2] = {1e-6 * std::fmax(ab, 1e-9),
                             built.field ? sensitivity_step(design.record().*built.field->member) : 0.0};
    // Turns a thrown gear failure into an evaluation that is not ok, so the loop has one test for
    // both kinds of failure.
    const auto figures_at = [&](double offset, double deviation) {
        try {
            return evaluate(built.at(offset, deviation), forward, backward, ms);
        } catch (const GearFailure&) {
            return Evaluation{};
        }
    };
    Evaluation now = figures_at(x[0], x[1]);
    for (int iteration = 0; iteration < max_iterations && now.ok; ++iteration) {
        std::vector<double> r(ms.size());
        for (std::size_t k = 0; k < ms.size(); ++k)
            r[k] = now.figures[k] - ms[k].value;
        Columns columns(n, std::vector<double>(ms.size()));
        bool differenced = true;
        for (std::size_t i = 0; i < n && differenced; ++i) {
            std::vector<double> up = x, down = x;
            up[i] += steps[i];
            down[i] -= steps[i];
            const Evaluation a = figures_at(up[0], up[1]), b = figures_at(down[0], down[1]);
            if (!a.ok || !b.ok) {
                differenced = false;
                break;
            }
            // Example: figures of 3.002 and 2.998 at a step of 0.001 either side give a slope of
            // 0.004 / 0.002 = 2.
            for (std::size_t k = 0; k < ms.size(); ++k)
                columns[i][k] = (a.figures[k] - b.figures[k]) / (2 * steps[i]);
        }
        // Without slopes the search stops, but the last working point is still reported as the
        // fit.
        if (!differenced) break;
        const std::optional<ConstrainedStep> step = constrained_step(r, columns, {}, {}, 1e-12);
        if (!step) break;
        std::vector<double> next = x;
        for (std::size_t i = 0; i < n; ++i)
            next[i] += step->x[i];
        // The new point is evaluated before it is taken, so x and now always describe the same
        // point.
        const Evaluation then = figures_at(next[0], next[1]);
        if (!then.ok) break;
        x = next;
        now = then;
        double size = 0;
        for (std::size_t i = 0; i < n; ++i)
            size = std::fmax(size, std::fabs(step->x[i]));
        if (size <= 1e-12 * std::fmax(ab, 1e-9)) break;
    }
    // Only working evaluations replace now, so this is reached only when the starting point could
    // not be evaluated.
    if (!now.ok) {
        cause.failed = true;
        cause.note = "the gear fails or an event is not found on the way";
        return cause;
    }
    cause.valve_offset = x[0];
    cause.deviation = n == 2 ? x[1] : 0;
    cause.predicted = now.figures;
    double sum = 0;
    for (std::size_t k = 0; k < ms.size(); ++k)
        sum += (now.figures[k] - ms[k].value) * (now.figures[k] - ms[k].value);
    // Needs at least one measurement, as their count is the divisor. Residuals of 0.3 and -0.4
    // give sqrt(0.25 / 2), about 0.354.
    cause.rms = std::sqrt(sum / static_cast<double>(ms.size()));
    cause.within = cause.rms <= accuracy;
    return cause;
}

}  // namespace

std::vector<std::string> lead_difference_candidates(const Design& design, double forward, double backward)
{
    const std::vector<SensitivityRow> rows = sensitivity(design, {forward, backward});
    std::vector<std::pair<double, std::string>> ranked;
    for (const SensitivityRow& f : rows) {
        // Angles are compared exactly, which relies on the table carrying the values passed in.
        if (f.slide_angle != forward) continue;
        if (std::find(std::begin(as_built_dimensions), std::end(as_built_dimensions), f.dimension) ==
            std::end(as_built_dimensions))
            continue;
        for (const SensitivityRow& b : rows) {
            if (b.slide_angle != backward || b.dimension != f.dimension) continue;
            double size = 0;
            for (EventFigure figure : {EventFigure::front_lead, EventFigure::back_lead}) {
                const std::optional<double> at_forward = f.of(figure), at_backward = b.of(figure);
                // An end lacking a figure in either gear adds nothing. Differences of 0.3 in front
                // and 0.4 at the back give a strength of 0.5.
                if (at_forward && at_backward) size += std::pow(*at_forward - *at_backward, 2);
            }
            // A dimension that moves both gears' leads equally cannot explain a difference between
            // them and is dropped.
            if (size > 0) ranked.emplace_back(std::sqrt(size), f.dimension);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (const auto& [size, name] : ranked)
        names.push_back(name);
    return names;
}

ValveFit fit_measurements(const Design& design, double forward, double backward,
                          const std::vector<Measurement>& measurements, const std::vector<std::string>& dimensions,
                          double accuracy)
{
    ValveFit fit;
    double design_mid = 0;
    {
        FailuresAsValues values;
        try {
            design_mid = solve_dead_centres(design).mean();
        } catch (const GearFailure&) {
            fit.offset_alone.failed = true;
            fit.offset_alone.note = "the gear fails at the dead centres";
            fit.chosen = fit.offset_alone;
            return fit;
        }
    }
    fit.offset_alone = fit_one(design, design_mid, "", forward, backward, measurements, accuracy);
    // Each candidate starts from the design's own offset, not from the previous result, so their
    // order does not affect the fits.
    for (const std::string& dimension : dimensions)
        fit.candidates.push_back(fit_one(design, design_mid, dimension, forward, backward, measurements, accuracy));
    std::stable_sort(fit.candidates.begin(), fit.candidates.end(), [](const FitCause& a, const FitCause& b) {
        // Failed fits go last explicitly: their rms is still 0 and would otherwise rank them
        // first.
        if (a.failed != b.failed) return !a.failed;
        return a.rms < b.rms;
    });

    // What the valve cannot change: each end's lead difference between the gears beyond the design's.
    const Evaluation as_designed = evaluate(design.with_valve_offset(0), forward, backward, measurements);
    const auto measured = [&](MeasuredFigure f) -> std::optional<double> {
        // If a figure was measured twice, the first value counts here, while the fit itself uses
        // both.
        for (const Measurement& m : measurements)
            if (m.figure == f) return m.value;
        return std::nullopt;
    };
    if (as_designed.ok) {
        const auto difference = [&](MeasuredFigure f, MeasuredFigure b, const auto& lead) -> std::optional<double> {
            const std::optional<double> mf = measured(f), mb = measured(b);
            // Requiring both measurements also ensures that both gears were analysed in
            // as_designed.
            if (!mf || !mb) return std::nullopt;
            // Example: measured leads of 3.5 and 2.5 against design leads of 3.0 and 2.8 leave 1.0
            // - 0.2 = 0.8.
            return (*mf - *mb) - (lead(as_designed.forward) - lead(as_designed.backward));
        };
        fit.front_remaining = difference(MeasuredFigure::front_lead_forward, MeasuredFigure::front_lead_backward,
                                         [](const SlideAngleResult& r) { return r.front.steam.lead; });
        fit.back_remaining = difference(MeasuredFigure::back_lead_forward, MeasuredFigure::back_lead_backward,
                                        [](const SlideAngleResult& r) { return r.back.steam.lead; });
    }

    fit.chosen = fit.offset_alone;
    // An offset within the accuracy wins even over a closer candidate: at accuracy 0.1, an offset
    // rms of 0.08 is kept against a candidate's 0.01.
    if (!fit.offset_alone.within && !fit.candidates.empty() && !fit.candidates.front().failed &&
        (fit.offset_alone.failed || fit.candidates.front().rms < fit.offset_alone.rms))
        fit.chosen = fit.candidates.front();
    fit.explained = !fit.chosen.failed && fit.chosen.within;
    if (!fit.chosen.failed) {
        const AsBuilt built{design, design_mid,
                            fit.chosen.dimension.empty() ? nullptr : field_named(fit.chosen.dimension)};
        try {
            // Moving the valve by minus the fitted offset brings it to 0, while the deviation
            // stays in the gear.
            const Design after = built.at(0, fit.chosen.deviation);
            fit.forward_after = analyse_slide_angle(after, forward);
            fit.backward_after = analyse_slide_angle(after, backward);
        } catch (const GearFailure& failure) {
            // A throw from either analysis marks both results failed, even if the forward one had
            // succeeded.
            fit.forward_after.failure = AnalysisFailure{failure.reason(), failure.crank(), true};
            fit.backward_after.failure = fit.forward_after.failure;
        }
    }
    return fit;
}
