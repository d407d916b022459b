// The closed-form design computations: the approximate mid-gear slide angle, the lap that gives the
// port opening, lead and cut-off wanted in full gear, and the radius of a curved slide. A design
// outside the range of a formula is named by its unmet requirement and nothing is stored.

#include <cmath>
#include <functional>

#include "design/design.h"

#include "design/ask.h"
#include "kinematics/angles.h"
#include "flow/shared_values.h"

namespace {

bool mid_gear_ok = true;

}  // namespace

void mid_gear()
{
    double angle = 0;
    mid_gear_ok = mid_gear_angle(*x, &angle) == MidGearFault::none;
    if (mid_gear_ok) w_mid = angle;
}

bool mid_gear_known() { return mid_gear_ok; }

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

void slide_radius()
{
    double rs = 0;
    if (slide_radius_value(*x, &rs) == SlideRadiusFault::none) x->rs = rs;
}
