// The tolerance page: the nominal ovals of a few notches with each end's cut-off and lead drawn as
// tinted bands (the 2.5 to 97.5 percentiles, the worst case as its dashed ends), the notching curve
// with each end's nominal cut-off line in its tinted band, and the shares of the spread of the
// cut-off imbalance as a bar chart.
#include <algorithm>
#include <cmath>

#include "platform/formatted.h"
#include "report/drawings.h"

namespace {

// Paints three panels from content.tolerance: the ovals and the notching curve side by side in the
// upper 62 per cent of the box, the bars of the shares under them. The two curve panels first scan
// their data for its limits, build Axes from these and place their points through px and py. Later
// paint covers earlier paint, so each tint goes down before the curve it belongs to. Colour, line
// width and dashing stay set on the shared canvas, so a helper that turns dashing on turns it off
// again.
constexpr double title_size = 8;
constexpr double small_size = 6;

// A colour mixed with white: the tint of its band.
Rgb tint(Rgb c, double share) { return {1 - share * (1 - c.r), 1 - share * (1 - c.g), 1 - share * (1 - c.b)}; }

void draw_ovals_with_bands(Canvas& canvas, const ToleranceSection& section, const locodata& design, Box box)
{
    canvas.colour(black);
    canvas.text("Oval diagrams with the bands of cut-off and lead", box.x, box.y + 8, title_size, Align::left,
                Weight::bold);
    // Starting from lap + pw keeps the lap lines and a full port width in the plot even when the
    // valve moves less. With lap 1, pw 1.5 and a farthest valve position of 2.8, the range is 2.8,
    // and 3.024 with the margin.
    double range = design.lap + design.pw;
    for (const ToleranceOval& oval : section.ovals)
        for (double v : oval.curve.valtrav)
            range = std::max(range, std::fabs(v));
    range *= 1.08;
    // The floor keeps the piston axis from shrinking to no length when ab is 0.
    const double ab = std::max(std::fabs(design.ab), 1e-9);
    // The area leaves 20 above for the title and 40 below for the axis words and the legend rows.
    const Axes axes{-ab * 1.05, ab * 1.05, -range, range, {box.x + 24, box.y + 20, box.w - 30, box.h - 60}};
    draw_axes(canvas, axes, tick_step(2.1 * ab, 6), tick_step(2 * range, 6), "piston position from mid-stroke",
              "valve from its mean");
    canvas.colour(red);
    canvas.width(0.5);
    canvas.dashed(true);
    for (double y : {design.lap, -design.lap})
        canvas.line(axes.area.x, axes.py(y), axes.area.x + axes.area.w, axes.py(y));
    canvas.dashed(false);
    for (std::size_t k = 0; k < section.ovals.size(); ++k) {
        const ToleranceOval& oval = section.ovals[k];
        const Rgb colour = curve_colour(k + 1);
        // The bands first, so that the curve is drawn over them.
        for (int end = 0; end < 2; ++end) {
            // An end gets its cut-off band only when both percentiles exist; without them its
            // worst-case ticks are left out too.
            if (const auto& cut = oval.cut[end]; cut && cut->low && cut->high) {
                // The side picks the lap line the band lies on: 1 puts it at +lap, -1 at -lap.
                const double y = axes.py(oval.cut_side[end] * design.lap);
                canvas.colour(tint(colour, 0.45));
                // The band is 5 high, centred on the lap line, and at least 0.6 wide so that a
                // spread of 0 still shows.
                canvas.fill_rectangle(axes.px(*cut->low), y - 2.5, std::max(axes.px(*cut->high) - axes.px(*cut->low), 0.6),
                                      5);
                canvas.colour(colour);
                canvas.width(0.4);
                canvas.dashed(true);
                // Each worst case is optional by itself, so one tick can appear without the other.
                for (const auto& worst : {cut->worst_low, cut->worst_high})
                    if (worst) canvas.line(axes.px(*worst), y - 4, axes.px(*worst), y + 4);
                canvas.dashed(false);
            }
            if (const auto& lead = oval.lead[end]; lead && lead->low && lead->high) {
                // End 0 has its lead at the left end of the stroke, end 1 at the right.
                const double x = axes.px(end == 0 ? -ab : ab), side = oval.lead_side[end];
                // Lead is counted beyond the lap, so the band runs over lap + lead on its side.
                // With lap 1, leads 0.1 to 0.2 and side -1 it spans -1.1 to -1.2; the order on the
                // page changes with the side, hence the min and fabs below.
                const double y0 = axes.py(side * (design.lap + *lead->low)), y1 = axes.py(side * (design.lap + *lead->high));
                canvas.colour(tint(colour, 0.45));
                canvas.fill_rectangle(x - 2.5, std::min(y0, y1), 5, std::max(std::fabs(y1 - y0), 0.6));
            }
        }
        std::vector<double> xs, ys;
        // Piston and valve positions pair up by sample index, so both tables must cover the same
        // revolution; the closed polyline joins the last sample to the first.
        for (std::size_t i = 0; i < revolution_samples; ++i) {
            xs.push_back(axes.px(oval.curve.pistrav[i]));
            ys.push_back(axes.py(oval.curve.valtrav[i]));
        }
        canvas.colour(colour);
        canvas.width(0.7);
        canvas.polyline(xs, ys, true);
        // The legend fills two columns row by row: the fourth oval, k = 3, goes to the right
        // column of the second row.
        const double lx = box.x + 24 + static_cast<double>(k % 2) * (box.w - 30) / 2;
        const double ly = box.y + box.h - 18 + static_cast<double>(k / 2) * 9;
        canvas.fill_rectangle(lx, ly - 4, 10, 4);
        canvas.colour(black);
        canvas.text(oval.curve.label, lx + 14, ly, small_size);
    }
}

void draw_notching_with_bands(Canvas& canvas, const ToleranceSection& section, Box box)
{
    canvas.colour(black);
    canvas.text("Notching curve: cut-off against slide angle, in its band", box.x, box.y + 8, title_size, Align::left,
                Weight::bold);
    // The limits start inverted, so the first value found replaces both. If no line has an angle,
    // x0 stays above x1 and only the title is drawn.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const ToleranceNotching& line : section.notching)
        for (std::size_t i = 0; i < line.slide_angles.size(); ++i) {
            x0 = std::min(x0, line.slide_angles[i]);
            x1 = std::max(x1, line.slide_angles[i]);
            // cutoffs is read with the index of slide_angles, so it must hold a mark for each
            // angle.
            const ToleranceMark& m = line.cutoffs[i];
            // The nominal value is wrapped in an optional so that all five values pass through the
            // same test; the worst cases widen the axis although they are not drawn here.
            for (const auto& v : {std::optional(m.nominal), m.low, m.high, m.worst_low, m.worst_high})
                if (v) {
                    y0 = std::min(y0, *v);
                    y1 = std::max(y1, *v);
                }
        }
    if (x0 > x1) return;
    // A single notch, or notches less than a degree apart, would give almost no width: one angle
    // of 20 becomes 19.5 to 20.5.
    if (x1 - x0 < 1) {
        x0 -= 0.5;
        x1 += 0.5;
    }
    // The limits go outward to whole tens within 0 to 100: cut-offs from 23.4 to 71.2 give 20 to
    // 80. If all are exactly 70 both limits are 70, and the upper one is moved to 80.
    y0 = std::max(0.0, std::floor(y0 / 10) * 10);
    y1 = std::min(100.0, std::ceil(y1 / 10) * 10);
    if (y1 <= y0) y1 = y0 + 10;
    const double pad = (x1 - x0) * 0.03;
    const Axes axes{x0 - pad, x1 + pad, y0, y1, {box.x + 24, box.y + 20, box.w - 30, box.h - 60}};
    draw_axes(canvas, axes, tick_step(x1 - x0 + 2 * pad, 8), tick_step(y1 - y0, 6), "slide angle, degrees",
              "cut-off, per cent of the stroke");
    for (const ToleranceNotching& line : section.notching) {
        const Rgb colour = curve_colour(line.colour);
        // The tinted band between the percentiles where both are found, in the order of the angles.
        std::vector<std::size_t> order(line.slide_angles.size());
        // Indices are sorted, not the angles, because the section is const and each angle must
        // keep its own mark.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return line.slide_angles[a] < line.slide_angles[b]; });
        std::vector<double> bx, by;
        for (std::size_t i : order)
            if (line.cutoffs[i].high) {
                bx.push_back(axes.px(line.slide_angles[i]));
                by.push_back(axes.py(*line.cutoffs[i].high));
            }
        // The lower edge is walked backwards so that the outline goes round the band without
        // crossing itself: highs at 10, 20, 30 degrees, then lows at 30, 20, 10.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (line.cutoffs[*it].low) {
                bx.push_back(axes.px(line.slide_angles[*it]));
                by.push_back(axes.py(*line.cutoffs[*it].low));
            }
        canvas.colour(tint(colour, 0.3));
        canvas.fill_polygon(bx, by);
        std::vector<double> xs, ys;
        for (std::size_t i : order) {
            xs.push_back(axes.px(line.slide_angles[i]));
            ys.push_back(axes.py(line.cutoffs[i].nominal));
        }
        canvas.colour(colour);
        canvas.width(0.7);
        canvas.dashed(line.dashed);
        canvas.polyline(xs, ys, false);
        canvas.dashed(false);
        // The dots show the notches themselves; between them the curve is only straight lines.
        for (std::size_t i : order)
            canvas.dot(axes.px(line.slide_angles[i]), axes.py(line.cutoffs[i].nominal), 1.2);
    }
    // The legend is one row: each entry moves lx on by its label's width plus 28.
    double lx = box.x + 24;
    const double ly = box.y + box.h - 18;
    for (const ToleranceNotching& line : section.notching) {
        canvas.colour(curve_colour(line.colour));
        canvas.width(0.7);
        canvas.dashed(line.dashed);
        canvas.line(lx, ly - 2, lx + 12, ly - 2);
        canvas.dashed(false);
        canvas.colour(black);
        canvas.text(line.label, lx + 15, ly, small_size);
        lx += 20 + canvas.text_width(line.label, small_size) + 8;
    }
    canvas.text("the tint: 2.5 to 97.5 % of the samples", box.x + 24, ly + 9, small_size);
}

// Expects the shares in descending order, since the first one sets the scale and only the first 12
// are drawn.
void draw_shares(Canvas& canvas, const ToleranceSection& section, Box box)
{
    canvas.colour(black);
    canvas.text(section.shares_caption, box.x, box.y + 8, title_size, Align::left, Weight::bold);
    if (section.shares.empty()) {
        canvas.text("no dimension moves it: the bands are all 0", box.x, box.y + 22, small_size);
        return;
    }
    const std::size_t bars = std::min<std::size_t>(section.shares.size(), 12);
    // Rows are 12 high at most and shrink to fit: 12 bars in a box 116 high get 8 each.
    const double label_w = 70, top = box.y + 16, row = std::min(12.0, (box.h - 20) / static_cast<double>(bars));
    // The longest bar takes the full width, with 60 kept free for its figure; the floor avoids
    // dividing by 0 when the first share is 0.
    const double largest = std::max(section.shares.front().second, 1e-9), width = box.w - label_w - 60;
    for (std::size_t i = 0; i < bars; ++i) {
        const double y = top + static_cast<double>(i) * row;
        canvas.colour(black);
        canvas.text(section.shares[i].first, box.x + label_w - 4, y + row * 0.7, small_size, Align::right);
        canvas.colour(curve_colour(1));
        // A tiny share still gets a sliver 0.5 wide, while its figure is placed by the true
        // length.
        canvas.fill_rectangle(box.x + label_w, y + 1, std::max(width * section.shares[i].second / largest, 0.5),
                              row - 2);
        canvas.colour(black);
        canvas.text(formatted("%.1f %%", section.shares[i].second),
                    box.x + label_w + width * section.shares[i].second / largest + 4, y + row * 0.7, small_size);
    }
}

}  // namespace

// content.tolerance must be set, as it is dereferenced unchecked. The upper panels share the width
// less a gap of 16: a box 516 wide gives two of 250.
void draw_tolerance(Canvas& canvas, const ReportContent& content, Box box)
{
    const ToleranceSection& section = *content.tolerance;
    const double half = (box.w - 16) / 2, upper = box.h * 0.62;
    draw_ovals_with_bands(canvas, section, content.design, {box.x, box.y, half, upper});
    draw_notching_with_bands(canvas, section, {box.x + half + 16, box.y, half, upper});
    draw_shares(canvas, section, {box.x, box.y + upper + 8, box.w, box.h - upper - 8});
}
