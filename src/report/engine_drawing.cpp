// Drawing the gear on its engine.
#include "report/engine_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/check.h"

namespace {

// The x span the rail, the gauge and the frame are drawn over: a little beyond the wheels and the gear.
struct Span {
    // Gear-frame x, in the design's lengths.
    double from, to;
};

// Starts from the gear's own width and is only ever widened: a gear from 0 to 100 with a wheel
// centred at 120 and a flange radius of 30 gives 0 to 150.
Span span_of(const EngineScene& scene, const GearExtent& gear)
{
    Span span{gear.min_x, gear.max_x};
    for (const EngineWheel& wheel : scene.layout.wheels) {
        span.from = std::min(span.from, wheel.centre.x - wheel.flange);
        span.to = std::max(span.to, wheel.centre.x + wheel.flange);
    }
    return span;
}

// The extent of the drawn pose widened by the whole sweep. Pieces are straight, so their two ends
// bound each centre line.
GearExtent moving_extent(const EngineScene& scene)
{
    GearExtent e = gear_extent(scene.pose, scene.design);
    const auto take = [&](Point p) {
        e.min_x = std::min(e.min_x, p.x);
        e.max_x = std::max(e.max_x, p.x);
        e.min_y = std::min(e.min_y, p.y);
        e.max_y = std::max(e.max_y, p.y);
    };
    for (const Piece& piece : scene.envelope) {
        take(piece.from);
        take(piece.to);
    }
    return e;
}

}  // namespace

// Gathers all that the page and the DXF draw. One pass over the sweep fills the envelope, the
// index of its poses and the traced paths together, so the three agree on which poses exist.
EngineScene engine_scene(const Design& design, const EngineLayout& layout, const std::vector<double>& slide_angles,
                         const GearPose& pose, std::optional<ClearanceRow> nearest)
{
    EngineScene scene;
    scene.design = design.record();
    scene.pose = pose;
    scene.layout = layout;
    scene.nearest = std::move(nearest);
    // Without a sweep both ends fall back to the drawn pose's angle.
    const double first = slide_angles.empty() ? pose.slide_angle : slide_angles.front();
    const double last = slide_angles.empty() ? pose.slide_angle : slide_angles.back();
    // Four joints at the first angle, then the same four at the last. The order matters: when both
    // angles are equal, the list is cut to its first four.
    for (double w : {first, last})
        for (const char* joint : {"h", "g", "m", "p"})
            scene.paths.push_back({joint, w, {}});
    scene.envelope_angles = static_cast<int>(slide_angles.size());
    // Every pose has the same pieces: the lever's offset arm is there or not by the design.
    scene.envelope_per_pose = std::size(gear_parts) + (design.record().mn != 0 ? 1 : 0);
    // Starting at -1 makes the first pose open angle 0 even when its slide angle equals the
    // initial last_w of 0.
    int angle = -1;
    double last_w = 0;
    for_each_pose(design, slide_angles, [&](const GearPose& at) {
        // An angle is counted at each change of value, so the poses must come grouped by slide
        // angle and neighbouring angles must differ.
        if (angle < 0 || at.slide_angle != last_w) {
            ++angle;
            last_w = at.slide_angle;
        }
        std::vector<Piece> pieces;
        for (const GearPartRow& row : gear_parts)
            for (const Piece& piece : part_pieces(row.part, at))
                pieces.push_back(piece);
        // write_entities finds a pose's pieces by multiplying its index by this count, so a single
        // pose with more or fewer would shift all those after it.
        check(pieces.size() == scene.envelope_per_pose, "a pose of the envelope has its design's pieces");
        for (const Piece& piece : pieces)
            scene.envelope.push_back(piece);
        // One entry a pose, in step with the envelope. The crank angle loses its sign and is
        // rounded to a whole degree, so -4.9999 becomes 5 and passes a test for multiples of 5.
        scene.envelope_poses.push_back({angle, static_cast<int>(std::lround(std::fabs(at.crank)))});
        for (EngineScene::Path& path : scene.paths) {
            // An exact comparison: a path takes only poses carrying the very value it was given
            // from the list.
            if (path.slide_angle != at.slide_angle) continue;
            // Any letter but h, g and m falls through to p, so a further joint needs its own case
            // here.
            const Point p = path.joint[0] == 'h' ? at.h
                : path.joint[0] == 'g'           ? at.g
                : path.joint[0] == 'm'           ? at.m
                                                 : at.p;
            path.points.push_back(p);
        }
    });
    // A sweep of one slide angle traces each path once.
    if (first == last) scene.paths.resize(4);
    return scene;
}

// Widens the moving gear's extent by the wheels, then by the layout's optional heights. Values
// that are not set leave it unchanged.
GearExtent scene_extent(const EngineScene& scene)
{
    GearExtent e = moving_extent(scene);
    const EngineLayout& l = scene.layout;
    const Span span = span_of(scene, e);
    // The span began from this same extent, so assigning it cannot narrow the scene.
    e.min_x = span.from;
    e.max_x = span.to;
    for (const EngineWheel& wheel : l.wheels) {
        e.min_y = std::min(e.min_y, wheel.centre.y - wheel.flange);
        e.max_y = std::max(e.max_y, wheel.centre.y + wheel.flange);
    }
    for (const std::optional<double>& y : {l.rail, l.gauge, l.frame_top, l.frame_bottom})
        if (y) {
            e.min_y = std::min(e.min_y, *y);
            e.max_y = std::max(e.max_y, *y);
        }
    if (l.bars) {
        e.min_x = std::min(e.min_x, l.bars_start);
        e.min_y = std::min(e.min_y, l.bars_bottom);
        e.max_y = std::max(e.max_y, l.bars_top);
    }
    return e;
}

// Paints from back to front: envelope, engine, traced paths, linkage, nearest approach. Later
// parts cover earlier ones, so moving a block changes what stays visible. With `linkage` false the
// links are left out and the rest is drawn as before.
void draw_engine_scene(Canvas& canvas, const EngineScene& scene, const GearToPage& at, const LinkageStyle& style,
                       bool linkage)
{
    const EngineLayout& l = scene.layout;
    const GearExtent gear = moving_extent(scene);
    const Span span = span_of(scene, gear);
    const double scale = at.scale;
    cairo_t* cr = canvas.context();
    const auto line = [&](Point a, Point b) { canvas.line(at.px(a.x), at.py(a.y), at.px(b.x), at.py(b.y)); };
    // The caller may have left dashes on, and the bands must be solid.
    canvas.dashed(false);

    // The swept envelope: every link's centre line at every pose, as a band of the link width.
    if (!scene.envelope.empty()) {
        // Each band stroked by itself: one path of them all would make the rasteriser work out the
        // union of tens of thousands of overlapping bands, far slower than painting each opaque one.
        canvas.colour(envelope_tint);
        // The link width is taken to page size but kept to at least 0.2, so a band stays visible
        // at small scales: a width of 5 at scale 0.01 would be 0.05 and is drawn at 0.2.
        canvas.width(std::max(l.width * scale, 0.2));
        // Round ends fill the notch where two bands meet at a pin. The butt cap is put back
        // afterwards for the lines that follow.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Drops any path left on the context, which the first stroke would otherwise draw as well.
        cairo_new_path(cr);
        for (const Piece& piece : scene.envelope)
            line(piece.from, piece.to);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }

    // The engine.
    canvas.colour(engine_grey);
    canvas.width(0.6 * style.line);
    for (const EngineWheel& wheel : l.wheels) {
        canvas.circle(at.px(wheel.centre.x), at.py(wheel.centre.y), wheel.radius * scale);
        // The flange is a dashed circle outside the tread, drawn only when it is the larger.
        // Dashes go off again at once, so the next wheel's tread is solid.
        if (wheel.flange > wheel.radius) {
            canvas.dashed(true);
            canvas.circle(at.px(wheel.centre.x), at.py(wheel.centre.y), wheel.flange * scale);
            canvas.dashed(false);
        }
        canvas.dot(at.px(wheel.centre.x), at.py(wheel.centre.y), 1.2 * style.size);
    }
    // The rail is heavier than the rest; the width is put back for the gauge and frame lines after
    // it.
    if (l.rail) {
        canvas.width(1.2 * style.line);
        line({span.from, *l.rail}, {span.to, *l.rail});
        canvas.width(0.6 * style.line);
    }
    if (l.gauge) {
        canvas.dashed(true);
        line({span.from, *l.gauge}, {span.to, *l.gauge});
        canvas.dashed(false);
    }
    for (const std::optional<double>& y : {l.frame_top, l.frame_bottom})
        if (y) line({span.from, *y}, {span.to, *y});
    if (l.bars) {
        line({l.bars_start, l.bars_top}, {l.bars_end, l.bars_top});
        line({l.bars_start, l.bars_bottom}, {l.bars_end, l.bars_bottom});
        line({l.bars_end, l.bars_bottom}, {l.bars_end, l.bars_top});
    }
    if (l.crosshead) {
        const double x0 = scene.pose.c.x - l.crosshead_back, x1 = scene.pose.c.x + l.crosshead_front;
        // The rectangle starts at its top left corner. Page y grows downwards, so that is
        // crosshead_top, and the height is top less bottom in gear lengths.
        canvas.rectangle(at.px(x0), at.py(l.crosshead_top), (x1 - x0) * scale,
                         (l.crosshead_top - l.crosshead_bottom) * scale);
    }

    // The paths traced over a revolution.
    canvas.colour(grey);
    canvas.width(0.4 * style.line);
    for (const EngineScene::Path& path : scene.paths) {
        if (path.points.size() < 2) continue;
        std::vector<double> xs, ys;
        for (const Point& p : path.points) {
            xs.push_back(at.px(p.x));
            ys.push_back(at.py(p.y));
        }
        canvas.polyline(xs, ys, false);
    }

    // Drawn after the envelope and the engine, which would otherwise cover the links and their
    // letters.
    if (linkage) draw_linkage(canvas, scene.pose, scene.design, at, style);

    // The nearest approach: the two nearest points joined, the part's ringed.
    if (scene.nearest) {
        canvas.colour(red);
        canvas.width(0.8 * style.line);
        line(scene.nearest->point, scene.nearest->other);
        // The ring's radius is a page size, not multiplied by the scale, so it stays readable
        // however small the engine is drawn.
        canvas.circle(at.px(scene.nearest->point.x), at.py(scene.nearest->point.y), 4 * style.size);
    }
}
