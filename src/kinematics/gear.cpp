// The gear position solver: from the crank angle to the crank pin, the anchor point f, the
// crosshead and the point d of the connecting rod, then g where the links from d and f meet, the
// die block h where the lever from g meets the slide (an arc, or a straight line), the lever end m,
// the valve-rod joint n and the valve spindle joint p on the valve spindle line.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "kinematics/gear.h"

#include "kinematics/failure.h"
#include "kinematics/angles.h"
#include "kinematics/utmath.h"

namespace {


// Cosine and sine of an angle, as std::cos and std::sin give them.
struct Direction {
    double cos, sin;
};

Direction direction_of(double radians) { return {std::cos(radians), std::sin(radians)}; }

// The crank's direction at every whole degree from -360 to 360, index crank + 360: the very values
// std::cos and std::sin give for crank * pi / 180, computed once.
const Direction& crank_direction(std::int16_t crank)
{
    static const std::array<Direction, 721> table = [] {
        std::array<Direction, 721> directions{};
        for (int degree = -360; degree <= 360; ++degree)
            directions[static_cast<std::size_t>(degree + 360)] = direction_of(degree * pi / 180);
        return directions;
    }();
    return table[static_cast<std::size_t>(crank + 360)];
}

// The bits of a double, for comparing two angles exactly. (std::memcpy rather than std::bit_cast:
// the WebAssembly build's library does not have the latter.)
std::uint64_t bits_of(double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The slide angle's direction, worked out again only when the slide angle changes, so once for a
// sweep at one slide angle. The kept angle is compared bit for bit: -0 and 0 are told apart. One
// per thread, as every thread that solves sweeps its own slide angles.
const Direction& slide_direction(double w)
{
    thread_local std::uint64_t kept_bits = bits_of(0.0);
    thread_local Direction kept = direction_of(0.0);
    const std::uint64_t bits = bits_of(w);
    if (bits != kept_bits) {
        kept = direction_of(w * pi / 180);
        kept_bits = bits;
    }
    return kept;
}

// The reasons a linkage cannot be placed that are the solver's own, in the program's words (with
// the request for a key that the interactive program's ending shows; the analysis layer takes it
// off and puts the crank angle in: "link fg too long at crank 139").
constexpr const char* rod_of_no_length = "rod cb of zero length, any key to proceed";
constexpr const char* crank_over_rod = "crank ab longer than rod cb, any key to proceed";
constexpr const char* fg_too_short = "link  fg too short, any key to proceed";
constexpr const char* dg_of_no_length = "link dg of zero length, any key to proceed";
constexpr const char* d_and_f_together = "joints d and f at one place, any key to proceed";
constexpr const char* fg_too_long = "link fg too long, any key to proceed";
constexpr const char* dg_too_long = "link dg too long, any key to proceed";
constexpr const char* lever_of_no_length = "lever gh of zero length, any key to proceed";
constexpr const char* lever_short_of_straight_slide = "lever gh cannot reach the straight slide, any key to proceed";
constexpr const char* g_at_arc_centre = "joint g at the centre of the slide arc, any key to proceed";
constexpr const char* lever_short_of_arc = "lever gh cannot reach the slide arc, any key to proceed";
constexpr const char* valve_rod_short = "valve rod pn too short for spindle line, any key to proceed";
// A joint that leaves its branch; the joint's name stays after the crank angle the analysis layer
// puts in ("the gear changes its assembly at crank 40 (joint g)").
constexpr const char* assembly_changes_at_g = "the gear changes its assembly (joint g), any key to proceed";
constexpr const char* assembly_changes_at_h = "the gear changes its assembly (joint h), any key to proceed";

// How far the cosine of the angle at the first centre (seeker's ccosb) may lie beyond +-1 and the
// meeting still be taken as the two circles touching: rounding alone puts it there, by a few units
// of 1e-16 of the terms it is worked out from (c / l, l / c, r^2 / l c), which stay below 1e6 for
// any gear whose links lie within a thousand-fold of each other. Within it seeker's nested-circle
// rule gives the touching point (within rounding); beyond it one circle lies inside the other by
// more than rounding can explain (a gap of more than about 1e-9 l c / r), and the joint cannot be
// placed.
constexpr double touching_tolerance = 1e-9;

// Which circle lies inside the other, beyond the rounding of touching, at a meeting of the circle
// about (xl, yl) of radius l and the one about (xr, yr) of radius r (distinct centres, l > 0) that
// seeker's test of the reach passes: the cosine is seeker's, worked out in its order.
enum class Nesting { none, first_inside, second_inside };
Nesting nesting_of(double xl, double yl, double l, double xr, double yr, double r)
{
    if (surely_crossing(xl, yl, l, xr, yr, r)) return Nesting::none;
    const double c = std::sqrt((xr - xl) * (xr - xl) + (yr - yl) * (yr - yl));
    if (l + r < c) return Nesting::none;   // too far apart: seeker's own failure
    const double ccosb = (c / l - r * r / l / c + l / c) / 2;
    // Above 1 the first circle reaches past the second all round it; below -1 the second contains it.
    if (ccosb > 1 + touching_tolerance) return Nesting::second_inside;
    if (ccosb < -1 - touching_tolerance) return Nesting::first_inside;
    return Nesting::none;
}

// Why the crank side cannot be placed, or that it was.
enum class CrankSideStatus { placed, rod_of_no_length, crank_over_rod, fg_too_short, dg_of_no_length,
                             d_and_f_together, fg_too_long, dg_too_long };

const char* message_of(CrankSideStatus status)
{
    switch (status) {
    case CrankSideStatus::placed: break;
    case CrankSideStatus::rod_of_no_length: return rod_of_no_length;
    case CrankSideStatus::crank_over_rod: return crank_over_rod;
    case CrankSideStatus::fg_too_short: return fg_too_short;
    case CrankSideStatus::dg_of_no_length: return dg_of_no_length;
    case CrankSideStatus::d_and_f_together: return d_and_f_together;
    case CrankSideStatus::fg_too_long: return fg_too_long;
    case CrankSideStatus::dg_too_long: return dg_too_long;
    }
    return "";
}

// Crank pin b, anchor point f, point d of the connecting rod and joint g of `design` for the crank's
// direction, into `joints` with the crosshead x, or why they cannot be placed (the joints after
// the one at fault left as they are). Shared by the full and the reduced solve, and by the check
// of a neighbouring degree, which must not end the program.
CrankSideStatus place_crank_side_of(const locodata& design, const Direction& crank, GearJoints& joints)
{
    const double ab = design.ab, cb = design.cb, af = design.af, cd = design.cd, dg = design.dg, fg = design.fg;
    // b and f lie on one line from a: a + radius * (-cos, -sin) of the crank angle.
    const double cos_theta = crank.cos, sin_theta = crank.sin;
    const double xb = cb - ab * cos_theta;
    const double yb = -ab * sin_theta;
    const double xf = cb - af * cos_theta;
    const double yf = -af * sin_theta;
    joints.xb = xb;
    joints.yb = yb;
    joints.xf = xf;
    joints.yf = yf;

    // Crosshead c on the line of stroke, cb from the crank pin on the cylinder side.
    if (cb == 0) return CrankSideStatus::rod_of_no_length;
    const double reach = cb * cb - yb * yb;
    if (reach < 0) return CrankSideStatus::crank_over_rod;
    const double xc = xb - std::sqrt(reach);
    joints.xc = xc;

    const double xd = xc + cd * (xb - xc) / cb;
    const double yd = cd * yb / cb;
    joints.xd = xd;
    joints.yd = yd;

    // The links dg and fg must span the distance from d to f; equality just closes.
    if ((xd - xf) * (xd - xf) + (yd - yf) * (yd - yf) > (dg + fg) * (dg + fg)) return CrankSideStatus::fg_too_short;
    if (dg == 0) return CrankSideStatus::dg_of_no_length;
    if (xd == xf && yd == yf) return CrankSideStatus::d_and_f_together;
    // Nor may one link reach past the other's circle all round: d and f nearer than the links'
    // difference.
    switch (nesting_of(xd, yd, dg, xf, yf, fg)) {
    case Nesting::none: break;
    case Nesting::first_inside: return CrankSideStatus::fg_too_long;
    case Nesting::second_inside: return CrankSideStatus::dg_too_long;
    }
    // g below the line from d to f while d lies on the cylinder side of f.
    seeker(1, xd, yd, dg, xf, yf, fg, &joints.xg, &joints.yg);
    return CrankSideStatus::placed;
}

void place_crank_side(const locodata& design, const Direction& crank, GearJoints& joints)
{
    const CrankSideStatus status = place_crank_side_of(design, crank, joints);
    if (status != CrankSideStatus::placed) fail_graphics(message_of(status));
}

// The distance between two placings of a joint.
double step_between(double x0, double y0, double x1, double y1)
{
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// The farthest a joint of a gear that keeps its assembly may move from one whole crank degree to
// the next (design units). In one degree (pi / 180 radians) the crank pin b moves ab pi / 180 and
// the anchor point f |af| pi / 180; the crosshead at most ab (1 + ab / sqrt(cb^2 - ab^2)) pi / 180
// (the crank pin's speed and the rod's swing), and the rod's point d, which divides c b in the
// ratio cd / cb, at most |1 - cd / cb| of the crosshead's step and |cd / cb| of the crank pin's.
// A joint placed by two links (g by dg and fg, h by the lever and the slide) moves faster than
// the joints it hangs from by 1 / sin of the angle its two links make with each other there, which
// grows without end only near a toggle (the two links in one line) or where the two links' far
// ends pass close together (d by f, g by the slide arc's centre), where the joint swings round from
// one of its two meetings to the other. The limit allows 1 / sin of 0.1 (the links about 5.7
// degrees from a toggle): the largest step of the example gears and of thousands of variations on
// them (each dimension up to 60 % off) is about a fifth of it, while a joint that swings from one
// meeting to the other jumps by a good part of a link's length. A rod no longer than the crank has
// no such limit (its gear fails at the quarter turn).
constexpr double assembly_step_factor = 10;

}  // namespace

double assembly_step_limit(const locodata& design)
{
    const double ab = std::fabs(design.ab), cb = std::fabs(design.cb);
    if (!(cb > ab)) return std::numeric_limits<double>::infinity();
    const double degree = pi / 180;
    const double crank_pin = ab * degree, anchor = std::fabs(design.af) * degree;
    const double crosshead = crank_pin * (1 + ab / std::sqrt(cb * cb - ab * ab));
    const double ratio = design.cd / cb;
    const double rod_point = std::fabs(1 - ratio) * crosshead + std::fabs(ratio) * crank_pin;
    return assembly_step_factor * (rod_point + anchor);
}

// The crank side of one design at every whole degree from -360 to 360, index crank + 360, and
// which of them a successful solve has filled.
struct CrankSideTable {
    struct Side {
        double xb, yb, xf, yf, xc, xd, yd, xg, yg;
    };
    using Key = std::array<std::uint64_t, 6>;
    Key key{};
    bool used = false;
    std::array<Side, 721> sides{};
    std::array<bool, 721> known{};

    // b, f, c, d and g of `design` at whole degree `crank`, as place_crank_side puts them.
    const Side& side_at(const locodata& design, std::int16_t crank)
    {
        const std::size_t index = static_cast<std::size_t>(crank + 360);
        if (!known[index]) fill(design, crank);
        return sides[index];
    }

    // g at the whole degree next to `crank` on the side of crank 0, as place_crank_side puts it, or
    // nothing where it cannot be placed there (which never ends the program: the neighbour only
    // serves the check of the step).
    std::optional<std::array<double, 2>> g_next_towards_zero(const locodata& design, std::int16_t crank) const
    {
        const auto neighbour = static_cast<std::int16_t>(crank > 0 ? crank - 1 : crank + 1);
        const std::size_t index = static_cast<std::size_t>(neighbour + 360);
        if (known[index]) return std::array<double, 2>{sides[index].xg, sides[index].yg};
        GearJoints joints;
        if (place_crank_side_of(design, crank_direction(neighbour), joints) != CrankSideStatus::placed)
            return std::nullopt;
        return std::array<double, 2>{joints.xg, joints.yg};
    }

    // Out of the solver's loop, so that the joints a sweep keeps in registers never go to memory.
    // Beside the checks of the position itself, g may not have jumped from where it stands one
    // degree nearer crank 0: the meeting of the links dg and fg taken there and here must be one
    // assembly of the gear.
    [[gnu::noinline]] void fill(const locodata& design, std::int16_t crank)
    {
        GearJoints joints;
        place_crank_side(design, crank_direction(crank), joints);
        if (crank != 0) {
            const auto before = g_next_towards_zero(design, crank);
            if (before && step_between((*before)[0], (*before)[1], joints.xg, joints.yg) > assembly_step_limit(design))
                fail_graphics(assembly_changes_at_g);
        }
        const std::size_t index = static_cast<std::size_t>(crank + 360);
        sides[index] = {joints.xb, joints.yb, joints.xf, joints.yf, joints.xc,
                        joints.xd, joints.yd, joints.xg, joints.yg};
        known[index] = true;
    }
};

namespace {

// The crank side (b, f, c, d, g) depends only on the crank angle and six dimensions of the design,
// not on the slide angle, so every slide angle of a design shares it: kept here for the last two
// designs solved (two, so that two designs analysed in turn each keep theirs). A design is known
// by the exact bits of those six dimensions; an entry is filled only by a solve that succeeded, so
// a failing position is solved, and fails, every time as before. The generation counts the tables
// given to another design, so that a sweep holding one knows when to look its design up again.
// Each thread that solves keeps its own (the tolerance samples run on several), and a sweep is
// used on the thread that made it.
class CrankSideCache {
public:
    CrankSideTable& table_for(const locodata& design)
    {
        const CrankSideTable::Key key = key_of(design);
        if (tables_[last_].used && tables_[last_].key == key) return tables_[last_];
        const std::size_t other = 1 - last_;
        last_ = other;
        CrankSideTable& table = tables_[other];
        if (!(table.used && table.key == key)) {
            table.key = key;
            table.used = true;
            table.known.fill(false);
            ++generation_;
        }
        return table;
    }
    std::uint64_t generation() const { return generation_; }

private:
    static CrankSideTable::Key key_of(const locodata& design)
    {
        const double dimensions[6] = {design.ab, design.cb, design.af, design.cd, design.dg, design.fg};
        CrankSideTable::Key key;
        std::memcpy(key.data(), dimensions, sizeof dimensions);
        return key;
    }

    std::array<CrankSideTable, 2> tables_{};
    std::size_t last_ = 0;
    std::uint64_t generation_ = 0;
};

// Zero-initialised for each thread, so reaching it needs no guard.
thread_local CrankSideCache crank_side_cache;

CrankSideCache& crank_sides() { return crank_side_cache; }

}  // namespace

SlideFrame slide_frame_of(const locodata& design) { return {design.cd, design.at, design.aq}; }

inline GearSweep::SlideSide GearSweep::slide_side_of(const locodata& design, const SlideFrame& frame, double w)
{
    const Direction& direction = slide_direction(w);
    // A straight slide is the line through j along (-sin w, cos w), the tangent of the arc at j. A
    // curved slide's centre of curvature lies rs from j, level with it on the cylinder side at slide
    // angle 0; a positive slide angle leans the upper part of the slide towards the cylinder.
    return {design.gh, design.mh, design.mn, design.pn, design.rs, frame.xj, frame.yj, frame.yp,
            -direction.sin, direction.cos, frame.xj - design.rs * direction.cos,
            frame.yj - design.rs * direction.sin, has_slide_radius(design)};
}

GearSweep::GearSweep(const locodata& design, const SlideFrame& frame, double w)
    : design_(&design), sides_(&crank_sides().table_for(design)), sides_generation_(crank_sides().generation()),
      slide_(slide_side_of(design, frame, w))
{}

GearSweep::GearSweep(const locodata& design, double w) : GearSweep(design, slide_frame_of(design), w) {}

inline bool GearSweep::place_die_surely(const SlideSide& slide, double xg, double yg, GearJoints& joints)
{
    const double gh = slide.gh;
    if (slide.curved) {
        // Die block h where the lever from g meets the slide arc, the point near j. Circles that
        // surely cross have distinct centres, so g is not at the arc's centre.
        if (!surely_crossing(xg, yg, gh, slide.x13, slide.y13, slide.rs)) return false;
        meeting_point(1, xg, yg, gh, slide.x13, slide.y13, slide.rs, &joints.xh, &joints.yh);
        return true;
    }
    // Die block h where the lever from g meets the straight slide: h = j + t (-sin w, cos w) with
    // |h - g| = gh; of the two meetings the one farther up the slide (the larger t), which is where
    // the arc's meeting near j goes as its radius grows. The slide radius is not read.
    const double ux = slide.up_x, uy = slide.up_y;
    // g relative to j: its distance along the slide and its distance off the line.
    const double px = xg - slide.xj, py = yg - slide.yj;
    const double along = px * ux + py * uy;
    const double off = px * uy - py * ux;
    const double reach = gh * gh - off * off;
    // A lever shorter than g's distance from the line cannot reach it; touching still meets.
    if (reach < 0) return false;
    const double t = along + std::sqrt(reach);
    joints.xh = slide.xj + t * ux;
    joints.yh = slide.yj + t * uy;
    return true;
}

void GearSweep::place_die_checked(const SlideSide& slide, CrankSideTable& sides, const locodata& design,
                                  std::int16_t crank, double xg, double yg, GearJoints& joints)
{
    if (!slide.curved) fail_graphics(lever_short_of_straight_slide);
    if (xg == slide.x13 && yg == slide.y13) fail_graphics(g_at_arc_centre);
    // The lever's circle about g inside the slide's circle, or the slide's inside the lever's: the
    // die block has no place on the arc.
    if (nesting_of(xg, yg, slide.gh, slide.x13, slide.y13, slide.rs) != Nesting::none) fail_graphics(lever_short_of_arc);
    seeker(1, xg, yg, slide.gh, slide.x13, slide.y13, slide.rs, &joints.xh, &joints.yh);
    // Here, where the circles of the lever and the slide do not surely cross, the meeting near j
    // may have swung to the other one (g passing close to the arc's centre, or the circles through
    // touching): h may not have jumped from where it stood one degree nearer crank 0.
    if (crank == 0) return;
    const auto g_before = sides.g_next_towards_zero(design, crank);
    if (!g_before) return;
    const double xg0 = (*g_before)[0], yg0 = (*g_before)[1];
    const double c = step_between(xg0, yg0, slide.x13, slide.y13);
    if (c == 0 || slide.gh + slide.rs < c || nesting_of(xg0, yg0, slide.gh, slide.x13, slide.y13, slide.rs) != Nesting::none)
        return;
    double xh0 = 0, yh0 = 0;
    meeting_point(1, xg0, yg0, slide.gh, slide.x13, slide.y13, slide.rs, &xh0, &yh0);
    if (step_between(xh0, yh0, joints.xh, joints.yh) > assembly_step_limit(design)) fail_graphics(assembly_changes_at_h);
}

inline void GearSweep::place_valve_side(const SlideSide& slide, double xg, double yg, GearJoints& joints)
{
    const double gh = slide.gh, xh = joints.xh, yh = joints.yh;
    // Lever end m, mh beyond h on the line from g through h; n is mn square to the lever, on its
    // left seen from g towards h (towards the cylinder while the lever stands upright).
    joints.xm = xh + slide.mh * (xh - xg) / gh;
    joints.ym = yh + slide.mh * (yh - yg) / gh;
    joints.xn = joints.xm - slide.mn * (yh - yg) / gh;
    joints.yn = joints.ym + slide.mn * (xh - xg) / gh;
    const double yn = joints.yn;

    // Valve spindle joint p on the valve spindle line, pn from n on the cylinder side.
    const double drop = slide.pn * slide.pn - (yn - slide.yp) * (yn - slide.yp);
    if (drop < 0) fail_graphics(valve_rod_short);
    joints.xp = joints.xn - std::sqrt(drop);
    joints.yp = slide.yp;

    // Die displacement: distance of the die block from the slide centre.
    joints.die = std::sqrt((xh - slide.xj) * (xh - slide.xj) + (yh - slide.yj) * (yh - slide.yj));
}

inline void GearSweep::place(const SlideSide& slide, CrankSideTable& sides, const locodata& design,
                             std::int16_t crank, GearJoints& joints)
{
    // One entry per whole degree of a revolution, as the piston-position table has them.
    if (crank < -360 || crank > 360) fail_text("crank angle beyond one revolution in calculate\n");
    const CrankSideTable::Side& side = sides.side_at(design, crank);
    joints.xb = side.xb;
    joints.yb = side.yb;
    joints.xf = side.xf;
    joints.yf = side.yf;
    joints.xc = side.xc;
    joints.xd = side.xd;
    joints.yd = side.yd;
    joints.xg = side.xg;
    joints.yg = side.yg;
    if (slide.gh == 0) fail_graphics(lever_of_no_length);
    if (!place_die_surely(slide, side.xg, side.yg, joints))
        place_die_checked(slide, sides, design, crank, side.xg, side.yg, joints);
    place_valve_side(slide, side.xg, side.yg, joints);
}

void GearSweep::look_up_sides()
{
    // A solve of another design since the look-up may have given this design's table to it.
    if (sides_generation_ != crank_sides().generation()) {
        sides_ = &crank_sides().table_for(*design_);
        sides_generation_ = crank_sides().generation();
    }
}

const GearJoints& GearSweep::solve(std::int16_t crank)
{
    look_up_sides();
    crank_ = crank;
    place(slide_, *sides_, *design_, crank, joints_);
    return joints_;
}

void GearSweep::sweep(int step, SweepTables& tables)
{
    look_up_sides();
    // Locals, which the stores to the tables cannot alias, so that they stay in registers.
    const SlideSide slide = slide_;
    CrankSideTable& sides = *sides_;
    const locodata& design = *design_;
    std::size_t turned = 0;
    const auto crank_at = [step](std::size_t turned) { return static_cast<std::int16_t>(step * static_cast<int>(turned)); };
    // The positions from the start whose crank side is kept and whose lever surely meets the slide
    // go through two loops, first their die blocks, then their valve sides: shorter chains of
    // dependent steps, which the processor overlaps. The rest, and the whole of a design's first
    // sweep, go one position at a time. The failures come as solve_gear's would: the first loop
    // stops at the first position where a check other than the valve rod's could fail, and the
    // second makes the valve rod's check position by position before it.
    std::size_t sure = 0;
    if (slide.gh != 0) {
        for (; sure < sweep_positions; ++sure) {
            const auto index = static_cast<std::size_t>(crank_at(sure) + 360);
            if (!sides.known[index]) break;
            const CrankSideTable::Side& side = sides.sides[index];
            GearJoints joints;
            if (!place_die_surely(slide, side.xg, side.yg, joints)) break;
            tables.xc[sure] = side.xc;
            tables.xh[sure] = joints.xh;
            tables.yh[sure] = joints.yh;
        }
    }
    try {
        for (; turned < sure; ++turned) {
            const CrankSideTable::Side& side = sides.sides[static_cast<std::size_t>(crank_at(turned) + 360)];
            GearJoints joints;
            joints.xh = tables.xh[turned];
            joints.yh = tables.yh[turned];
            place_valve_side(slide, side.xg, side.yg, joints);
            tables.xp[turned] = joints.xp;
            tables.die[turned] = joints.die;
        }
        for (; turned < sweep_positions; ++turned) {
            // A local the compiler keeps in registers, of which only the sweep's joints are stored.
            GearJoints joints;
            place(slide, sides, design, crank_at(turned), joints);
            tables.xc[turned] = joints.xc;
            tables.xh[turned] = joints.xh;
            tables.yh[turned] = joints.yh;
            tables.xp[turned] = joints.xp;
            tables.die[turned] = joints.die;
        }
    } catch (...) {
        // The position that failed, when failures are values.
        crank_ = crank_at(turned);
        throw;
    }
    crank_ = crank_at(sweep_positions - 1);
}

GearJoints solve_gear(const locodata& design, const SlideFrame& frame, double w, std::int16_t crank)
{
    GearJoints joints;
    GearSweep::place(GearSweep::slide_side_of(design, frame, w), crank_sides().table_for(design), design, crank,
                     joints);
    return joints;
}

GearJoints solve_gear(const locodata& design, double w, std::int16_t crank)
{
    return solve_gear(design, slide_frame_of(design), w, crank);
}
GearJoints solve_reduced(const locodata& design, double crank)
{
    GearJoints joints;
    // Any real crank angle: no table.
    place_crank_side(design, direction_of(crank * pi / 180), joints);

    // Die block on the vertical through the slide centre, above g and gh from it.
    const double gh = design.gh, xj_upright = design.cd;
    const double rise = gh * gh - (xj_upright - joints.xg) * (xj_upright - joints.xg);
    joints.xh = xj_upright;
    joints.yh = rise >= 0 ? joints.yg + std::sqrt(rise) : std::numeric_limits<double>::quiet_NaN();
    return joints;
}
