// The gear position solver: from the crank angle to the crank pin, the anchor point f, the
// crosshead and the point d of the connecting rod, then g where the links from d and f meet, the
// die block h where the lever from g meets the slide arc, the lever end m, the valve-rod joint n
// and the valve spindle joint p on the valve spindle line.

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
// sweep at one slide angle. The kept angle is compared bit for bit: -0 and 0 are told apart.
const Direction& slide_direction(double w)
{
    static std::uint64_t kept_bits = bits_of(0.0);
    static Direction kept = direction_of(0.0);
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


// The crank side (b, f, c, d, g) depends only on the crank angle and six dimensions of the design,
// not on the slide angle, so every slide angle of a design shares it: kept here per whole crank
// degree for the last two designs solved (two, so that two designs analysed in turn each keep
// theirs). A design is known by the exact bits of those six dimensions; an entry is filled only by
// a solve that succeeded, so a failing position is solved, and fails, every time as before. The
// program solves on one thread.
class CrankSideCache {
public:
    // `joints` given b, f, c, d and g of `design` at whole degree `crank`, as place_crank_side puts them.
    void place(const locodata& design, std::int16_t crank, GearJoints& joints)
    {
        Entry& entry = entry_for(design);
        const std::size_t index = static_cast<std::size_t>(crank + 360);
        if (!entry.known[index]) {
            place_crank_side(design, crank_direction(crank), joints);
            entry.sides[index] = {joints.xb, joints.yb, joints.xf, joints.yf, joints.xc,
                                  joints.xd, joints.yd, joints.xg, joints.yg};
            entry.known[index] = true;
            return;
        }
        const Side& side = entry.sides[index];
        joints.xb = side.xb;
        joints.yb = side.yb;
        joints.xf = side.xf;
        joints.yf = side.yf;
        joints.xc = side.xc;
        joints.xd = side.xd;
        joints.yd = side.yd;
        joints.xg = side.xg;
        joints.yg = side.yg;
    }

private:
    using Key = std::array<std::uint64_t, 6>;
    struct Side {
        double xb, yb, xf, yf, xc, xd, yd, xg, yg;
    };
    struct Entry {
        Key key{};
        bool used = false;
        std::array<Side, 721> sides{};
        std::array<bool, 721> known{};
    };

    static Key key_of(const locodata& design)
    {
        const double dimensions[6] = {design.ab, design.cb, design.af, design.cd, design.dg, design.fg};
        Key key;
        std::memcpy(key.data(), dimensions, sizeof dimensions);
        return key;
    }

    Entry& entry_for(const locodata& design)
    {
        const Key key = key_of(design);
        if (entries_[last_].used && entries_[last_].key == key) return entries_[last_];
        const std::size_t other = 1 - last_;
        last_ = other;
        Entry& entry = entries_[other];
        if (!(entry.used && entry.key == key)) {
            entry.key = key;
            entry.used = true;
            entry.known.fill(false);
        }
        return entry;
    }

    std::array<Entry, 2> entries_{};
    std::size_t last_ = 0;
};

CrankSideCache& crank_sides()
{
    static CrankSideCache cache;
    return cache;
}

}  // namespace

SlideFrame slide_frame_of(const locodata& design) { return {design.cd, design.at, design.aq}; }

GearJoints solve_gear(const locodata& design, const SlideFrame& frame, double w, std::int16_t crank)
{
    // One entry per whole degree of a revolution, as the piston-position table has them.
    if (crank < -360 || crank > 360) fail_text("crank angle beyond one revolution in calculate\n");
    GearJoints joints;
    crank_sides().place(design, crank, joints);
    const double xg = joints.xg, yg = joints.yg;

    // Centre of curvature of the slide: rs from j, level with it on the cylinder side at slide
    // angle 0; a positive slide angle leans the upper part of the slide towards the cylinder.
    const double gh = design.gh, rs = design.rs, mh = design.mh, mn = design.mn, pn = design.pn;
    const double xj = frame.xj, yj = frame.yj, yp = frame.yp;
    const Direction& slide = slide_direction(w);
    const double x13 = xj - rs * slide.cos;
    const double y13 = yj - rs * slide.sin;

    // Die block h where the lever from g meets the slide arc, the point near j.
    if (gh == 0) fail_graphics("lever gh of zero length, any key to proceed");
    if (xg == x13 && yg == y13) fail_graphics("joint g at the centre of the slide arc, any key to proceed");
    seeker(1, xg, yg, gh, x13, y13, rs, &joints.xh, &joints.yh);
    const double xh = joints.xh, yh = joints.yh;

    // Lever end m, mh beyond h on the line from g through h; n is mn square to the lever, on its
    // left seen from g towards h (towards the cylinder while the lever stands upright).
    joints.xm = xh + mh * (xh - xg) / gh;
    joints.ym = yh + mh * (yh - yg) / gh;
    joints.xn = joints.xm - mn * (yh - yg) / gh;
    joints.yn = joints.ym + mn * (xh - xg) / gh;
    const double yn = joints.yn;

    // Valve spindle joint p on the valve spindle line, pn from n on the cylinder side.
    const double drop = pn * pn - (yn - yp) * (yn - yp);
    if (drop < 0) fail_graphics("valve rod pn too short for spindle line, any key to proceed");
    joints.xp = joints.xn - std::sqrt(drop);
    joints.yp = yp;

    // Die displacement: distance of the die block from the slide centre.
    joints.die = std::sqrt((xh - xj) * (xh - xj) + (yh - yj) * (yh - yj));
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
