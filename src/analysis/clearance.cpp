// The clearances of the gear's links from the engine around them, over the sweep of poses: every
// distance is from a link's centre line, less half the link width for each link (a band of that
// width is what the link sweeps), to a wheel's flange circle, the rail top, the loading gauge's top,
// the frame plate between its edges, the slide bars' or the crosshead's outline, or another link.
#include "analysis/clearance.h"
#include "platform/gcc12_restrict.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool planes_meet(const std::optional<LateralRange>& a, const std::optional<LateralRange>& b)
{
    // A part without a plane spans every plane, so it can meet anything.
    if (!a || !b) return true;
    return a->from <= b->to && b->from <= a->to;
}

// Links joined at a pin: their clearance is nothing by construction.
bool joined(GearPart a, GearPart b)
{
    const auto pair = [&](GearPart x, GearPart y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(GearPart::cb, GearPart::dg) || pair(GearPart::dg, GearPart::fg) ||
        pair(GearPart::dg, GearPart::lever) || pair(GearPart::fg, GearPart::lever) ||
        pair(GearPart::lever, GearPart::pn);
}

// Which side of the segment a to b the point p lies: the cross product's sign.
double cross(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool pieces_cross(const Piece& a, const Piece& b, Point& at)
{
    const double d1 = cross(b.from, b.to, a.from), d2 = cross(b.from, b.to, a.to);
    const double d3 = cross(a.from, a.to, b.from), d4 = cross(a.from, a.to, b.to);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        const double t = d1 / (d1 - d2);
        at = {a.from.x + t * (a.to.x - a.from.x), a.from.y + t * (a.to.y - a.from.y)};
        return true;
    }
    return false;
}

// The clearance of one pair at one pose, and the nearest points.
struct Approach {
    double clearance;
    Point point, other;
};

// The kinds of thing a part can meet.
enum class Against { wheel, rail, gauge, frame, bars, crosshead, link };
struct Pair {
    GearPart part;
    Against against;
    std::size_t wheel = 0;  // against a wheel: which
    GearPart link = GearPart::cb;  // against a link: which
    std::string name;
};

const GearPartRow& row_of(GearPart part)
{
    for (const GearPartRow& row : gear_parts)
        if (row.part == part) return row;
    return gear_parts[0];
}

std::vector<Pair> pairs_of(const EngineLayout& layout)
{
    const EngineData& e = layout.engine;
    std::vector<Pair> pairs;
    for (const GearPartRow& row : gear_parts) {
        const std::optional<LateralRange>& plane = e.*row.plane;
        const bool rod = row.part == GearPart::cb;
        for (std::size_t k = 0; k < layout.wheels.size(); ++k) {
            // The connecting rod is worked by the crank pin of the driving wheel, outside it.
            if (rod && k == 0 && layout.wheels[k].name == "driving wheel") continue;
            if (planes_meet(plane, e.plane_wheels))
                pairs.push_back({row.part, Against::wheel, k, {}, layout.wheels[k].name});
        }
        if (layout.rail) pairs.push_back({row.part, Against::rail, 0, {}, "rail"});
        if (layout.gauge) pairs.push_back({row.part, Against::gauge, 0, {}, "loading gauge"});
        if ((layout.frame_top || layout.frame_bottom) && planes_meet(plane, e.plane_frame))
            pairs.push_back({row.part, Against::frame, 0, {}, "frame"});
        // The connecting rod is pinned to the crosshead between the bars.
        if (layout.bars && !rod && planes_meet(plane, e.plane_crosshead))
            pairs.push_back({row.part, Against::bars, 0, {}, "slide bars"});
        if (layout.crosshead && !rod && planes_meet(plane, e.plane_crosshead))
            pairs.push_back({row.part, Against::crosshead, 0, {}, "crosshead"});
        // Links against each other only where both planes are given: in the side elevation the
        // links of the gear cross one another, and only their planes keep them apart.
        bool after = false;
        for (const GearPartRow& other : gear_parts) {
            if (other.part == row.part) {
                after = true;
                continue;
            }
            if (!after || joined(row.part, other.part) || !plane || !(e.*other.plane)) continue;
            if (planes_meet(plane, e.*other.plane))
                pairs.push_back({row.part, Against::link, 0, other.part, other.name});
        }
    }
    return pairs;
}

Approach approach(const Pair& pair, const EngineLayout& layout, const GearPose& pose, const std::vector<Piece>& pieces,
                  const std::vector<Piece>& other_pieces)
{
    const double half = layout.width / 2;
    Approach best{std::numeric_limits<double>::infinity(), {}, {}};
    const auto take = [&](double clearance, Point point, Point other) {
        if (clearance < best.clearance) best = {clearance, point, other};
    };
    for (const Piece& piece : pieces) {
        const Point low = piece.from.y <= piece.to.y ? piece.from : piece.to;
        const Point high = piece.from.y <= piece.to.y ? piece.to : piece.from;
        switch (pair.against) {
        case Against::wheel: {
            const EngineWheel& wheel = layout.wheels[pair.wheel];
            const Point q = nearest_on(piece, wheel.centre);
            const double d = distance(q, wheel.centre);
            const Point edge = d > 0 ? Point{wheel.centre.x + wheel.flange * (q.x - wheel.centre.x) / d,
                                             wheel.centre.y + wheel.flange * (q.y - wheel.centre.y) / d}
                                     : Point{wheel.centre.x + wheel.flange, wheel.centre.y};
            take(d - wheel.flange - half, q, edge);
            break;
        }
        case Against::rail: take(low.y - *layout.rail - half, low, {low.x, *layout.rail}); break;
        case Against::gauge: take(*layout.gauge - high.y - half, high, {high.x, *layout.gauge}); break;
        case Against::frame: {
            // Clear of the plate above its top edge or below its bottom edge; inside it by the
            // least it would have to move to be clear.
            const double above =
                layout.frame_top ? low.y - *layout.frame_top : -std::numeric_limits<double>::infinity();
            const double below =
                layout.frame_bottom ? *layout.frame_bottom - high.y : -std::numeric_limits<double>::infinity();
            if (above >= below)
                take(above - half, low, {low.x, *layout.frame_top});
            else
                take(below - half, high, {high.x, *layout.frame_bottom});
            break;
        }
        case Against::bars: {
            Point on_piece, on_box;
            const double d = box_distance(piece, layout.bars_start, layout.bars_end, layout.bars_bottom,
                                          layout.bars_top, on_piece, on_box);
            take(d - half, on_piece, on_box);
            break;
        }
        case Against::crosshead: {
            Point on_piece, on_box;
            const double d = box_distance(piece, pose.c.x - layout.crosshead_back, pose.c.x + layout.crosshead_front,
                                          layout.crosshead_bottom, layout.crosshead_top, on_piece, on_box);
            take(d - half, on_piece, on_box);
            break;
        }
        case Against::link:
            for (const Piece& other : other_pieces) {
                Point on_a, on_b;
                const double d = piece_distance(piece, other, on_a, on_b);
                take(d - 2 * half, on_a, on_b);
            }
            break;
        }
    }
    return best;
}

}  // namespace

Point nearest_on(const Piece& piece, Point p)
{
    const double dx = piece.to.x - piece.from.x, dy = piece.to.y - piece.from.y;
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0)) return piece.from;
    const double t = std::clamp(((p.x - piece.from.x) * dx + (p.y - piece.from.y) * dy) / length2, 0.0, 1.0);
    return {piece.from.x + t * dx, piece.from.y + t * dy};
}

double piece_distance(const Piece& a, const Piece& b, Point& on_a, Point& on_b)
{
    Point at;
    if (pieces_cross(a, b, at)) {
        on_a = on_b = at;
        return 0;
    }
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](Point p, const Piece& piece, bool p_on_a) {
        const Point q = nearest_on(piece, p);
        const double d = distance(p, q);
        if (d < best) {
            best = d;
            on_a = p_on_a ? p : q;
            on_b = p_on_a ? q : p;
        }
    };
    consider(a.from, b, true);
    consider(a.to, b, true);
    consider(b.from, a, false);
    consider(b.to, a, false);
    return best;
}

double box_distance(const Piece& piece, double x0, double x1, double y0, double y1, Point& on_piece, Point& on_box)
{
    const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Separating axes of a segment and a box: the box's two sides and the segment's normal. Where
    // every axis shows an overlap they overlap, by the least of them.
    const double dx = piece.to.x - piece.from.x, dy = piece.to.y - piece.from.y;
    const double length = std::hypot(dx, dy);
    double depth =
        std::min(std::min(std::max(piece.from.x, piece.to.x), x1) - std::max(std::min(piece.from.x, piece.to.x), x0),
                 std::min(std::max(piece.from.y, piece.to.y), y1) - std::max(std::min(piece.from.y, piece.to.y), y0));
    if (length > 0 && depth > 0) {
        const double nx = -dy / length, ny = dx / length;
        const double s = piece.from.x * nx + piece.from.y * ny;
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const Point& c : corners) {
            low = std::min(low, c.x * nx + c.y * ny);
            high = std::max(high, c.x * nx + c.y * ny);
        }
        depth = std::min(depth, std::min(high - s, s - low));
    }
    if (depth > 0) {
        // Inside: the nearest point of the piece to the box's middle, and the box's edge nearest it.
        on_piece = nearest_on(piece, {(x0 + x1) / 2, (y0 + y1) / 2});
        const double to_edge[4] = {on_piece.x - x0, x1 - on_piece.x, on_piece.y - y0, y1 - on_piece.y};
        const std::size_t k = static_cast<std::size_t>(std::min_element(to_edge, to_edge + 4) - to_edge);
        on_box = k == 0 ? Point{x0, on_piece.y}
            : k == 1    ? Point{x1, on_piece.y}
            : k == 2    ? Point{on_piece.x, y0}
                        : Point{on_piece.x, y1};
        return -depth;
    }
    double best = std::numeric_limits<double>::infinity();
    for (const Point& p : {piece.from, piece.to}) {
        const Point q{std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)};
        if (distance(p, q) < best) {
            best = distance(p, q);
            on_piece = p;
            on_box = q;
        }
    }
    for (const Point& c : corners) {
        const Point q = nearest_on(piece, c);
        if (distance(c, q) < best) {
            best = distance(c, q);
            on_piece = q;
            on_box = c;
        }
    }
    return best;
}

void part_pieces_into(GearPart part, const GearPose& pose, std::vector<Piece>& pieces)
{
    pieces.clear();
    switch (part) {
    case GearPart::cb: pieces.push_back({pose.c, pose.b}); break;
    case GearPart::dg: pieces.push_back({pose.d, pose.g}); break;
    case GearPart::fg: pieces.push_back({pose.f, pose.g}); break;
    case GearPart::lever:
        pieces.push_back({pose.g, pose.m});
        if (pose.m.x != pose.n.x || pose.m.y != pose.n.y) pieces.push_back({pose.m, pose.n});
        break;
    case GearPart::pn: pieces.push_back({pose.n, pose.p}); break;
    }
}

std::vector<Piece> part_pieces(GearPart part, const GearPose& pose)
{
    std::vector<Piece> pieces;
    part_pieces_into(part, pose, pieces);
    return pieces;
}

std::string engine_layout_fault(const EngineData& e)
{
    const bool bars_top = e.slide_bar_top.has_value(), bars_bottom = e.slide_bar_bottom.has_value();
    if (bars_top != bars_bottom)
        return bars_top ? "slide_bar_top needs slide_bar_bottom" : "slide_bar_bottom needs slide_bar_top";
    if (e.slide_bar_end && !bars_top) return "slide_bar_end needs slide_bar_top and slide_bar_bottom";
    if (bars_top && !(*e.slide_bar_top > *e.slide_bar_bottom)) return "slide_bar_top must be above slide_bar_bottom";
    const int outline = e.crosshead_front.has_value() + e.crosshead_back.has_value() + e.crosshead_top.has_value() +
        e.crosshead_bottom.has_value();
    if (outline != 0 && outline != 4)
        return "the crosshead's outline needs all of crosshead_front, crosshead_back, crosshead_top and "
               "crosshead_bottom";
    if (outline == 4 && !(*e.crosshead_top > *e.crosshead_bottom))
        return "crosshead_top must be above crosshead_bottom";
    if (e.frame_top && e.frame_bottom && !(*e.frame_top > *e.frame_bottom))
        return "frame_top must be above frame_bottom";
    if (e.gauge_height && !e.rail_level && !e.driving_wheel)
        return "gauge_height needs the rail: rail_level, or driving_wheel for a rail the driving wheel stands on";
    return "";
}

EngineLayout engine_layout(const EngineData& e, const locodata& design, std::optional<double> width)
{
    EngineLayout layout;
    layout.engine = e;
    const double flange = e.flange_depth.value_or(0);
    if (e.driving_wheel)
        layout.wheels.push_back({"driving wheel", {design.cb, 0}, *e.driving_wheel / 2, *e.driving_wheel / 2 + flange});
    for (std::size_t k = 0; k < e.coupled_axles.size(); ++k) {
        const CoupledAxle& axle = e.coupled_axles[k];
        layout.wheels.push_back({"coupled wheel " + std::to_string(k + 1),
                                 {design.cb + axle.x, 0},
                                 axle.wheel / 2,
                                 axle.wheel / 2 + flange});
    }
    if (e.rail_level)
        layout.rail = *e.rail_level;
    else if (e.driving_wheel)
        layout.rail = -*e.driving_wheel / 2;
    if (layout.rail && e.gauge_height) layout.gauge = *layout.rail + *e.gauge_height;
    layout.frame_top = e.frame_top;
    layout.frame_bottom = e.frame_bottom;
    if (e.crosshead_top && e.crosshead_bottom && e.crosshead_front && e.crosshead_back) {
        layout.crosshead = true;
        layout.crosshead_front = *e.crosshead_front;
        layout.crosshead_back = *e.crosshead_back;
        layout.crosshead_top = *e.crosshead_top;
        layout.crosshead_bottom = *e.crosshead_bottom;
    }
    if (e.slide_bar_top && e.slide_bar_bottom) {
        // From behind the crosshead at the dead centre nearest the cylinder to the bars' end, or to
        // the crosshead's front at the other dead centre.
        layout.bars = true;
        layout.bars_start = -design.ab - layout.crosshead_back;
        layout.bars_end = e.slide_bar_end ? design.cb + *e.slide_bar_end : design.ab + layout.crosshead_front;
        layout.bars_top = *e.slide_bar_top;
        layout.bars_bottom = *e.slide_bar_bottom;
    }
    layout.width = width ? *width : e.link_width ? *e.link_width : design.ab / 16;
    return layout;
}

std::vector<double> sweep_slide_angles(double backward, double forward, double step)
{
    std::vector<double> angles;
    if (forward < backward) std::swap(forward, backward);
    for (long k = 0;; ++k) {
        const double w = backward + static_cast<double>(k) * step;
        if (w >= forward - 1e-9 * step) break;
        angles.push_back(w);
    }
    angles.push_back(forward);
    return angles;
}

bool Clearances::any_clash() const
{
    return std::any_of(rows.begin(), rows.end(), [](const ClearanceRow& row) { return row.clash(); });
}

std::optional<ClearanceRow> Clearances::nearest() const
{
    if (rows.empty()) return std::nullopt;
    return *std::min_element(rows.begin(), rows.end(),
                             [](const ClearanceRow& a, const ClearanceRow& b) { return a.clearance < b.clearance; });
}

// Its strings of text and numbers meet a false warning of GCC 12 at -O3 (platform/gcc12_restrict.h).
GCC12_FALSE_RESTRICT_BEGIN
Clearances clearances(const Design& design, const EngineLayout& layout, const std::vector<double>& slide_angles)
{
    Clearances result;
    result.slide_angles = slide_angles;
    result.width = layout.width;
    const std::vector<Pair> pairs = pairs_of(layout);
    for (const Pair& pair : pairs) {
        ClearanceRow row;
        row.part = row_of(pair.part).name;
        row.against = pair.name;
        row.clearance = std::numeric_limits<double>::infinity();
        result.rows.push_back(row);
    }
    std::vector<Piece> pieces[std::size(gear_parts)];
    result.failures = for_each_pose(design, slide_angles, [&](const GearPose& pose) {
        for (std::size_t k = 0; k < std::size(gear_parts); ++k)
            part_pieces_into(gear_parts[k].part, pose, pieces[k]);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const Pair& pair = pairs[k];
            const std::vector<Piece>& own = pieces[static_cast<std::size_t>(pair.part)];
            const std::vector<Piece>& other = pieces[static_cast<std::size_t>(pair.link)];
            const Approach found = approach(pair, layout, pose, own, other);
            ClearanceRow& row = result.rows[k];
            if (found.clearance < row.clearance) {
                row.clearance = found.clearance;
                row.slide_angle = pose.slide_angle;
                double crank = std::fmod(pose.crank, 360.0);
                if (crank < 0) crank += 360;
                crank += 0.0;  // no -0 for the turn that ends at -360
                row.crank = crank;
                row.point = found.point;
                row.other = found.other;
            }
        }
    });
    // A pair never reached (the gear failed at every slide angle) has nothing to say.
    std::erase_if(result.rows, [](const ClearanceRow& row) { return std::isinf(row.clearance); });
    return result;
}
GCC12_FALSE_RESTRICT_END
