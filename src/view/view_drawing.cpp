// The live view's frame drawn with cairo at the window's size: the gear to scale at the crank step
// with its joint letters (the ghost's gear in grey under it), the slide valve over the port face
// below it as the moving picture shows it, then the diagrams and the panels of figures.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/formatted.h"
#include "view/view_parts.h"

namespace {

// The gear's pose drawn at this frame: the layout's, or none.
const GearPose* drawn_pose(const ViewFigures& figures, int index)
{
    if (index < 0 || figures.poses.poses.empty()) return nullptr;
    return &figures.poses.poses[static_cast<std::size_t>(std::min<int>(index, figures.poses.poses.size() - 1))];
}

// The engine behind the moving gear (wheels, rail, frame, the swept envelope, the nearest
// approach) changes only with the figures or the drawing's scale and place, and tens of thousands
// of bands take a while to paint: it is painted once into a picture of its own, the gear box's
// size, and laid under every frame until one of those changes.
class EngineBackdrop {
public:
    ~EngineBackdrop()
    {
        if (surface_) cairo_surface_destroy(surface_);
    }
    void draw(Canvas& canvas, const std::shared_ptr<const EngineScene>& scene, const Box& box, const GearToPage& at,
              const LinkageStyle& style)
    {
        const int x = static_cast<int>(std::floor(box.x)), y = static_cast<int>(std::floor(box.y));
        const int w = static_cast<int>(std::ceil(box.x + box.w)) - x,
                  h = static_cast<int>(std::ceil(box.y + box.h)) - y;
        if (w <= 0 || h <= 0) return;
        if (!surface_ || scene != scene_ || at.scale != at_.scale || at.left != at_.left ||
            at.baseline != at_.baseline || x != x_ || y != y_ || w != w_ || h != h_ || style.line != line_ ||
            style.size != size_) {
            if (surface_) cairo_surface_destroy(surface_);
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(surface_);
            Canvas backdrop(cr, canvas.fonts());
            const GearToPage shifted{at.scale, at.left - x, at.baseline - y, at.min_x, at.min_y};
            draw_engine_scene(backdrop, *scene, shifted, style, false);
            cairo_destroy(cr);
            scene_ = scene;
            at_ = at;
            x_ = x;
            y_ = y;
            w_ = w;
            h_ = h;
            line_ = style.line;
            size_ = style.size;
        }
        cairo_t* cr = canvas.context();
        cairo_save(cr);
        cairo_set_source_surface(cr, surface_, x, y);
        cairo_paint(cr);
        cairo_restore(cr);
    }

private:
    cairo_surface_t* surface_ = nullptr;
    std::shared_ptr<const EngineScene> scene_;
    GearToPage at_{};
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    double line_ = 0, size_ = 0;
};

void draw_gear_part(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures,
                    const ViewFigures* ghost)
{
    const Box& box = layout.gear;
    const double t = layout.text;
    const GearPose* pose = drawn_pose(figures, layout.pose);
    canvas.colour(black);
    if (pose)
        canvas.text(formatted("crank %.0f\u00b0   slide angle %s\u00b0 %s", pose->crank,
                              view_slide_angle_text(figures.row).c_str(), pose->forwards ? "forward" : "backward"),
                    box.x, box.y + t, t, Align::left, Weight::bold);
    else
        canvas.text(formatted("slide angle %s\u00b0", view_slide_angle_text(figures.row).c_str()), box.x, box.y + t, t,
                    Align::left, Weight::bold);

    // Zoomed or panned, the drawing stays in its box.
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    // On whole pixels: cairo then clips by the rectangle instead of through a mask.
    const double clip_top = std::ceil(box.y + layout.line);
    cairo_rectangle(cr, std::floor(box.x), clip_top, std::ceil(box.x + box.w) - std::floor(box.x),
                    std::floor(box.y + box.h) - clip_top);
    cairo_clip(cr);
    const GearToPage at{layout.scale, layout.origin_x, layout.origin_y, 0, 0};
    const double line = t / 8, size = t / 7;
    if (ghost && frame.ghost)
        if (const GearPose* ghost_pose = drawn_pose(*ghost, frame.crank_step))
            draw_linkage(canvas, *ghost_pose, frame.ghost->record(), at,
                         {ghost_grey, ghost_grey, ghost_grey, ghost_grey, line, size, false, false});
    const LinkageStyle style{red, grey, gear_blue, black, line, size, true, true};
    if (figures.engine) {
        thread_local EngineBackdrop backdrop;
        backdrop.draw(canvas, figures.engine, box, at, style);
    }
    if (pose) draw_linkage(canvas, *pose, frame.design.record(), at, style);
    cairo_restore(cr);
    if (figures.engine && figures.engine->nearest) {
        const ClearanceRow& nearest = *figures.engine->nearest;
        canvas.colour(nearest.clash() ? red : black);
        canvas.text(
            formatted("nearest approach on the engine: %s to %s, %.4f%s at slide angle %.3f\u00b0, crank %.0f\u00b0",
                      nearest.part.c_str(), nearest.against.c_str(), nearest.clearance,
                      nearest.clash() ? " (clash)" : "", nearest.slide_angle, nearest.crank),
            box.x, box.y + box.h - t / 2, t);
        canvas.colour(black);
    }

    if (figures.poses.failure) {
        canvas.colour(red);
        const bool some = pose != nullptr;
        canvas.text(some ? "the gear stops here: " + figures.poses.failure->text()
                         : "the gear cannot be drawn: " + figures.poses.failure->text(),
                    box.x, box.y + layout.line + t, t);
        canvas.colour(black);
    }
}

// The slide valve over the port face, as the moving picture draws it with 30 pixels to a port
// width and a valve 50 high: here the port face's twelve port widths fill most of the box's
// width, and the heights keep the moving picture's proportions to the box's height.
void draw_valve_part(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures)
{
    const Box& box = layout.valve;
    const double t = layout.text;
    canvas.colour(black);
    canvas.text("valve over the port face", box.x, box.y + t, t, Align::left, Weight::bold);
    const locodata& d = frame.design.record();
    if (!(d.pw > 0) || !std::isfinite(d.lap)) return;
    const RevolutionTable& valtrav = figures.row.revolution.valtrav;
    double reach = 0;  // the valve's farthest displacement either way
    for (double v : valtrav)
        reach = std::max(reach, std::fabs(v));
    const double span = std::max(12 * d.pw, 6 * d.pw + 2 * std::fabs(d.lap) + 2 * reach);
    const double s2 = 0.94 * box.w / span;  // pixels per design unit
    const double top = box.y + 1.3 * layout.line;
    // One of the moving picture's rows: the valve, the gap and the ports take 70, the ports' names
    // a line under them.
    const double unit = std::max(0.3, (box.y + box.h - top - layout.line) / 70);
    const double centre = box.x + box.w / 2;
    const double face = top + 53 * unit;  // the port face, 3 rows below the valve

    // The port face with the front port on the left and the back port on the right, shown by
    // their walls, and their names under them.
    canvas.colour(gear_blue);
    canvas.width(std::max(1.0, t / 10));
    const double pw = d.pw * s2, depth = 17 * unit;
    canvas.polyline({centre - 6 * pw, centre - 3 * pw, centre - 3 * pw}, {face, face, face + depth}, false);
    canvas.polyline({centre - 2 * pw, centre - 2 * pw, centre + 2 * pw, centre + 2 * pw},
                    {face + depth, face, face, face + depth}, false);
    canvas.polyline({centre + 3 * pw, centre + 3 * pw, centre + 6 * pw}, {face + depth, face, face}, false);
    canvas.colour(black);
    const double label_y = face + depth + 0.95 * t;
    canvas.text("front port", centre - 2.5 * pw, label_y, 0.85 * t, Align::centre);
    canvas.text("back port", centre + 2.5 * pw, label_y, 0.85 * t, Align::centre);

    // The valve: two faces of lap + pw and the cavity of 4 pw between them, moving right for a
    // positive displacement.
    if (!figures.row.ok()) return;
    const int step = std::clamp(frame.crank_step, 0, static_cast<int>(revolution_samples) - 1);
    const double left = centre + (valtrav[static_cast<std::size_t>(step)] - (3 * d.pw + d.lap)) * s2;
    const double lap_pw = (d.pw + d.lap) * s2, bottom = face - 3 * unit;
    canvas.colour(gear_blue);
    canvas.polyline({left, left, left + 2 * lap_pw + 4 * pw, left + 2 * lap_pw + 4 * pw, left + lap_pw + 4 * pw,
                     left + lap_pw + 4 * pw, left + lap_pw, left + lap_pw},
                    {bottom, bottom - 50 * unit, bottom - 50 * unit, bottom, bottom, bottom - 20 * unit,
                     bottom - 20 * unit, bottom},
                    true);
    canvas.colour(black);
}

}  // namespace

std::vector<PlacedText> draw_view(cairo_t* cr, int width, int height, const ViewFrame& frame,
                                  const ViewFigures& figures, const ViewFigures* ghost,
                                  const std::optional<std::vector<std::string>>& balance,
                                  const std::optional<ViewBand>& band)
{
    static const ReportFonts fonts;
    const ViewLayout layout = view_layout(frame, figures, width, height);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    Canvas canvas(cr, fonts);
    // Dashes in proportion to the text, as on the page beside its 7-point letters.
    canvas.dash_scale(layout.text / 7);
    std::vector<PlacedText> plot_texts;
    draw_gear_part(canvas, layout, frame, figures, ghost);
    draw_valve_part(canvas, layout, frame, figures);
    draw_view_plots(canvas, layout, frame, figures, ghost, plot_texts);
    draw_view_events(canvas, layout, frame, figures, band);
    draw_view_dimensions(canvas, layout, frame);
    draw_view_checks(canvas, layout, figures, balance);
    draw_view_foot(canvas, layout, frame);
    std::vector<PlacedText> texts = canvas.texts();
    texts.insert(texts.end(), plot_texts.begin(), plot_texts.end());
    if (frame.help_shown) {
        Canvas help(cr, fonts);
        draw_view_help(help, layout, width, height);
        texts.insert(texts.end(), help.texts().begin(), help.texts().end());
    }
    cairo_restore(cr);
    return texts;
}
