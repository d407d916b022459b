// The quantities derived from a design, as pure functions of the record: the mid-gear slide angle,
// the slide radius, the anchor link by its formula, the lap for the port opening, lead and cut-off
// wanted, the lead the lever gives, the slide-centre height, and the three angle checks of the
// design dialogue. The dialogue, the anchor-link search, the command line and the page all compute
// them here, so no formula is written twice.
#pragma once

#include <vector>

#include "locodata/locodata.h"

// Why a derived dimension cannot be computed. Each value names the one requirement that is not
// met; `none` means the dimension can be computed.
enum class MidGearFault {
    none,
    lever_zero,              // gh is 0
    lever_shorter_than_af,   // gh shorter than af: the lever cannot span af at dead centre
    af_beyond_dg,            // ab - af longer than dg: g cannot hang below the line of stroke
    lever_and_extension_zero,   // gh + mh is 0
    valve_rod_cannot_reach,  // pn cannot reach the valve spindle line from m at dead centre
    out_of_range,            // the angle overflows
};
enum class SlideRadiusFault {
    none,
    rod_zero,           // cb is 0
    no_vertical_throw,  // ab * cd / cb is not above 0
    valve_rod_short,    // pn not longer than ab * cd / cb
    out_of_range,       // the lever gives no finite radius
};

// The requirement, in one line of the dialogue area, for a fault other than `none`.
const char* fault_text(MidGearFault fault);
const char* fault_text(SlideRadiusFault fault);

// The approximate mid-gear slide angle (degrees from the vertical): the fault, and when it is
// `none`, the angle in *result.
MidGearFault mid_gear_angle(const locodata& design, double* result);
// The radius of a curved slide that keeps the valve rod's reach: the fault, and when it is `none`,
// the radius in *result.
SlideRadiusFault slide_radius_value(const locodata& design, double* result);

// The square of the anchor link fg that, at dead centre, brings g to af on the cylinder side of the
// slide centre line below the line of stroke: jt^2 + dg^2 - (ab - af)^2, jt = cb - cd. Negative
// when no link can reach.
double anchor_link_squared(const locodata& design);

// Lap giving maximum port opening `opening`, lead `lead_wanted` at dead centre and cut-off at the
// fraction `cut_off` of the stroke (0 < cut_off <= 1, 0 <= lead_wanted <= opening, opening > 0).
double lap_for(double opening, double lead_wanted, double cut_off);

// The lead the lever gives at dead centre: af * mh / gh - lap.
double lever_lead(const locodata& design);

// Height of the slide centre on the line from g (at height yg, dead centre) to the point of the
// valve spindle line that lies lap + lead beyond the slide centre line towards the crank:
// (af * aq + (lap + lead) * yg) / (lap + lead + af). The caller makes sure the divisor is not 0.
double slide_centre_height(const locodata& design, double lead_wanted, double yg);

// The three angle checks of the design dialogue, each a value against its limit.
inline constexpr double dg_swing_limit = 0.7071;     // sin 45 degrees, to four places
inline constexpr double slide_angle_limit = 20;      // degrees, for 75 % cut-off
// sin 25 degrees: the largest af / gh.
double lever_swing_limit();

// The swing of dg: (ab - af) / dg, too large when its size is above 0.7071 (exactly 0.7071
// passes). Each check also fails when its value cannot be computed (is not finite). The design
// dialogue warns by the signed value, as its screen always has.
double dg_swing(const locodata& design);
bool dg_swing_too_large(const locodata& design);
// The swing of the vibrating lever: af / gh, too large when its size is above sin 25 degrees.
double lever_swing(const locodata& design);
bool lever_swing_too_large(const locodata& design);
// The slide angle, in degrees, that gives 75 % cut-off with the lead `lead_wanted`; too large above
// the recommended 20 degrees (exactly 20 passes).
double cutoff_slide_angle(const locodata& design, double lead_wanted);
bool slide_angle_too_large(double slide_angle);

// One of the three angle checks as the design dialogue makes it: its value against its limit.
struct AngleCheck {
    const char* name;      // "dg swing"
    const char* measure;   // "(ab - af) / dg"
    double value;
    double limit;
    bool passes;
    const char* warning;   // the dialogue's warning when it does not pass, or cannot_be_computed
};
// The warning of a check whose value is not finite.
inline constexpr const char* cannot_be_computed = "cannot be computed";
// The three checks of `design` with the lead `lead_wanted` (the lever's lead as the dialogue has it).
std::vector<AngleCheck> angle_checks(const locodata& design, double lead_wanted);
