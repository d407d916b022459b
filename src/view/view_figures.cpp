// The figures the live view shows for a design at a slide angle: the event row, the poses of one
// revolution with the extent the gear drawing keeps while the crank turns, and the angle checks;
// and, off the key path, the cut-off imbalance at the report's target cut-offs and the tolerance
// band of the row.
#include <algorithm>

#include "analysis/clearance.h"
#include "analysis/cutoff_solve.h"
#include "analysis/full_gear.h"
#include "assistant/tolerance.h"
#include "cli/analysis_tables.h"
#include "cli/report_sections.h"
#include "platform/formatted.h"
#include "view/view_frame.h"

namespace {

constexpr double cutoff_limit = 30;  // degrees either side of mid gear, as the report searches

}  // namespace

namespace {

// The slide angles of the clearance sweep: from full backward to full forward gear by a degree.
std::vector<double> full_gear_sweep(const Design& design)
{
    const FullGear& gear = full_gear_kept(design);
    return sweep_slide_angles(gear.backward, gear.forward, 1);
}

}  // namespace

ViewFigures view_figures(const Design& design, double slide_angle, const EngineData* engine)
{
    ViewFigures figures;
    figures.row = analyse_slide_angle(design, slide_angle);
    figures.poses = revolution_poses(design, slide_angle);
    figures.checks = angle_checks(design.record(), design.lead());
    for (const GearPose& pose : figures.poses.poses) {
        const GearExtent e = gear_extent(pose, design.record());
        if (!figures.extent) {
            figures.extent = e;
            continue;
        }
        GearExtent& all = *figures.extent;
        all.min_x = std::min(all.min_x, e.min_x);
        all.max_x = std::max(all.max_x, e.max_x);
        all.min_y = std::min(all.min_y, e.min_y);
        all.max_y = std::max(all.max_y, e.max_y);
    }
    if (engine && !figures.poses.poses.empty()) {
        const std::vector<double> angles = full_gear_sweep(design);
        const EngineLayout layout = engine_layout(*engine, design.record());
        const Clearances found = clearances(design, layout, angles);
        figures.engine = std::make_shared<const EngineScene>(
            engine_scene(design, layout, angles, figures.poses.poses.front(), found.nearest()));
        const GearExtent e = scene_extent(*figures.engine);
        GearExtent& all = *figures.extent;
        all.min_x = std::min(all.min_x, e.min_x);
        all.max_x = std::max(all.max_x, e.max_x);
        all.min_y = std::min(all.min_y, e.min_y);
        all.max_y = std::max(all.max_y, e.max_y);
    }
    if (!figures.extent) {
        // No pose to measure: the room the gear would take, from its dimensions, so that the
        // ghost's gear keeps about the size it has beside a gear that works.
        const locodata& d = design.record();
        figures.extent = GearExtent{std::min(-d.ab, d.cd - d.mn - d.pn - d.lap - d.pw) - d.ab / 4, d.cb + d.ab * 1.25,
                                    -d.ab * 1.25, std::max(d.aq, d.at) + d.ab};
    }
    return figures;
}

std::vector<std::string> view_balance(const Design& design)
{
    const std::vector<CutoffRow> rows = solve_cutoffs(design, default_cutoff_targets, cutoff_limit);
    std::vector<std::string> words;
    cutoff_imbalances(rows, words);
    // A target whose cut-offs were not both found has no balance to judge: it is named, so that an
    // empty list ("none") never stands for a gear that could not be measured.
    for (const Gear gear : {Gear::forward, Gear::backward}) {
        std::string targets;
        for (const CutoffRow& row : rows)
            if (row.gear == gear && !row.imbalance)
                targets += (targets.empty() ? "" : ", ") + formatted("%g", row.target);
        if (!targets.empty())
            words.push_back("not measured, cut-off not reached: " + targets + " % " + gear_name(gear));
    }
    return words;
}

ViewBand view_band(const Design& design, double w)
{
    const locodata& record = design.record();
    ViewBand view;
    view.band = default_tolerance_share * std::fabs(record.ab);
    ToleranceRequest request;
    for (const DimensionField& field : toleranced_dimensions(record))
        request.sources.push_back({field.name, false, field.member, view.band});
    request.angles = {w};
    const ToleranceResult result = tolerance_bands(design, request);
    view.lines.push_back(formatted("every dimension +-%g, ", view.band) + grouped(result.samples) +
                         " samples, 2.5 to 97.5 %");
    if (result.samples_failed > 0) view.lines.push_back(samples_line(result));
    for (const std::string& missing : result.missing_notches)
        view.lines.push_back(missing);
    for (const ToleranceBand& b : result.bands) {
        if (!b.p2_5 || !b.p97_5) continue;
        view.range[b.figure] = std::pair{*b.p2_5, *b.p97_5};
        view.lines.push_back(formatted("%s %.6f to %.6f", tolerance_figure_names[b.figure], *b.p2_5, *b.p97_5));
        if (b.figure == imbalance_figure)
            if (const std::string words = largest_contributions(result, b); !words.empty()) view.lines.push_back(words);
    }
    return view;
}
