// The gear drawn to scale at crank 0: every joint where the solver placed it, the red dashed line
// of stroke, valve spindle line and slide-centre level, the slide through j, the joint letters of
// the sketch, and a scale bar in the design's units. The linkage itself is drawn at any pose, in
// any style, for the live view as well.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kinematics/angles.h"
#include "platform/formatted.h"
#include "report/drawings.h"
#include "report/engine_drawing.h"

namespace {

constexpr double pin_radius = 1.5;     // points
constexpr double letter_size = 7;      // points
constexpr double caption_room = 24;    // points kept below the drawing for the scale bar and caption

double radians(double degrees) { return degrees * pi / 180; }

using Slide = DrawnSlide;

Slide slide_of(const locodata& d, double w)
{
    Slide slide;
    const double vert = d.ab * d.cd / d.cb;
    const double alpha = 1.5 * std::asin(vert / d.rs) * degrees_per_radian;
    slide.curved = d.slide == -1 && std::isfinite(alpha);
    slide.centre = {d.cd - d.rs * std::cos(radians(w)), d.at - d.rs * std::sin(radians(w))};
    slide.radius = d.rs;
    slide.from = w - std::fabs(alpha);
    slide.to = w + std::fabs(alpha);
    const double tan_w = std::tan(radians(w));
    slide.top = {d.cd - 1.5 * vert * tan_w, d.at + 1.5 * vert};
    slide.bottom = {d.cd + 1.5 * vert * tan_w, d.at - 1.5 * vert};
    return slide;
}

std::vector<Point> slide_points(const Slide& slide)
{
    if (!slide.curved) return {slide.top, slide.bottom};
    std::vector<Point> points;
    for (int k = 0; k <= 8; ++k) {
        const double angle = radians(slide.from + (slide.to - slide.from) * k / 8);
        points.push_back(
            {slide.centre.x + slide.radius * std::cos(angle), slide.centre.y + slide.radius * std::sin(angle)});
    }
    return points;
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `most`.
double round_length(double most)
{
    const double power = std::pow(10, std::floor(std::log10(most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most) return step * power;
    return power;
}

void failure_note(Canvas& canvas, const ReportContent& content, Box box)
{
    canvas.colour(red);
    canvas.text("The gear cannot be placed at crank 0, so nothing is drawn:", box.x + 6, box.y + box.h / 2 - 6, 8);
    canvas.text(content.failure.value_or("no slide angle could be solved"), box.x + 6, box.y + box.h / 2 + 6, 8);
    canvas.colour(black);
}

}  // namespace

DrawnSlide drawn_slide(const locodata& d, double w) { return slide_of(d, w); }

namespace {

double spindle_left_of(const GearPose& pose, const locodata& d)
{
    return std::min(pose.p.x, d.cd - d.mn - d.pn - d.lap - d.pw) - d.ab / 4;
}

}  // namespace

GearExtent gear_extent(const GearPose& pose, const locodata& d)
{
    const Slide slide = slide_of(d, pose.slide_angle);
    const double spindle_left = spindle_left_of(pose, d);
    std::vector<Point> points{pose.b, pose.c, pose.d, pose.f, pose.g, pose.h, pose.m, pose.n, pose.p, pose.j,
                              {pose.a.x - d.ab, -d.ab}, {pose.a.x + d.ab, d.ab}, {spindle_left, d.aq}};
    for (const Point& point : slide_points(slide)) points.push_back(point);
    GearExtent e{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const Point& point : points) {
        e.min_x = std::min(e.min_x, point.x);
        e.max_x = std::max(e.max_x, point.x);
        e.min_y = std::min(e.min_y, point.y);
        e.max_y = std::max(e.max_y, point.y);
    }
    return e;
}

namespace {

// The part of the box the drawing may fill, below its heading and above the scale bar.
struct Inner {
    double top, w, h;
};
Inner inner_of(Box box) { return {box.y + 18, box.w - 24, box.h - 18 - caption_room}; }

}  // namespace

std::optional<double> gear_scale(const ReportContent& content, Box box)
{
    if (!content.pose) return std::nullopt;
    const GearExtent e = content.engine ? scene_extent(*content.engine) : gear_extent(*content.pose, content.design);
    const Inner inner = inner_of(box);
    return std::min(inner.w / (e.max_x - e.min_x), inner.h / (e.max_y - e.min_y));
}

void draw_linkage(Canvas& canvas, const GearPose& pose, const locodata& d, const GearToPage& at,
                  const LinkageStyle& style)
{
    const Slide slide = slide_of(d, pose.slide_angle);
    const double spindle_left = spindle_left_of(pose, d);
    const double scale = at.scale;
    auto line = [&](Point from, Point to) { canvas.line(at.px(from.x), at.py(from.y), at.px(to.x), at.py(to.y)); };

    // Red dashed reference lines: line of stroke, valve spindle line to q, slide-centre level to t,
    // and the vertical through a.
    if (style.references) {
        canvas.colour(style.reference);
        canvas.width(0.4 * style.line);
        canvas.dashed(true);
        const double right = pose.a.x + d.ab;
        line({spindle_left, 0}, {right + d.ab / 4, 0});
        line({spindle_left, d.aq}, {pose.a.x, d.aq});
        line({pose.j.x - d.ab / 4, d.at}, {pose.a.x, d.at});
        line({pose.a.x, -d.ab}, {pose.a.x, std::max(d.aq, d.at) + d.ab / 8});
        canvas.dashed(false);
    }

    // The slide through j.
    canvas.colour(style.slide);
    canvas.width(1.2 * style.line);
    if (slide.curved)
        canvas.arc(at.px(slide.centre.x), at.py(slide.centre.y), slide.radius * scale, slide.from, slide.to);
    else
        line(slide.top, slide.bottom);

    // The linkage: crank circle and crank, connecting rod, links dg and fg, the lever g-h-m, the
    // offset mn and the valve rod np.
    canvas.colour(style.linkage);
    canvas.width(0.5 * style.line);
    canvas.circle(at.px(pose.a.x), at.py(0), d.ab * scale);
    canvas.width(1 * style.line);
    line(pose.a, pose.b);
    line(pose.c, pose.b);
    line(pose.d, pose.g);
    line(pose.g, pose.f);
    line(pose.g, pose.m);
    line(pose.m, pose.n);
    line(pose.n, pose.p);
    canvas.width(0.6 * style.line);
    for (const Point& pin : {pose.a, pose.b, pose.c, pose.d, pose.f, pose.g, pose.h, pose.m, pose.n, pose.p})
        canvas.circle(at.px(pin.x), at.py(pin.y), pin_radius * style.size);

    // Joint letters as the sketch names them, each set off its joint away from the links.
    struct Letter {
        const char* text;
        Point at;
        double dx, dy;   // points (at size 1) from the joint to the letter's baseline start
    };
    const Letter letters[] = {
        {"a", pose.a, 3, 9},     {"b", pose.b, -2, 10},   {"c", pose.c, -2, 10},  {"d", pose.d, -2, -5},
        {"f", pose.f, 3, 9},     {"g", pose.g, 3, 8},     {"h/j", pose.h, 5, 3},  {"m", pose.m, 4, -3},
        {"n", pose.n, -3, -5},   {"p", pose.p, -2, -5},
        // q and t right of the vertical through a, each on the far side of its line from the other.
        {"q", {pose.a.x, d.aq}, 3, d.aq < d.at ? 7.0 : -2.0},
        {"t", {pose.a.x, d.at}, 3, d.aq < d.at ? -2.0 : 7.0},
    };
    if (!style.letters) return;
    canvas.colour(style.text);
    for (const Letter& letter : letters)
        canvas.text(letter.text, at.px(letter.at.x) + letter.dx * style.size,
                    at.py(letter.at.y) + letter.dy * style.size, letter_size * style.size);
}

void draw_gear(Canvas& canvas, const ReportContent& content, Box box, std::optional<double> fixed_scale,
               const std::string& heading)
{
    canvas.colour(black);
    canvas.text(heading, box.x, box.y + 8, 8, Align::left, Weight::bold);
    if (!content.pose) {
        failure_note(canvas, content, box);
        return;
    }
    const GearPose& pose = *content.pose;
    const locodata& d = content.design;
    const GearExtent e = content.engine ? scene_extent(*content.engine) : gear_extent(pose, d);
    const double min_x = e.min_x, max_x = e.max_x, min_y = e.min_y, max_y = e.max_y;
    const Inner inner = inner_of(box);
    const double inner_top = inner.top, inner_h = inner.h, inner_w = inner.w;
    const double scale = fixed_scale ? *fixed_scale : *gear_scale(content, box);
    const GearToPage at{scale, box.x + 12 + (inner_w - (max_x - min_x) * scale) / 2,
                        inner_top + inner_h - (inner_h - (max_y - min_y) * scale) / 2, min_x, min_y};
    if (content.engine)
        draw_engine_scene(canvas, *content.engine, at, report_linkage);
    else
        draw_linkage(canvas, pose, d, at, report_linkage);

    // Scale bar: a round length near a fifth of the drawing, halves marked.
    const double length = round_length((max_x - min_x) / 5);
    const double bar_x = box.x + 12, bar_y = box.y + box.h - 14;
    canvas.width(0.6);
    canvas.line(bar_x, bar_y, bar_x + length * scale, bar_y);
    for (int k = 0; k <= 2; ++k) {
        const double tick = bar_x + length * scale * k / 2;
        canvas.line(tick, bar_y - 3, tick, bar_y);
        canvas.text(formatted("%g", length * k / 2), tick, bar_y + 7, 6, Align::centre);
    }
    canvas.text("design units", bar_x + length * scale + 6, bar_y + 2, 6);
    // The caption in two lines under the drawing: what it shows, and its scale.
    const std::string why = content.pose_words.empty() ? "" : ", " + content.pose_words;
    canvas.text(formatted("crank 0, slide angle %.3f (%s)%s", pose.slide_angle, pose.forwards ? "forward" : "backward",
                          why.c_str()),
                box.x + box.w, bar_y - 1, 6, Align::right);
    canvas.text(formatted("drawn at %.2f mm to a design unit", scale * 25.4 / 72), box.x + box.w, bar_y + 7, 6,
                Align::right);
}
