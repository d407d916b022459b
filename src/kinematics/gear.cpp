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

// Crank pin b, anchor point f, point d of the connecting rod and joint g of `design` for the crank's
// direction, into `joints` with the crosshead x. Shared by the full and the reduced solve.
void place_crank_side(const locodata& design, const Direction& crank, GearJoints& joints)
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
    if (cb == 0) fail_graphics("rod cb of zero length, any key to proceed");
    const double reach = cb * cb - yb * yb;
    if (reach < 0) fail_graphics("crank ab longer than rod cb, any key to proceed");
    const double xc = xb - std::sqrt(reach);
    joints.xc = xc;

    const double xd = xc + cd * (xb - xc) / cb;
    const double yd = cd * yb / cb;
    joints.xd = xd;
    joints.yd = yd;

    // The links dg and fg must span the distance from d to f; equality just closes.
    if ((xd - xf) * (xd - xf) + (yd - yf) * (yd - yf) > (dg + fg) * (dg + fg))
        fail_graphics("link  fg too short, any key to proceed");
    if (dg == 0) fail_graphics("link dg of zero length, any key to proceed");
    if (xd == xf && yd == yf) fail_graphics("joints d and f at one place, any key to proceed");
    // g below the line from d to f while d lies on the cylinder side of f.
    seeker(1, xd, yd, dg, xf, yf, fg, &joints.xg, &joints.yg);
}

}  // namespace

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

    // Out of the solver's loop, so that the joints a sweep keeps in registers never go to memory.
    [[gnu::noinline]] void fill(const locodata& design, std::int16_t crank)
    {
        GearJoints joints;
        place_crank_side(design, crank_direction(crank), joints);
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

void GearSweep::place_die_checked(const SlideSide& slide, double xg, double yg, GearJoints& joints)
{
    if (!slide.curved) fail_graphics("lever gh cannot reach the straight slide, any key to proceed");
    if (xg == slide.x13 && yg == slide.y13) fail_graphics("joint g at the centre of the slide arc, any key to proceed");
    seeker(1, xg, yg, slide.gh, slide.x13, slide.y13, slide.rs, &joints.xh, &joints.yh);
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
    if (drop < 0) fail_graphics("valve rod pn too short for spindle line, any key to proceed");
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
    if (slide.gh == 0) fail_graphics("lever gh of zero length, any key to proceed");
    if (!place_die_surely(slide, side.xg, side.yg, joints)) place_die_checked(slide, side.xg, side.yg, joints);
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
