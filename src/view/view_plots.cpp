// The oval diagram of the current slide angle and the valve travel against crank angle, drawn by
// the report's plots at a scale that makes their text legible in the window, with the ghost's
// curve dashed in grey under the design's and a red mark at the crank step on both.
#include <algorithm>

#include "cli/analysis_tables.h"
#include "view/view_parts.h"

namespace {

constexpr std::size_t design_colour = 1;  // of the report's palette: blue
constexpr std::size_t ghost_colour = 8;  // grey

// The design's curve, and under it the ghost's in grey: both solid, as a dashed curve of 361
// points costs the frame more than all the rest of a diagram.
void add_curve(ReportContent& content, const ViewFigures& figures, std::size_t colour)
{
    const SlideAngleResult& row = figures.row;
    if (row.ok())
        content.curves.push_back(
            {row.slide_angle, row.forwards, row.revolution.pistrav, row.revolution.valtrav, "", false, colour});
}

// The report's plots work in points; here a point is `k` window pixels.
struct Scaled {
    double k;
    Box box;
};
Scaled scaled(const Box& box, double text)
{
    const double k = 0.14 * text;  // tick labels of 5.5 points come out at 0.77 of the panels' text
    return {k, {box.x / k, box.y / k, box.w / k, box.h / k}};
}

}  // namespace

std::string view_slide_angle_text(const SlideAngleResult& row) { return slide_angle_texts({row}, 3).front(); }

void draw_view_plots(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures,
                     const ViewFigures* ghost, std::vector<PlacedText>& texts)
{
    ReportContent content;
    content.design = frame.design.record();
    if (ghost && frame.ghost) add_curve(content, *ghost, ghost_colour);
    add_curve(content, figures, design_colour);
    // The ghost's lap, where it differs, in grey beside the design's in red.
    const bool ghost_lap_differs = ghost && frame.ghost && frame.ghost->record().lap != content.design.lap;
    const double ghost_lap = frame.ghost ? frame.ghost->record().lap : 0;
    const std::size_t step = static_cast<std::size_t>(std::clamp(frame.crank_step, 0, 360));

    cairo_t* cr = canvas.context();
    for (const bool ovals : {true, false}) {
        const Scaled at = scaled(ovals ? layout.ovals : layout.travel, layout.text);
        cairo_save(cr);
        cairo_scale(cr, at.k, at.k);
        Canvas plot(cr, canvas.fonts());
        plot.simplify(0.25 / at.k);  // a quarter of a pixel
        Axes axes{};
        // The headings in the panels' size; the report's own are left out.
        if (ovals) {
            draw_ovals(plot, content, at.box, "");
            axes = oval_axes(content, at.box);
        } else {
            draw_valve_travel(plot, content, at.box, "");
            axes = travel_axes(content, at.box);
        }
        if (ghost_lap_differs) {
            plot.colour(grey);
            plot.width(0.5);
            plot.dashed(true);
            for (const double y : {ghost_lap, -ghost_lap})
                plot.line(axes.area.x, axes.py(y), axes.area.x + axes.area.w, axes.py(y));
            plot.dashed(false);
            // Under its line at the right, where the design's "lap" stands above its own; the
            // valve travel, lower, has the line alone.
            if (ovals)
                plot.text("lap of the ghost", axes.area.x + axes.area.w - 2, axes.py(ghost_lap) + 6, 5.5, Align::right);
        }
        const SlideAngleResult& row = figures.row;
        if (row.ok()) {
            const double x = ovals ? row.revolution.pistrav[step] : static_cast<double>(step);
            const double y = row.revolution.valtrav[step];
            plot.colour(red);
            if (!ovals) {
                plot.width(0.5);
                plot.line(axes.px(x), axes.area.y, axes.px(x), axes.area.y + axes.area.h);
            }
            plot.dot(axes.px(x), axes.py(y), 2.2);
        } else {
            plot.colour(red);
            plot.text("no curve: the gear fails", axes.area.x + 4, axes.area.y + axes.area.h / 2, 7);
        }
        cairo_restore(cr);
        const Box& box = ovals ? layout.ovals : layout.travel;
        canvas.colour(black);
        canvas.text(ovals ? "Oval diagram, both ends" : "Valve travel", box.x, box.y + layout.text, layout.text,
                    Align::left, Weight::bold);
        for (PlacedText t : plot.texts()) {
            t.x *= at.k;
            t.y *= at.k;
            t.size *= at.k;
            texts.push_back(t);
        }
    }
}
