// The oval diagrams (valve displacement against piston position) and valve travel against crank
// angle for every slide angle that could be swept, on axes in the design's units, with the lap and
// port-width lines, and the legend that names each curve's slide angle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/formatted.h"
#include "report/drawings.h"

namespace {

constexpr double tick_size = 5.5;   // points, tick labels
constexpr double label_size = 6.5;  // points, axis labels

}  // namespace

// 1, 2 or 5 times a power of ten, giving about `count` steps over `span`.
double tick_step(double span, int count)
{
    // The span must be positive, as its logarithm is taken below. The result is raw rounded up to
    // a round number, so the steps come out at or below count: a span of 8 in 4 steps gives raw 2
    // and step 2, while a span of 16 gives raw 4 and step 5.
    const double raw = span / count;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0})
        if (step * power >= raw) return step * power;
    // Reached when raw lies above 5 times its power of ten: 7 gives 10.
    return 10 * power;
}

std::string tick_text(double value, double step)
{
    // Adding steps up from a negative start can leave a tiny remainder at zero, which would print
    // as "-0".
    if (std::fabs(value) < step * 1e-6) value = 0;
    // Just enough decimals to tell neighbouring ticks apart: step 0.5 gives 1, step 0.02 gives 2.
    // The 1e-9 stops rounding noise in the logarithm from adding a decimal when the step is an
    // exact power of ten.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return formatted("%.*f", decimals, value);
}

// The frame, ticks and their labels on both axes, and the axis labels.
void draw_axes(Canvas& canvas, const Axes& axes, double x_step, double y_step, const std::string& x_label,
               const std::string& y_label)
{
    canvas.colour(black);
    canvas.width(0.5);
    canvas.rectangle(axes.area.x, axes.area.y, axes.area.w, axes.area.h);
    canvas.width(0.3);
    // Ticks fall on multiples of the step, not on the axis ends: from -4.2 with step 2 the first
    // is at -4. The small tolerances at both ends keep a tick that lies on the limit, such as 360
    // degrees, when rounding puts it slightly outside.
    for (double x = std::ceil(axes.x0 / x_step - 1e-9) * x_step; x <= axes.x1 + x_step * 1e-9; x += x_step) {
        // The colour is set twice for each tick because the grid line is grey while the mark and
        // its label are black.
        canvas.colour(Rgb{0.88, 0.88, 0.88});
        canvas.line(axes.px(x), axes.area.y, axes.px(x), axes.area.y + axes.area.h);
        canvas.colour(black);
        canvas.line(axes.px(x), axes.area.y + axes.area.h, axes.px(x), axes.area.y + axes.area.h + 2);
        canvas.text(tick_text(x, x_step), axes.px(x), axes.area.y + axes.area.h + 8, tick_size, Align::centre);
    }
    for (double y = std::ceil(axes.y0 / y_step - 1e-9) * y_step; y <= axes.y1 + y_step * 1e-9; y += y_step) {
        canvas.colour(Rgb{0.88, 0.88, 0.88});
        canvas.line(axes.area.x, axes.py(y), axes.area.x + axes.area.w, axes.py(y));
        canvas.colour(black);
        canvas.line(axes.area.x - 2, axes.py(y), axes.area.x, axes.py(y));
        canvas.text(tick_text(y, y_step), axes.area.x - 3, axes.py(y) + 2, tick_size, Align::right);
    }
    canvas.text(x_label, axes.area.x + axes.area.w / 2, axes.area.y + axes.area.h + 16, label_size, Align::centre);
    // The y label stands above the axis rather than turned on its side, so it reads like the rest.
    canvas.text(y_label, axes.area.x, axes.area.y - 4, label_size);
}

namespace {

// Horizontal lines at +-level across the plot, labelled at the right end.
void level_lines(Canvas& canvas, const Axes& axes, double level, const std::string& label, Rgb colour)
{
    canvas.colour(colour);
    canvas.width(0.5);
    canvas.dashed(true);
    for (double y : {level, -level})
        canvas.line(axes.area.x, axes.py(y), axes.area.x + axes.area.w, axes.py(y));
    // Dashing stays set on the canvas until it is changed, so it is switched off here for whatever
    // is stroked next.
    canvas.dashed(false);
    // Only the upper line of the pair carries the label, just above it.
    canvas.text(label, axes.area.x + axes.area.w - 2, axes.py(level) - 1.5, tick_size, Align::right);
}

// The designs drawn: the content, and the design it is compared with.
std::vector<const ReportContent*> drawn_designs(const ReportContent& content)
{
    // The pointers refer into content, which must outlive the list. The order matters: draw_curves
    // dashes the entry at index 1, which is B.
    std::vector<const ReportContent*> designs{&content};
    if (content.compared) designs.push_back(content.compared.get());
    return designs;
}

// The largest valve displacement drawn, with room for the port-width line.
double valve_range(const ReportContent& content)
{
    double largest = 0;
    for (const ReportContent* design : drawn_designs(content)) {
        // Lap plus port width counts even if no curve reaches it. Both designs are covered, so A
        // and B share one scale.
        largest = std::max(largest, design->design.lap + design->design.pw);
        for (const ReportCurve& curve : design->curves)
            for (double v : curve.valtrav)
                largest = std::max(largest, std::fabs(v));
    }
    // Leaves 8 percent of headroom: a largest value of 3 gives an axis from -3.24 to 3.24.
    return largest * 1.08;
}

// The crank radius of the piston axis: the larger of the designs'.
double stroke_half(const ReportContent& content)
{
    double ab = 0;
    for (const ReportContent* design : drawn_designs(content))
        ab = std::max(ab, design->design.ab);
    return ab;
}

// The curves of each design, B's dashed: `point(curve, i)` gives the page point of sample i.
template <class PointOf>
void draw_curves(Canvas& canvas, const ReportContent& content, bool closed, PointOf point)
{
    canvas.width(0.7);
    const std::vector<const ReportContent*> designs = drawn_designs(content);
    for (std::size_t which = 0; which < designs.size(); ++which) {
        canvas.dashed(which == 1);
        for (std::size_t k = 0; k < designs[which]->curves.size(); ++k) {
            const ReportCurve& curve = designs[which]->curves[k];
            std::vector<double> xs, ys;
            for (std::size_t i = 0; i < revolution_samples; ++i) {
                // The caller's function picks the quantities and maps them to the page, so ovals
                // and travel curves share this loop.
                const auto [x, y] = point(curve, i);
                xs.push_back(x);
                ys.push_back(y);
            }
            // Without a colour of its own the curve takes its place in its design. draw_legend
            // uses the same fallback, and the two must agree or the legend would name the wrong
            // curve.
            canvas.colour(curve_colour(curve.colour.value_or(k)));
            canvas.polyline(xs, ys, closed);
        }
    }
    canvas.dashed(false);
}

// Margins for the text around the frame: 24 points left, 20 above, 6 right and 24 below. A box of
// 200 by 150 leaves a plot of 170 by 106.
Box plot_area(Box box) { return {box.x + 24, box.y + 20, box.w - 30, box.h - 44}; }

}  // namespace

Rgb curve_colour(std::size_t k)
{
    static const Rgb palette[] = {
        {0.00, 0.00, 0.00}, {0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
        {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.50, 0.50, 0.50}, {0.74, 0.74, 0.13},
        {0.09, 0.75, 0.81}, {0.10, 0.10, 0.50},
    };
    // The palette repeats after its twelve entries, so index 12 is black again.
    return palette[k % (sizeof palette / sizeof palette[0])];
}

Axes oval_axes(const ReportContent& content, Box box)
{
    const double range = valve_range(content), ab = stroke_half(content);
    // 5 percent beyond the crank radius at each side keeps the ovals' ends off the frame.
    return {-ab * 1.05, ab * 1.05, -range, range, plot_area(box)};
}

Axes travel_axes(const ReportContent& content, Box box)
{
    const double range = valve_range(content);
    // The vertical range is the same as in oval_axes, so displacements compare directly between
    // plots of equal height.
    return {0, 360, -range, range, plot_area(box)};
}

void draw_ovals(Canvas& canvas, const ReportContent& content, Box box, const std::string& heading)
{
    canvas.colour(black);
    canvas.text(heading, box.x, box.y + 8, 8, Align::left, Weight::bold);
    const locodata& d = content.design;
    const double range = valve_range(content), ab = stroke_half(content);
    const Axes axes = oval_axes(content, box);
    draw_axes(canvas, axes, tick_step(2 * ab, 4), tick_step(2 * range, 6),
              "piston position, design units (front dead centre left)", "valve displacement, design units");
    // The level lines go in before the curves, which therefore lie on top of them. This line uses
    // A's lap and port width.
    level_lines(canvas, axes, d.lap + d.pw, "lap + port", grey);
    level_lines(canvas, axes, d.lap, "lap", red);
    // B's lap gets a line only where it differs, otherwise two lines and labels would coincide.
    if (content.compared && content.compared->design.lap != d.lap)
        level_lines(canvas, axes, content.compared->design.lap, "lap of B", red);
    // The samples go once round the revolution, so the outline is closed from the last back to the
    // first.
    draw_curves(canvas, content, true, [&](const ReportCurve& curve, std::size_t i) {
        return std::pair{axes.px(curve.pistrav[i]), axes.py(curve.valtrav[i])};
    });
}

void draw_valve_travel(Canvas& canvas, const ReportContent& content, Box box, const std::string& heading)
{
    canvas.colour(black);
    canvas.text(heading, box.x, box.y + 8, 8, Align::left, Weight::bold);
    const double range = valve_range(content);
    const Axes axes = travel_axes(content, box);
    draw_axes(canvas, axes, 90, tick_step(2 * range, 6), "crank angle turned, degrees",
              "valve displacement, design units");
    level_lines(canvas, axes, content.design.lap, "lap", red);
    if (content.compared && content.compared->design.lap != content.design.lap)
        level_lines(canvas, axes, content.compared->design.lap, "lap of B", red);
    // The sample index itself serves as the crank angle in degrees. The curve stays open, since
    // closing it would draw a line back across the plot.
    draw_curves(canvas, content, false, [&](const ReportCurve& curve, std::size_t i) {
        return std::pair{axes.px(static_cast<double>(i)), axes.py(curve.valtrav[i])};
    });
}

// Returns the height used, in points. With draw false nothing is painted but the layout runs the
// same, so a caller can measure first; position changes must therefore stay outside the draw
// conditions. A single row returns 10, two rows 19.
double draw_legend(Canvas& canvas, const ReportContent& content, Box box, bool draw)
{
    constexpr double size = 6.5, line = 9;
    double x = box.x, y = box.y + 7;
    if (content.compared) {
        // Which design is which line, then one colour for each slide angle of either design.
        for (const auto& [label, dashed] : {std::pair{"A solid", false}, std::pair{"B dashed", true}}) {
            if (draw) {
                canvas.colour(black);
                canvas.width(0.7);
                canvas.dashed(dashed);
                canvas.line(x, y - 2.5, x + 18, y - 2.5);
                canvas.dashed(false);
                canvas.text(label, x + 22, y, size);
            }
            x += 22 + canvas.text_width(label, size) + 12;
        }
    }
    // Colours already listed, across both designs: a slide angle that A and B share in one colour
    // gets a single entry.
    std::vector<std::size_t> shown;
    for (const ReportContent* design : drawn_designs(content))
        for (std::size_t k = 0; k < design->curves.size(); ++k) {
            const ReportCurve& curve = design->curves[k];
            const std::size_t colour = curve.colour.value_or(k);
            if (std::find(shown.begin(), shown.end(), colour) != shown.end()) continue;
            shown.push_back(colour);
            // Forward or backward belongs to a design's own mid gear; two designs may differ.
            const std::string label = content.compared ? formatted("%.3f\u00b0", curve.slide_angle)
                                      : !curve.label.empty()
                                          ? curve.label
                                          : formatted("%.3f\u00b0 %s", curve.slide_angle,
                                                      curve.forwards ? "forward" : "backward");
            // Swatch and gap, the words, then the space before the next entry.
            const double w = 14 + canvas.text_width(label, size) + 10;
            // An entry that would pass the right edge starts a new row. The second condition lets
            // an entry wider than the box stay at the start of its row instead of leaving an empty
            // one.
            if (x + w > box.x + box.w && x > box.x) {
                x = box.x;
                y += line;
            }
            if (draw) {
                canvas.colour(curve_colour(colour));
                canvas.fill_rectangle(x, y - 4, 10, 3);
                canvas.colour(black);
                canvas.text(label, x + 14, y, size);
            }
            x += w;
        }
    // A copy, because the reasons are prefixed with their design when two are compared.
    std::vector<std::string> left_out = content.left_out;
    if (content.compared) {
        for (std::string& reason : left_out) reason = "A, " + reason;
        for (const std::string& reason : content.compared->left_out) left_out.push_back("B, " + reason);
    }
    if (!left_out.empty()) {
        y += line;
        if (draw) {
            canvas.colour(red);
            canvas.text("Left out of the diagrams, the gear failing:", box.x, y, size);
        }
        // Each reason takes one row below the heading and is not wrapped: three reasons add 36
        // points in all.
        for (const std::string& reason : left_out) {
            y += line;
            if (draw) canvas.text(reason, box.x + 8, y, size);
        }
        if (draw) canvas.colour(black);
    }
    return y - box.y + 3;
}
