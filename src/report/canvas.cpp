// Lines, circles and text on a report page, and the fonts they are set in.
#include "report/canvas.h"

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
    cairo_move_to(cr_, x0, y0 + top_);
    cairo_line_to(cr_, x1, y1 + top_);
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

void Canvas::polyline(const std::vector<double>& xs, const std::vector<double>& ys, bool closed)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    const std::vector<bool> kept = kept_points(xs, ys, n, tolerance_);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) cairo_line_to(cr_, xs[i], ys[i] + top_);
    if (closed) cairo_close_path(cr_);
    cairo_stroke(cr_);
}

void Canvas::circle(double cx, double cy, double radius)
{
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy + top_, radius, 0, 2 * pi);
    cairo_close_path(cr_);
    cairo_stroke(cr_);
}

void Canvas::dot(double cx, double cy, double radius)
{
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy + top_, radius, 0, 2 * pi);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

void Canvas::arc(double cx, double cy, double radius, double from_degrees, double to_degrees)
{
    // The page's y grows downwards, so a reader's counter-clockwise is cairo's negative direction.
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
    if (!std::isfinite(left) || !std::isfinite(y + top_)) return;
    font(size, weight);
    cairo_move_to(cr_, left, y + top_);
    cairo_show_text(cr_, text.c_str());
    cairo_new_path(cr_);
    texts_.push_back({text, left, y + top_, size, weight, colour_});
}
