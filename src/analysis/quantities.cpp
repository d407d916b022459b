// The closed forms that derive quantities from a design record, computing without storing.
#include "analysis/quantities.h"

#include <cmath>

#include "kinematics/angles.h"

namespace {

constexpr double lever_swing_radians = 0.4363323129985824;   // 25 degrees
constexpr double cutoff_crank = 2.0943951023931953;          // 120 degrees in radians

}  // namespace

double lap_for(double opening, double lead_wanted, double cut_off)
{
    // Valve and piston both taken as moving harmonically: half travel lap + opening, open by the
    // lead at dead centre, closing when the piston has covered the fraction cut_off of its stroke.
    return (opening / cut_off) * (1 + std::sqrt((1 - lead_wanted / opening) * (1 - cut_off))) -
           opening - lead_wanted / (2 * cut_off);
}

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

MidGearFault mid_gear_angle(const locodata& design, double* result)
{
    const double ab = design.ab, af = design.af, dg = design.dg, gh = design.gh, mh = design.mh,
                 aq = design.aq, pn = design.pn;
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

SlideRadiusFault slide_radius_value(const locodata& design, double* result)
{
    const double ab = design.ab, cb = design.cb, cd = design.cd, gh = design.gh, mh = design.mh,
                 pn = design.pn;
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

double anchor_link_squared(const locodata& design)
{
    const double jt = design.cb - design.cd, reach = design.ab - design.af;
    return jt * jt + design.dg * design.dg - reach * reach;
}

double lever_lead(const locodata& design) { return design.af * design.mh / design.gh - design.lap; }

double slide_centre_height(const locodata& design, double lead_wanted, double yg)
{
    const double lap_and_lead = design.lap + lead_wanted;
    return (design.af * design.aq + lap_and_lead * yg) / (lap_and_lead + design.af);
}

double lever_swing_limit() { return std::sin(lever_swing_radians); }

double dg_swing(const locodata& design) { return (design.ab - design.af) / design.dg; }
// A swing is judged by its size: a link swings as far one way as the other, so -0.8 swings as far
// as 0.8. A swing or an angle that cannot be computed (not finite: a division by zero or an
// overflow) is too large as well: a check passes only with a size at or below its limit.
bool dg_swing_too_large(const locodata& design) { return !(std::fabs(dg_swing(design)) <= dg_swing_limit); }

double lever_swing(const locodata& design) { return design.af / design.gh; }
bool lever_swing_too_large(const locodata& design)
{
    return !(std::fabs(lever_swing(design)) <= lever_swing_limit());
}

double cutoff_slide_angle(const locodata& design, double lead_wanted)
{
    // Valve displacement needed at the crank angle of 120 degrees, where the piston has covered
    // 75 % of its stroke, and the slide angle that gives it through rod, lever and connecting rod.
    const double lap = design.lap;
    const double out_phase =
        (lap - std::cos(cutoff_crank) * (lap + lead_wanted)) / std::sin(cutoff_crank);
    return std::atan(design.cb * out_phase * design.gh /
                     (design.cd * design.ab * (design.mh + design.gh))) *
           degrees_per_radian;
}

bool slide_angle_too_large(double slide_angle) { return !(slide_angle <= slide_angle_limit); }

std::vector<AngleCheck> angle_checks(const locodata& design, double lead_wanted)
{
    const double slide_angle = cutoff_slide_angle(design, lead_wanted);
    std::vector<AngleCheck> checks{
        {"dg swing", "(ab - af) / dg", dg_swing(design), dg_swing_limit, !dg_swing_too_large(design),
         "Swing of dg will exceed 45 degrees"},
        {"lever swing", "af / gh", lever_swing(design), lever_swing_limit(), !lever_swing_too_large(design),
         "swing of vibrating lever will exceed 25 degrees"},
        {"slide angle for 75% cut-off", "degrees", slide_angle, slide_angle_limit, !slide_angle_too_large(slide_angle),
         "This exceeds the recommended maximum of 20 degrees"},
    };
    for (AngleCheck& check : checks)
        if (!std::isfinite(check.value))
            check.warning = cannot_be_computed;
    return checks;
}
