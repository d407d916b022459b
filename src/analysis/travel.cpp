// Die block travel along the slide, valve travel and over-travel of the ports, from the tables of
// one revolution.
#include "analysis/travel.h"

#include <algorithm>
#include <cmath>

#include "kinematics/angles.h"

SlideArc slide_arc(const locodata& design, double w)
{
    // The slide arc's centre lies rs from j in the direction (-cos w, -sin w), as the solver puts
    // it: on the cylinder side of the slide for rs > 0, on the crank side for rs < 0.
    const double radians = w * pi / 180;
    const double ux = std::cos(radians), uy = std::sin(radians);
    if (design.slide == 1) return {true, design.cd, design.at, -uy, ux, 0};
    const double side = design.rs < 0 ? -1 : 1;
    return {false, design.cd - design.rs * ux, design.at - design.rs * uy, side * ux, side * uy, design.rs};
}

double die_along_slide(const SlideArc& arc, double xh, double yh)
{
    // The die block's angle about the centre, turned from the direction of j, times rs is the arc
    // length from j: counter-clockwise is up the slide for a centre on the cylinder side, clockwise
    // for one on the crank side (rs < 0).
    const double vx = xh - arc.centre_x, vy = yh - arc.centre_y;
    const double ux = arc.towards_x, uy = arc.towards_y;
    if (arc.straight) return ux * vx + uy * vy;
    return arc.radius * std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

double die_along_slide(const locodata& design, double w, double xh, double yh)
{
    return die_along_slide(slide_arc(design, w), xh, yh);
}

DieTravel DieExtremes::travel() const
{
    if (!any_) return {};
    // The farthest turns either way; which of them is up depends on the side of the arc's centre.
    const double a = die_along_slide(arc_, most_.xh, most_.yh), b = die_along_slide(arc_, least_.xh, least_.yh);
    return {std::fmax(a, b), std::fmin(a, b)};
}

double valve_travel(const RevolutionTable& valtrav)
{
    const auto [low, high] = std::minmax_element(valtrav.begin(), valtrav.end());
    return *high - *low;
}

std::optional<double> overtravel(const EndEvents& steam, double pw)
{
    if (!steam.port_found || !(steam.port > pw))
        return std::nullopt;
    return steam.port - pw;
}
