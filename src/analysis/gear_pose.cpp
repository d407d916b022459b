// Solves of the gear read back out of the solver's joints: at crank 0, or at every degree of a
// revolution.
#include "analysis/gear_pose.h"

#include <cstdint>
#include <cstdlib>

#include "analysis/revolution.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"

namespace {

// The joints the solver has just placed for (w, crank), with the valve spindle joint at xp.
GearPose pose_from_joints(double w, std::int16_t crank, double xp)
{
    GearPose pose;
    pose.slide_angle = w;
    pose.forwards = runs_forwards(w);
    pose.crank = crank;
    pose.a = {x->cb, 0};
    pose.b = {xb, yb};
    pose.c = {posn_c[std::abs(crank)], 0};
    pose.d = {xd, yd};
    pose.f = {xf, yf};
    pose.g = {xg, yg};
    pose.h = {xh, yh};
    // m lies mh beyond h on the line from g through h, as the solver places it before n.
    pose.m = {xh + x->mh * (xh - xg) / x->gh, yh + x->mh * (yh - yg) / x->gh};
    pose.n = {xn, yn};
    pose.p = {xp, x->aq};
    pose.j = {x->cd, x->at};
    return pose;
}

}  // namespace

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
    result.pose = pose_from_joints(w, 0, xp);
    return result;
}

RevolutionPoses revolution_poses(double w)
{
    FailuresAsValues values;
    RevolutionPoses result;
    result.poses.reserve(revolution_samples);
    const int step = runs_forwards(w) ? 1 : -1;
    double maxdie = 0;
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
        try {
            const double xp = calculate(w, crank, &maxdie);
            result.poses.push_back(pose_from_joints(w, crank, xp));
        } catch (const GearFailure& failure) {
            result.failure = AnalysisFailure{failure.reason(), static_cast<double>(crank), false};
            break;
        }
    }
    return result;
}
