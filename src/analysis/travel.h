// How far the moving parts travel in one revolution: the die block along its slide, both ways from
// the slide centre (the anchor link is there to make it ride equally far up and down), the valve's
// full travel, and how far the valve over-runs a port whose opening exceeds the port width.
#pragma once

#include <cmath>
#include <optional>

#include "analysis/die_travel.h"
#include "analysis/revolution.h"
#include "analysis/events.h"
#include "locodata/locodata.h"

// The slide at one slide angle w: for a curved slide (slide -1) the arc of radius rs through the
// slide centre j = (cd, at), with its centre of curvature and the direction from there to j; for a
// straight slide (slide +1) the line through j along (-sin w, cos w), up the slide.
struct SlideArc {
    bool straight = false;
    double centre_x = 0, centre_y = 0;     // the arc's centre; j on a straight slide
    double towards_x = 1, towards_y = 0;   // unit vector from the centre towards j; up the line
    double radius = 0;
};
SlideArc slide_arc(const locodata& design, double w);

// Signed distance of the die block h = (xh, yh) from the slide centre j, measured along the slide
// (along the arc of a curved slide): positive up the slide (towards the top of the slide, which
// leans towards the cylinder for w > 0), negative down it.
double die_along_slide(const SlideArc& arc, double xh, double yh);
double die_along_slide(const locodata& design, double w, double xh, double yh);

// The die block's extremes gathered over a sweep, one solved position on the arc at a time. Each
// position is ranked by a cheap measure that grows with its turn about the arc's centre (no arc
// tangent, no division), and the arc length is worked out only for the two extremes, so that the
// sweep costs hardly more than without it.
class DieExtremes {
public:
    explicit DieExtremes(const SlideArc& arc) : arc_(arc) {}
    // Inline: a sweep adds each of its positions.
    void add(double xh, double yh);
    DieTravel travel() const;   // both zero before the first position

private:
    struct Kept {
        double rank, xh, yh;
    };
    SlideArc arc_;
    bool any_ = false;
    Kept most_{}, least_{};
};

// The valve's full travel: the largest displacement less the smallest over the revolution.
double valve_travel(const RevolutionTable& valtrav);

// The excess of the end's largest port opening over the port width pw; none when the opening is
// not found or does not exceed the width.
std::optional<double> overtravel(const EndEvents& steam, double pw);

inline void DieExtremes::add(double xh, double yh)
{
    const double vx = xh - arc_.centre_x, vy = yh - arc_.centre_y;
    const double cross = arc_.towards_x * vy - arc_.towards_y * vx, dot = arc_.towards_x * vx + arc_.towards_y * vy;
    // h lies on the arc, so cross is |rs| times the sine of its turn from j: in the order of the
    // turn on the half of the circle nearer j, and carried on round the far half as 2|rs| less it
    // (with its sign), so that the rank grows with the turn all the way from -180 to 180 degrees.
    // On a straight slide the distance along the line is the rank itself.
    const double reach = 2 * std::fabs(arc_.radius);
    const double rank = arc_.straight ? dot : dot > 0 ? cross : (cross >= 0 ? reach - cross : -reach - cross);
    const Kept kept{rank, xh, yh};
    if (!any_ || rank > most_.rank) most_ = kept;
    if (!any_ || rank < least_.rank) least_ = kept;
    any_ = true;
}
