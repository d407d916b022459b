// The anchor-link search by the secant method over af, on the reduced solve of the gear.
#include "analysis/anchor_solution.h"

#include <cmath>
#include <string>

#include "analysis/quantities.h"
#include "kinematics/angles.h"
#include "kinematics/failure.h"
#include "kinematics/utmath.h"
#include "platform/formatted.h"

namespace {

// A trial or a result of the search that leaves the working range of the linkage: nothing can be
// asked again, so it fails as a search that does not converge does.
[[noreturn]] void out_of_range(const std::string& reason) { fail_text((reason + "\n").c_str()); }

// The die-block height of a reduced solve, which is NaN when the lever cannot reach the vertical
// through the slide centre from g.
double die_block_height(const locodata& design, double af, double crank, GearJoints& last)
{
    last = solve_reduced(design, crank);
    if (std::isnan(last.yh))
        out_of_range(formatted("No anchor point found: with af=%.3f the lever gh=%.3f cannot reach the "
                               "slide centre line at crank %.1f",
                               af, design.gh, crank));
    return last.yh;
}

}  // namespace

AnchorTrial anchor_trial(locodata& design, double lead_wanted, double af)
{
    AnchorTrial trial;
    // A secant step over a nearly flat stretch can throw the trial beyond any number.
    if (!std::isfinite(af)) out_of_range("No anchor point found: the search for af ran out of range");
    const double xj = design.cd;
    design.af = af;
    // The anchor link that, at dead centre, brings g to af on the cylinder side of the slide
    // centre line, below the line of stroke.
    const double ab = design.ab, cb = design.cb;
    const double fg_squared = anchor_link_squared(design);
    if (!(fg_squared >= 0))
        out_of_range(formatted("No anchor point found: with af=%.3f no anchor link fg can reach g", af));
    design.fg = std::sqrt(fg_squared);

    // Crank angle at which the crosshead passes mid-stroke.
    const double half_angle = 90 - std::asin(ab / 2 / cb) * 180 / pi;
    if (!std::isfinite(half_angle))
        out_of_range("No anchor point found: the crank ab must be at most twice the rod cb");

    // g at dead centre. The die-block height of this solve belongs to the previous trial's lever
    // and is not used (it may not exist: a design entering with gh = 0).
    double crank = 0;
    trial.last = solve_reduced(design, crank);
    const double xg = trial.last.xg, yg = trial.last.yg;
    double yj = design.at;
    if (yj == 0) {
        const double run = design.lap + lead_wanted + af;
        if (run == 0) out_of_range(formatted("No anchor point found: with af=%.3f, lap + lead + af is 0", af));
        yj = slide_centre_height(design, lead_wanted, yg);
    }
    design.gh = std::sqrt((xj - xg) * (xj - xg) + (yj - yg) * (yj - yg));
    if (!std::isfinite(design.gh))
        out_of_range(formatted("No anchor point found: with af=%.3f the joint g cannot be placed", af));

    double yofh[2];
    crank = -half_angle;
    yofh[0] = die_block_height(design, af, crank, trial.last);
    crank = half_angle;
    yofh[1] = die_block_height(design, af, crank, trial.last);
    trial.residual = yofh[0] + yofh[1] - 2 * yj;
    return trial;
}

GearJoints anchor_link_solution(locodata& design, double lead_wanted)
{
    // The secant search ends with a call at the root, so fg and gh already belong to it; the joints
    // of that last trial are what the solution hands back.
    GearJoints last{};
    const double af = rtsec(
        [&design, lead_wanted, &last](double trial_af) {
            const AnchorTrial trial = anchor_trial(design, lead_wanted, trial_af);
            last = trial.last;
            return trial.residual;
        },
        design.ab - 0.99 * design.dg, design.ab, 0.0001);
    design.af = af;

    // g in the reference position at dead centre.
    const double ab = design.ab, dg = design.dg;
    const double drop_squared = dg * dg - (ab - af) * (ab - af);
    if (!(drop_squared >= 0))
        out_of_range(formatted("No anchor point found: with af=%.3f, ab - af is longer than the link dg=%.3f", af, dg));
    const double yg = -std::sqrt(drop_squared);

    const double lap_and_lead = design.lap + lead_wanted;
    if (design.at == 0) {
        // Slide centre on the line from g to the point of the valve spindle line that lies
        // lap + lead beyond the slide centre line, towards the crank.
        const double run = lap_and_lead + af;
        if (run == 0) out_of_range(formatted("No slide centre height: with af=%.3f, lap + lead + af is 0", af));
        design.at = slide_centre_height(design, lead_wanted, yg);
    }
    if (af == 0) out_of_range("The anchor point found lies at af=0: no lever extension mh fits");
    design.mh = design.gh * lap_and_lead / af;

    // What the mid-gear angle and the dialogue's checks divide by.
    if (design.gh * design.gh < af * af)
        out_of_range(formatted("The lever found, gh=%.3f, is shorter than af=%.3f", design.gh, af));
    if (design.mh + design.gh == 0) out_of_range("The lever found has mh + gh = 0");
    return last;
}
