// The sensitivity table: each solver dimension stepped up and down by a small amount, one
// revolution at the slide angle for each step, and the events differenced.
#include "assistant/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "assistant/dimensions.h"
#include "platform/formatted.h"

namespace {

using Figures = std::array<std::optional<double>, event_figure_count>;

// The figures of one slide angle on one design, or the failure that stopped the revolution.
struct Sample {
    Figures figures{};
    std::optional<std::string> failure;
};

// A failed revolution returns with its reason and every figure empty, so later code can test the
// figures alone without meeting stale numbers.
Sample sample(const Design& design, double w)
{
    const SlideAngleResult result = analyse_slide_angle(design, w);
    Sample s;
    if (result.failure) {
        s.failure = result.failure->text();
        return s;
    }
    // Fills three consecutive slots from `first` in the order lead, port, cut-off. The offsets 0
    // and 3 passed below must match the order of EventFigure, because rows are later read by
    // casting that enum to an index.
    const auto end = [](const EndEvents& e, Figures& f, std::size_t first) {
        f[first] = e.lead;
        if (e.port_found) f[first + 1] = e.port;
        if (e.cut_found) f[first + 2] = e.cut;
    };
    end(result.front.steam, s.figures, 0);
    end(result.back.steam, s.figures, 3);
    // The imbalance needs both cut-offs: 75 at the front and 73 at the back give 2, and with
    // either one missing it stays empty.
    if (s.figures[2] && s.figures[5])
        s.figures[6] = *s.figures[2] - *s.figures[5];
    return s;
}

SensitivityRow difference(const locodata& design, const DimensionField& field, double w, const Sample& centre)
{
    SensitivityRow row;
    row.slide_angle = w;
    row.dimension = field.name;
    row.value = design.*field.member;
    row.step = sensitivity_step(row.value);
    // Without figures at the design itself the row stops here, before either step is solved.
    if (centre.failure) {
        row.fails = true;
        row.note = "fails: " + *centre.failure;
        return row;
    }
    locodata up = design, down = design;
    up.*field.member = row.value + row.step;
    down.*field.member = row.value - row.step;
    const Sample plus = sample(Design(up), w), minus = sample(Design(down), w);
    if (plus.failure && minus.failure) {
        row.fails = true;
        row.note = formatted("fails: the gear fails at %s=%.8g (%s) and at %s=%.8g", field.name, up.*field.member,
                             plus.failure->c_str(), field.name, down.*field.member);
        return row;
    }

    std::string missing;   // figures found at the design but not at a step
    // With a value of 40 the step is 0.004, so a central difference divides by 0.008, the whole
    // distance between the two solves.
    for (std::size_t i = 0; i < event_figure_count; ++i) {
        const std::optional<double> p = plus.figures[i], m = minus.figures[i], c = centre.figures[i];
        if (p && m) {
            row.change[i] = (*p - *m) / (2 * row.step);
            continue;
        }
        // Only one step has the figure, so the design's own value stands in for the other and the
        // divisor is a single step. If the design lacks it too, the change stays empty.
        if (p && c)
            row.change[i] = (*p - *c) / row.step;
        else if (m && c)
            row.change[i] = (*c - *m) / row.step;
        if (row.change[i])
            row.one_sided = true;
        // Only figures lost while both steps assemble are listed; a failed step is explained by
        // its own note below.
        if (c && !plus.failure && !minus.failure)
            missing += (missing.empty() ? "" : ", ") + std::string(figure_name(static_cast<EventFigure>(i)));
    }
    // At most one step can have failed here, since a double failure has already returned.
    if (plus.failure || minus.failure) {
        const bool up_fails = plus.failure.has_value();
        row.note = formatted("one-sided: the gear fails at %s=%.8g (%s)", field.name,
                             (up_fails ? up : down).*field.member, (up_fails ? plus : minus).failure->c_str());
    } else if (!missing.empty()) {
        row.note = "not found at a step: " + missing;
    }
    return row;
}

// Ranks rows of one slide angle by the size of their change of the imbalance, largest first, rows
// without one last, keeping the order of equals.
void rank(std::vector<SensitivityRow>::iterator from, std::vector<SensitivityRow>::iterator to)
{
    // When b has no imbalance, a goes first only if it has one. Two rows without one therefore
    // compare equal, which std::stable_sort needs for a consistent order.
    std::stable_sort(from, to, [](const SensitivityRow& a, const SensitivityRow& b) {
        const std::optional<double> p = a.of(EventFigure::imbalance), q = b.of(EventFigure::imbalance);
        if (!q) return p.has_value();
        return p && std::fabs(*p) > std::fabs(*q);
    });
}

}  // namespace

const char* figure_name(EventFigure figure)
{
    switch (figure) {
    case EventFigure::front_lead: return "front_lead";
    case EventFigure::front_port: return "front_port";
    case EventFigure::front_cutoff: return "front_cutoff";
    case EventFigure::back_lead: return "back_lead";
    case EventFigure::back_port: return "back_port";
    case EventFigure::back_cutoff: return "back_cutoff";
    case EventFigure::imbalance: return "imbalance";
    }
    return "";
}

// The floor of 1 keeps the step above zero for a dimension of 0, as the differences divide by it:
// 0.25 steps by 0.0001, 40 by 0.004.
double sensitivity_step(double value) { return 1e-4 * std::fmax(std::fabs(value), 1); }

std::vector<SensitivityRow> sensitivity(const Design& of, const std::vector<double>& angles)
{
    const locodata& design = of.record();
    std::vector<SensitivityRow> rows;
    for (double w : angles) {
        // The design is solved once per angle, and every dimension's row shares the result.
        const Sample centre = sample(of, w);
        std::vector<SensitivityRow> at_angle;
        for (const DimensionField& field : solver_dimensions(design))
            at_angle.push_back(difference(design, field, w, centre));
        rank(at_angle.begin(), at_angle.end());
        rows.insert(rows.end(), at_angle.begin(), at_angle.end());
    }
    return rows;
}

std::vector<SensitivityRow> per_percent(std::vector<SensitivityRow> rows)
{
    for (SensitivityRow& row : rows) {
        // The magnitude of the value is used, so the sign still means the effect of increasing the
        // dimension: 0.5 per unit at -20 becomes 0.1 per cent-step.
        for (std::optional<double>& change : row.change)
            if (change) change = row.value == 0 ? std::nullopt : std::optional(*change * std::fabs(row.value) / 100);
        if (row.value == 0 && !row.fails) row.note += (row.note.empty() ? "" : "; ") + std::string(no_per_cent);
    }
    // Each slide angle's rows stand together, in the order the angles were given.
    for (auto from = rows.begin(); from != rows.end();) {
        // Scaling can reverse the order, so each run is ranked again: 0.5 per unit at 2 gives
        // 0.01, while 0.1 at 50 gives 0.05. Exact comparison works because the rows of one angle
        // hold copies of the same number.
        auto to = std::find_if(from, rows.end(), [&](const SensitivityRow& r) { return r.slide_angle != from->slide_angle; });
        rank(from, to);
        from = to;
    }
    return rows;
}

std::vector<CutoffAngle> cutoff_angles(const Design& design, const std::vector<double>& targets)
{
    std::vector<CutoffAngle> angles;
    // A target without a mean angle still gets its entry, with the angle empty and the search's
    // note beside it.
    for (const CutoffRow& row : solve_cutoffs(design, targets, assistant_search_limit, {Gear::forward, Gear::backward},
                                              CutoffSearch::mean_only))
        angles.push_back({row.target, row.gear, row.mean_angle, row.note});
    return angles;
}
