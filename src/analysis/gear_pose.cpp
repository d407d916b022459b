// One solve of the gear at crank 0, read back out of the solver's joints.
#include "analysis/gear_pose.h"

#include "kinematics/gear.h"
#include "locodata/locodata.h"

PoseResult pose_at_dead_centre(double w)
{
    FailuresAsValues values;
    PoseResult result;
    double maxdie = 0;
    double xp = 0;
    try {
        xp = calculate(w, 0, &maxdie);
    } catch (const GearFailure& failure) {
        result.failure = AnalysisFailure{failure.reason(), 0.0, false};
        return result;
    }
    GearPose pose;
    pose.slide_angle = w;
    pose.forwards = runs_forwards(w);
    pose.a = {x->cb, 0};
    pose.b = {xb, yb};
    pose.c = {posn_c[0], 0};
    pose.d = {xd, yd};
    pose.f = {xf, yf};
    pose.g = {xg, yg};
    pose.h = {xh, yh};
    // m lies mh beyond h on the line from g through h, as the solver places it before n.
    pose.m = {xh + x->mh * (xh - xg) / x->gh, yh + x->mh * (yh - yg) / x->gh};
    pose.n = {xn, yn};
    pose.p = {xp, x->aq};
    pose.j = {x->cd, x->at};
    result.pose = pose;
    return result;
}
