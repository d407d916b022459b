// Die block travel along the slide, valve travel and over-travel of the ports, from the tables of
// one revolution.
#include "analysis/travel.h"

#include <algorithm>
#include <cmath>

#include "kinematics/angles.h"

double die_along_slide(const locodata& design, double w, double xh, double yh)
{
    // The slide arc's centre lies rs from j in the direction (-cos w, -sin w), as the solver puts
    // it, on the cylinder side of the slide. The die block's angle about that centre, turned from
    // the direction of j, times rs is the arc length from j: counter-clockwise is up the slide for
    // a centre on the cylinder side, clockwise for one on the crank side (rs < 0).
    const double radians = w * pi / 180;
    const double ux = std::cos(radians), uy = std::sin(radians);
    const double vx = xh - (design.cd - design.rs * ux), vy = yh - (design.at - design.rs * uy);
    const double side = design.rs < 0 ? -1 : 1;   // the direction from the centre to j is side * u
    return design.rs * std::atan2(side * (ux * vy - uy * vx), side * (ux * vx + uy * vy));
}

DieTravel die_travel(const RevolutionTable& die)
{
    const auto [low, high] = std::minmax_element(die.begin(), die.end());
    return {*high, *low};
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
