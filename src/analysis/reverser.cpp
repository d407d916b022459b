// The reverser's four-bar and slider solved in closed form: the meeting of two circles for a lever,
// of a circle and a line for a screw.
#include "analysis/reverser.h"

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
double radians(double degrees) { return degrees * pi / 180; }
double degrees(double radians) { return radians * 180 / pi; }

// The arm's end at slide angle w.
void place_arm(const ReverserGeometry& g, double w, double w_mid, ReverserPosition& p)
{
    const double angle = radians(g.arm_mid_angle + (w - w_mid));
    p.arm_x = g.arm * std::cos(angle);
    p.arm_y = g.arm * std::sin(angle);
}

// The lever's pin: where the reach rod from the arm's end meets the circle of the pin about the
// pivot, on the `branch` side of the line from the arm's end to the pivot (+1: to its left).
bool place_lever(const ReverserGeometry& g, double branch, ReverserPosition& p)
{
    const double dx = g.pivot_x - p.arm_x, dy = g.pivot_y - p.arm_y;
    const double d = std::hypot(dx, dy);
    if (!(d > 0) || d > g.reach_rod + g.pin || d < std::fabs(g.reach_rod - g.pin)) {
        p.why = "the reach rod cannot reach the lever's pin";
        return false;
    }
    const double a = (g.reach_rod * g.reach_rod - g.pin * g.pin + d * d) / (2 * d);
    const double h = std::sqrt(std::fmax(0.0, g.reach_rod * g.reach_rod - a * a));
    const double bx = p.arm_x + a * dx / d, by = p.arm_y + a * dy / d;
    p.pin_x = bx - branch * h * dy / d;
    p.pin_y = by + branch * h * dx / d;
    p.lever_angle = degrees(std::atan2(p.pin_y - g.pivot_y, p.pin_x - g.pivot_x));
    p.reached = true;
    return true;
}

// The screw's nut: where the reach rod from the arm's end meets the nut's line; `branch` +1 the
// meeting farther along the line's angle.
bool place_nut(const ReverserGeometry& g, double branch, ReverserPosition& p)
{
    const double ux = std::cos(radians(g.screw_angle)), uy = std::sin(radians(g.screw_angle));
    const double qx = g.screw_x - p.arm_x, qy = g.screw_y - p.arm_y;
    const double along = qx * ux + qy * uy;
    const double reach = along * along - (qx * qx + qy * qy) + g.reach_rod * g.reach_rod;
    if (reach < 0) {
        p.why = "the reach rod cannot reach the screw's line";
        return false;
    }
    p.nut = -along + branch * std::sqrt(reach);
    p.pin_x = g.screw_x + p.nut * ux;
    p.pin_y = g.screw_y + p.nut * uy;
    p.reached = true;
    return true;
}

// The turn from `from` to `to`, degrees, within (-180, 180].
double turned(double from, double to)
{
    double t = std::fmod(to - from, 360.0);
    if (t > 180) t -= 360;
    if (t <= -180) t += 360;
    return t;
}

}  // namespace

Reverser::Reverser(const ReverserGeometry& geometry, double w_mid) : geometry_(geometry), w_mid_(w_mid)
{
    const ReverserGeometry& g = geometry_;
    for (double length : {g.arm, g.reach_rod, g.arm_mid_angle, g.pivot_x, g.pivot_y, g.pin, g.handle, g.screw_x,
                          g.screw_y, g.screw_angle, g.pitch})
        if (!std::isfinite(length)) throw ReverserError("the reverser's dimensions must be finite numbers");
    if (!(g.arm > 0) || !(g.reach_rod > 0)) throw ReverserError("the reverser's arm and reach rod must be above 0");
    if (g.kind == ReverserKind::lever && (!(g.pin > 0) || !(g.handle > 0)))
        throw ReverserError("the reversing lever's pin and handle must be above 0 from its pivot");
    if (g.kind == ReverserKind::screw && !(g.pitch > 0)) throw ReverserError("the screw's pitch must be above 0");
    // Of the two ways the reverser assembles at mid gear: the lever's handle higher, or the nut
    // nearer the given point of its line.
    ReverserPosition both[2];
    for (int k = 0; k < 2; ++k) {
        const double branch = k == 0 ? 1 : -1;
        place_arm(g, w_mid, w_mid, both[k]);
        if (g.kind == ReverserKind::lever ? !place_lever(g, branch, both[k]) : !place_nut(g, branch, both[k]))
            throw ReverserError("the reverser cannot be assembled at mid gear: " + both[k].why);
    }
    const bool first = g.kind == ReverserKind::lever
        ? std::sin(radians(both[0].lever_angle)) >= std::sin(radians(both[1].lever_angle))
        : std::fabs(both[0].nut) <= std::fabs(both[1].nut);
    branch_ = first ? 1 : -1;
    mid_ = both[first ? 0 : 1];
}

ReverserPosition Reverser::at(double w) const
{
    ReverserPosition p;
    place_arm(geometry_, w, w_mid_, p);
    if (geometry_.kind == ReverserKind::lever)
        place_lever(geometry_, branch_, p);
    else
        place_nut(geometry_, branch_, p);
    return p;
}

std::vector<NotchRow> reverser_notches(const Design& design, const Reverser& reverser,
                                       const std::vector<double>& targets)
{
    std::vector<NotchRow> rows;
    const ReverserGeometry& g = reverser.geometry();
    for (const CutoffRow& cut :
         solve_cutoffs(design, targets, 30, {Gear::forward, Gear::backward}, CutoffSearch::mean_only)) {
        NotchRow row;
        row.target = cut.target;
        row.gear = cut.gear;
        row.slide_angle = cut.mean_angle;
        row.note = cut.note;
        row.gear_failed = cut.gear_failed;
        if (cut.mean_angle) {
            const ReverserPosition p = reverser.at(*cut.mean_angle);
            if (!p.reached) {
                row.unreachable = true;
                row.note = (g.kind == ReverserKind::lever ? "the lever cannot reach this notch: "
                                                          : "the screw cannot reach this notch: ") +
                    p.why;
            } else if (g.kind == ReverserKind::lever) {
                row.lever_angle = turned(reverser.mid().lever_angle, p.lever_angle);
                row.notch = g.handle * radians(*row.lever_angle);
            } else {
                row.travel = p.nut - reverser.mid().nut;
                row.turns = *row.travel / g.pitch;
            }
        }
        rows.push_back(row);
    }
    return rows;
}
