// The anchor-link solution: the radius af of the anchor point at which the die block, in an upright
// slide, rises and falls equally about the slide centre at the two mid-stroke crank positions; with
// it the anchor link fg, the lever gh, the slide-centre height at (when asked for) and the lever
// extension mh that gives the required lead.

#include <cmath>
#include <string>

#include "design/design.h"

#include "design/ask.h"
#include "kinematics/angles.h"
#include "input/utlib.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"
#include "kinematics/utmath.h"
#include "flow/shared_values.h"
#include "platform/formatted.h"

namespace {

// A trial or a result of the search that leaves the working range of the linkage: nothing in the
// dialogue can be asked again, so the program ends with the reason on the text console, as a
// search that does not converge does.
[[noreturn]] void out_of_range(const std::string& reason) { fail_text((reason + "\n").c_str()); }

// The die-block height of a reduced solve, which is NaN when the lever cannot reach the vertical
// through the slide centre from g.
double die_block_height(double af, double crank)
{
    short_calc(crank);
    if (!die_block_placed())
        out_of_range(formatted("No anchor point found: with af=%.3f the lever gh=%.3f cannot reach the "
                               "slide centre line at crank %.1f",
                               af, x->gh, crank));
    return yh;
}

}  // namespace

double sub1(double af)
{
    // A secant step over a nearly flat stretch can throw the trial beyond any number.
    if (!std::isfinite(af)) out_of_range("No anchor point found: the search for af ran out of range");
    const double xj = x->cd;
    x->af = af;
    // The anchor link that, at dead centre, brings g to af on the cylinder side of the slide
    // centre line, below the line of stroke.
    const double ab = x->ab, cb = x->cb;
    const double fg_squared = anchor_link_squared(*x);
    if (!(fg_squared >= 0))
        out_of_range(formatted("No anchor point found: with af=%.3f no anchor link fg can reach g", af));
    x->fg = std::sqrt(fg_squared);

    // Crank angle at which the crosshead passes mid-stroke.
    const double half_angle = 90 - std::asin(ab / 2 / cb) * 180 / pi;
    if (!std::isfinite(half_angle))
        out_of_range("No anchor point found: the crank ab must be at most twice the rod cb");

    // g at dead centre. The die-block height of this solve belongs to the previous trial's lever
    // and is not used (it may not exist: a design entering with gh = 0).
    double crank = 0;
    short_calc(crank);
    double yj = x->at;
    if (yj == 0) {
        const double run = x->lap + lead + af;
        if (run == 0)
            out_of_range(formatted("No anchor point found: with af=%.3f, lap + lead + af is 0", af));
        yj = slide_centre_height(*x, lead, yg);
    }
    x->gh = std::sqrt((xj - xg) * (xj - xg) + (yj - yg) * (yj - yg));
    if (!std::isfinite(x->gh))
        out_of_range(formatted("No anchor point found: with af=%.3f the joint g cannot be placed", af));

    double yofh[2];
    crank = -half_angle;
    yofh[0] = die_block_height(af, crank);
    crank = half_angle;
    yofh[1] = die_block_height(af, crank);
    const double error = yofh[0] + yofh[1] - 2 * yj;
    return error;
}

void scotrus()
{
    using namespace design_detail;
    if (lead == 0) swapd("Required lead ", entry_column, first_row, &lead);

    // The secant search ends with a call at the root, so fg and gh already belong to it.
    const double af = rtsec(sub1, x->ab - 0.99 * x->dg, x->ab, 0.0001);
    x->af = af;

    // g in the reference position at dead centre.
    const double ab = x->ab, dg = x->dg;
    const double drop_squared = dg * dg - (ab - af) * (ab - af);
    if (!(drop_squared >= 0))
        out_of_range(formatted("No anchor point found: with af=%.3f, ab - af is longer than the link dg=%.3f",
                               af, dg));
    const double yg = -std::sqrt(drop_squared);

    const double lap_and_lead = x->lap + lead;
    if (x->at == 0) {
        // Slide centre on the line from g to the point of the valve spindle line that lies
        // lap + lead beyond the slide centre line, towards the crank.
        const double run = lap_and_lead + af;
        if (run == 0) out_of_range(formatted("No slide centre height: with af=%.3f, lap + lead + af is 0", af));
        x->at = slide_centre_height(*x, lead, yg);
    }
    if (af == 0) out_of_range("The anchor point found lies at af=0: no lever extension mh fits");
    x->mh = x->gh * lap_and_lead / af;

    // What the mid-gear angle and the dialogue's checks divide by.
    if (x->gh * x->gh < af * af)
        out_of_range(formatted("The lever found, gh=%.3f, is shorter than af=%.3f", x->gh, af));
    if (x->mh + x->gh == 0) out_of_range("The lever found has mh + gh = 0");
}
