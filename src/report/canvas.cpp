// Lines, circles and text on a report page, and the fonts they are set in.
#include "report/canvas.h"

#include <algorithm>
#include <cmath>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "kinematics/angles.h"
#include "platform/shown_text.h"
#include "report/report.h"

namespace {

// The face fontconfig gives for `pattern_text`, when its family is DejaVu Sans.
cairo_font_face_t* dejavu_face(const char* pattern_text)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
    if (!pattern) throw ReportError("fontconfig cannot read the font name DejaVu Sans");
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(family)) != "DejaVu Sans") {
        if (match) FcPatternDestroy(match);
        throw ReportError("the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)");
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        throw ReportError("cairo cannot use the font DejaVu Sans");
    }
    return face;
}

}  // namespace

ReportFonts::ReportFonts()
{
    regular_ = dejavu_face("DejaVu Sans:style=Book");
    try {
        bold_ = dejavu_face("DejaVu Sans:style=Bold");
    } catch (...) {
        cairo_font_face_destroy(regular_);
        throw;
    }
}

ReportFonts::~ReportFonts()
{
    cairo_font_face_destroy(regular_);
    cairo_font_face_destroy(bold_);
}

Canvas::Canvas(cairo_t* cr, const ReportFonts& fonts, double page_top) : cr_(cr), fonts_(fonts), top_(page_top)
{
    // Outlines without hinting: the same glyph places on every surface and at every resolution.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    colour(black);
    width(0.5);
}

void Canvas::colour(Rgb rgb)
{
    colour_ = rgb;
    cairo_set_source_rgb(cr_, rgb.r, rgb.g, rgb.b);
}

void Canvas::width(double points) { cairo_set_line_width(cr_, points); }

void Canvas::dashed(bool on)
{
    const double pattern[] = {3 * dash_scale_, 2 * dash_scale_};
    cairo_set_dash(cr_, pattern, on ? 2 : 0, 0);
}

void Canvas::line(double x0, double y0, double x1, double y1)
{
    if (in_reach(x0, y0 + top_) && in_reach(x1, y1 + top_)) {
        cairo_move_to(cr_, x0, y0 + top_);
        cairo_line_to(cr_, x1, y1 + top_);
    } else {
        clipped_segment(x0, y0 + top_, x1, y1 + top_);
    }
    cairo_stroke(cr_);
}

namespace {

// Which of the points a polyline keeps when none may stray more than `tolerance` from the line
// through the kept ones: the first and last, and in each span between kept points the farthest
// from its chord while that is beyond the tolerance (Douglas and Peucker's method).
std::vector<bool> kept_points(const std::vector<double>& xs, const std::vector<double>& ys, std::size_t n,
                              double tolerance)
{
    std::vector<bool> kept(n, tolerance <= 0);
    if (tolerance <= 0 || n < 3) return std::vector<bool>(n, true);
    kept[0] = kept[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        const double dx = xs[to] - xs[from], dy = ys[to] - ys[from];
        const double chord = std::hypot(dx, dy);
        double farthest = 0;
        std::size_t at = from;
        for (std::size_t i = from + 1; i < to; ++i) {
            // Off the chord, or off its first point where the chord has no length (a closed curve).
            const double off = chord > 0 ? std::fabs(dy * (xs[i] - xs[from]) - dx * (ys[i] - ys[from])) / chord
                                         : std::hypot(xs[i] - xs[from], ys[i] - ys[from]);
            if (off > farthest) {
                farthest = off;
                at = i;
            }
        }
        if (farthest > tolerance) {
            kept[at] = true;
            spans.push_back({from, at});
            spans.push_back({at, to});
        }
    }
    return kept;
}

}  // namespace

namespace {

// How far from the surface's origin, in device units (pixels, or points of a PDF or SVG page), a
// drawing may reach: far past any picture, and still well inside what cairo's fixed-point
// coordinates hold. Geometry beyond it (a design of absurd dimensions) is clipped to it or left
// out, so that no drawing asks cairo for a curve or a line it would take for ever to draw.
constexpr double reach = 1e6;

// The part of the segment from (x0, y0) to (x1, y1) within [-reach, reach] in both coordinates
// (Liang and Barsky's clipping); false when none of it is.
bool clip_to_reach(double& x0, double& y0, double& x1, double& y1)
{
    double from = 0, to = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 + reach, reach - x0, y0 + reach, reach - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) from = std::max(from, t);
        else to = std::min(to, t);
        if (from > to) return false;
    }
    const double sx = x0, sy = y0;
    x0 = sx + from * dx;
    y0 = sy + from * dy;
    x1 = sx + to * dx;
    y1 = sy + to * dy;
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

// Points sampled along an arc too large for cairo to draw as one, for the clipped segments.
constexpr int large_arc_samples = 1024;

}  // namespace

bool Canvas::in_reach(double x, double y) const
{
    cairo_user_to_device(cr_, &x, &y);
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= reach && std::fabs(y) <= reach;
}

void Canvas::clipped_segment(double x0, double y0, double x1, double y1)
{
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (!clip_to_reach(x0, y0, x1, y1)) return;
    cairo_device_to_user(cr_, &x0, &y0);
    cairo_device_to_user(cr_, &x1, &y1);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
}

void Canvas::clipped_path(const std::vector<double>& xs, const std::vector<double>& ys, bool closed)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i + 1 < n; ++i) clipped_segment(xs[i], ys[i], xs[i + 1], ys[i + 1]);
    if (closed && n > 2) clipped_segment(xs[n - 1], ys[n - 1], xs[0], ys[0]);
}

bool Canvas::arc_in_reach(double cx, double cy, double radius) const
{
    if (!std::isfinite(radius) || !in_reach(cx, cy)) return false;
    double dx = radius, dy = 0;
    cairo_user_to_device_distance(cr_, &dx, &dy);
    return std::hypot(dx, dy) <= reach;
}

// An arc in page coordinates (already shifted by the page's top) that cairo is not to draw itself:
// sampled, and drawn as clipped segments. Angles in radians, cairo's sense.
void Canvas::large_arc(double cx, double cy, double radius, double from, double to)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(from) ||
        !std::isfinite(to))
        return;
    std::vector<double> xs, ys;
    for (int k = 0; k <= large_arc_samples; ++k) {
        const double a = from + (to - from) * k / large_arc_samples;
        xs.push_back(cx + radius * std::cos(a));
        ys.push_back(cy + radius * std::sin(a));
    }
    clipped_path(xs, ys, false);
}

void Canvas::polyline(const std::vector<double>& xs, const std::vector<double>& ys, bool closed)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    bool all_in_reach = true;
    for (std::size_t i = 0; i < n && all_in_reach; ++i) all_in_reach = in_reach(xs[i], ys[i] + top_);
    if (!all_in_reach) {
        // Point by point, each segment clipped; a point that is no number breaks the line there.
        std::vector<double> shifted(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
        for (double& y : shifted) y += top_;
        clipped_path(xs, shifted, closed);
        cairo_stroke(cr_);
        return;
    }
    const std::vector<bool> kept = kept_points(xs, ys, n, tolerance_);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) cairo_line_to(cr_, xs[i], ys[i] + top_);
    if (closed) cairo_close_path(cr_);
    cairo_stroke(cr_);
}

void Canvas::circle(double cx, double cy, double radius)
{
    if (!arc_in_reach(cx, cy + top_, radius)) {
        large_arc(cx, cy + top_, radius, 0, 2 * pi);
        cairo_stroke(cr_);
        return;
    }
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy + top_, radius, 0, 2 * pi);
    cairo_close_path(cr_);
    cairo_stroke(cr_);
}

void Canvas::dot(double cx, double cy, double radius)
{
    // A dot is small: one out of reach is off the picture.
    if (!arc_in_reach(cx, cy + top_, radius)) return;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy + top_, radius, 0, 2 * pi);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

void Canvas::arc(double cx, double cy, double radius, double from_degrees, double to_degrees)
{
    // The page's y grows downwards, so a reader's counter-clockwise is cairo's negative direction.
    if (!arc_in_reach(cx, cy + top_, radius)) {
        // cairo_arc_negative's sweep: from the start angle down to the end, less one turn at most.
        const double from = -from_degrees * pi / 180;
        double to = -to_degrees * pi / 180;
        if (std::isfinite(from) && std::isfinite(to)) {
            while (to > from) to -= 2 * pi;
            if (from - to > 2 * pi) to = from - 2 * pi;
        }
        large_arc(cx, cy + top_, radius, from, to);
        cairo_stroke(cr_);
        return;
    }
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, cx, cy + top_, radius, -from_degrees * pi / 180, -to_degrees * pi / 180);
    cairo_stroke(cr_);
}

void Canvas::rectangle(double x, double y, double w, double h)
{
    cairo_rectangle(cr_, x, y + top_, w, h);
    cairo_stroke(cr_);
}

void Canvas::fill_rectangle(double x, double y, double w, double h)
{
    cairo_rectangle(cr_, x, y + top_, w, h);
    cairo_fill(cr_);
}

void Canvas::fill_polygon(const std::vector<double>& xs, const std::vector<double>& ys)
{
    if (xs.empty() || xs.size() != ys.size()) return;
    // A shape with a point out of cairo's reach (an absurd figure) is left undrawn.
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (!in_reach(xs[i], ys[i] + top_)) return;
    cairo_move_to(cr_, xs[0], ys[0] + top_);
    for (std::size_t i = 1; i < xs.size(); ++i)
        cairo_line_to(cr_, xs[i], ys[i] + top_);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

void Canvas::font(double size, Weight weight) const
{
    cairo_set_font_face(cr_, fonts_.face(weight));
    cairo_set_font_size(cr_, size);
}

double Canvas::text_width(const std::string& text, double size, Weight weight) const
{
    font(size, weight);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, valid_utf8(shown_text(text)).c_str(), &extents);
    return extents.x_advance;
}

void Canvas::text(const std::string& given, double x, double y, double size, Align align, Weight weight)
{
    // cairo takes only valid UTF-8 (anything else puts the surface in error), and a control
    // character would be a box on the page and a byte XML forbids in an SVG's text.
    const std::string text = valid_utf8(shown_text(given));
    if (text.empty()) return;
    const double w = text_width(text, size, weight);
    const double left = align == Align::left ? x : align == Align::centre ? x - w / 2 : x - w;
    // A label of a drawing scaled by dimensions too large for the page has no place on it.
    if (!in_reach(left, y + top_)) return;
    font(size, weight);
    cairo_move_to(cr_, left, y + top_);
    cairo_show_text(cr_, text.c_str());
    cairo_new_path(cr_);
    texts_.push_back({text, left, y + top_, size, weight, colour_});
}
