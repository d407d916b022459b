// The closed-form design computations: the approximate mid-gear slide angle, the lap that gives the
// port opening, lead and cut-off wanted in full gear, and the radius of a curved slide. A design
// outside the range of a formula is named by its unmet requirement and nothing is stored.

#include <cmath>
#include <functional>

#include "design/design.h"

#include "design/ask.h"
#include "kinematics/angles.h"
#include "locodata/locodata.h"

namespace {

bool mid_gear_ok = true;

}  // namespace

const char* fault_text(MidGearFault fault)
{
    switch (fault) {
    case MidGearFault::none: return "";
    case MidGearFault::lever_zero: return "gh must not be 0";
    case MidGearFault::lever_shorter_than_af: return "gh must be at least af";
    case MidGearFault::af_beyond_dg: return "ab - af must not exceed dg";
    case MidGearFault::lever_and_extension_zero: return "mh + gh must not be 0";
    case MidGearFault::valve_rod_cannot_reach:
        return "pn is too short to reach the valve spindle line from m";
    case MidGearFault::out_of_range: return "the mid gear angle is out of range for this design";
    }
    return "";
}

const char* fault_text(SlideRadiusFault fault)
{
    switch (fault) {
    case SlideRadiusFault::none: return "";
    case SlideRadiusFault::rod_zero: return "cb must not be 0 for the slide radius to be computed";
    case SlideRadiusFault::no_vertical_throw:
        return "ab * cd / cb must be above 0 for the slide radius to be computed";
    case SlideRadiusFault::valve_rod_short:
        return "pn must be longer than ab * cd / cb for the slide radius to be computed";
    case SlideRadiusFault::out_of_range:
        return "the slide radius cannot be computed with this gh and mh";
    }
    return "";
}

MidGearFault mid_gear_angle(double* result)
{
    const double ab = x->ab, af = x->af, dg = x->dg, gh = x->gh, mh = x->mh, aq = x->aq, pn = x->pn;
    // The reference position at dead centre: g below the line of stroke, hanging from d by dg, and
    // the lever rising from g over a horizontal run af to the slide centre line.
    if (gh == 0) return MidGearFault::lever_zero;
    if (gh * gh < af * af) return MidGearFault::lever_shorter_than_af;
    if (dg * dg < (ab - af) * (ab - af)) return MidGearFault::af_beyond_dg;
    if (mh + gh == 0) return MidGearFault::lever_and_extension_zero;
    const double ht_of_m =
        std::sqrt(gh * gh - af * af) * (mh + gh) / gh - std::sqrt(dg * dg - (ab - af) * (ab - af));
    // The valve rod from m to the valve spindle line, its slope alpha.
    const double slope = (ht_of_m - aq) / pn;
    if (pn == 0 || !(std::fabs(slope) <= 1)) return MidGearFault::valve_rod_cannot_reach;
    const double alpha = std::asin(slope);
    const double angle = std::atan(std::tan(alpha) * gh / (gh + mh)) * degrees_per_radian;
    if (!std::isfinite(angle)) return MidGearFault::out_of_range;
    *result = angle;
    return MidGearFault::none;
}

void mid_gear()
{
    double angle = 0;
    mid_gear_ok = mid_gear_angle(&angle) == MidGearFault::none;
    if (mid_gear_ok) w_mid = angle;
}

bool mid_gear_known() { return mid_gear_ok; }

double lap_for(double opening, double lead_wanted, double cut_off)
{
    // Valve and piston both taken as moving harmonically: half travel lap + opening, open by the
    // lead at dead centre, closing when the piston has covered the fraction cut_off of its stroke.
    return (opening / cut_off) * (1 + std::sqrt((1 - lead_wanted / opening) * (1 - cut_off))) -
           opening - lead_wanted / (2 * cut_off);
}

void lap()
{
    using namespace design_detail;
    double W = 0;    // maximum port opening in full gear
    double co = 75;  // cut-off in full gear, per cent of the stroke
    ask_checked("Maximum port opening in full gear", first_row, &W, [&]() -> const char* {
        return W > 0 ? nullptr : "the port opening must be above 0 for the lap to be computed";
    });
    ask_checked("Required lead ", first_row, &lead, [&]() -> const char* {
        return lead >= 0 && lead <= W ? nullptr : "the lead must be from 0 up to the port opening";
    });
    ask_checked("Percentage cut-off in full gear", first_row, &co, [&]() -> const char* {
        return co > 0 && co <= 100 ? nullptr
                                   : "the cut-off must be above 0 and at most 100 per cent";
    });
    co = co / 100;
    x->lap = lap_for(W, lead, co);
}

SlideRadiusFault slide_radius_value(double* result)
{
    const double ab = x->ab, cb = x->cb, cd = x->cd, gh = x->gh, mh = x->mh, pn = x->pn;
    if (cb == 0) return SlideRadiusFault::rod_zero;
    // vert: the largest height of d above or below the line of stroke.
    const double vert = ab * cd / cb;
    if (!(vert > 0)) return SlideRadiusFault::no_vertical_throw;
    if (!(vert < pn)) return SlideRadiusFault::valve_rod_short;
    // m: how much the reach of the valve rod shortens when its end rises by vert; h: that carried
    // back to the die block through the lever proportion.
    const double m = pn - std::sqrt(pn * pn - vert * vert);
    const double h = gh * m / (mh + gh);
    const double rs = (h * h + vert * vert) / 2 / h;
    if (!std::isfinite(rs)) return SlideRadiusFault::out_of_range;
    *result = rs;
    return SlideRadiusFault::none;
}

void slide_radius()
{
    double rs = 0;
    if (slide_radius_value(&rs) == SlideRadiusFault::none) x->rs = rs;
}
