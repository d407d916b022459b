// The interactive program's shared values, its default design in x, and the gear solver's forms
// that solve x and leave the joints in the shared values.
#include "flow/shared_values.h"

#include <cmath>
#include <cstdlib>

#include "kinematics/gear.h"
#include "platform/check.h"

locodata* x = nullptr;
double lead = 0;
double w_mid = 0;
double xb = 0, yb = 0, xf = 0, yf = 0, xd = 0, yd = 0, xg = 0, yg = 0, xh = 0, yh = 0, xn = 0, yn = 0;
double posn_c[361] = {};

namespace {

// calculate's slide centre and valve spindle height, taken from the current design at every crank-0
// call and used unchanged by the other crank angles of the sweep.
SlideFrame kept_frame;

// The program's current design, which the interactive flow sets before it solves the gear; a call
// without one is a fault of the program, not of the design.
const locodata& current_design()
{
    check(x != nullptr, "the gear solver's calculate or short_calc was called with no current design x set; "
                        "below the interactive program the design is passed as a value (solve_gear)");
    return *x;
}

// The joints b, f, d and g, which the full and the reduced solve both place, into the shared values.
void keep_crank_side(const GearJoints& joints)
{
    xb = joints.xb;
    yb = joints.yb;
    xf = joints.xf;
    yf = joints.yf;
    xd = joints.xd;
    yd = joints.yd;
    xg = joints.xg;
    yg = joints.yg;
}

}  // namespace

void defaults()
{
    check(x != nullptr, "defaults() was called with no current design x set");
    fill_defaults(*x);
}

double calculate(double w, std::int16_t crank, double* maxdie)
{
    const locodata& design = current_design();
    if (crank == 0) kept_frame = slide_frame_of(design);
    const GearJoints joints = solve_gear(design, kept_frame, w, crank);
    keep_crank_side(joints);
    xh = joints.xh;
    yh = joints.yh;
    xn = joints.xn;
    yn = joints.yn;
    posn_c[std::abs(crank)] = joints.xc;
    if (*maxdie < joints.die) *maxdie = joints.die;
    return joints.xp;
}

void short_calc(double crank) { keep_reduced_solve(solve_reduced(current_design(), crank)); }

void keep_reduced_solve(const GearJoints& joints)
{
    keep_crank_side(joints);
    yh = joints.yh;
}

bool die_block_placed() { return !std::isnan(yh); }
