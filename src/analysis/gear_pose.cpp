// Solves of the gear taken as poses: at crank 0, or at every degree of a revolution.
#include "analysis/gear_pose.h"

#include <cstdint>
#include <cstdlib>

#include "kinematics/gear.h"

// Turns solved joints into drawable poses, either one at crank 0 or a series round a revolution.
// Both solving functions run the solver inside a try block and pass its joints here, where fixed
// points and coordinates come from the design record and the rest from the solve. A GearFailure
// becomes a failure value in the result, so callers check that before relying on the poses.
GearPose pose_of_joints(const Design& design, double w, std::int16_t crank, const GearJoints& joints)
{
    const locodata& d = design.record();
    GearPose pose;
    pose.slide_angle = w;
    pose.forwards = design.runs_forwards(w);
    pose.crank = crank;
    pose.a = {d.cb, 0};
    pose.b = {joints.xb, joints.yb};
    pose.c = {joints.xc, 0};
    pose.d = {joints.xd, joints.yd};
    pose.f = {joints.xf, joints.yf};
    pose.g = {joints.xg, joints.yg};
    pose.h = {joints.xh, joints.yh};
    pose.m = {joints.xm, joints.ym};
    pose.n = {joints.xn, joints.yn};
    pose.p = {joints.xp, d.aq};
    pose.j = {d.cd, d.at};
    return pose;
}

PoseResult pose_at_dead_centre(const Design& design, double w)
{
    FailuresAsValues values;
    PoseResult result;
    GearJoints joints;
    try {
        joints = solve_gear(design.record(), w, 0);
    } catch (const GearFailure& failure) {
        result.failure = AnalysisFailure{plain_reason(failure.reason()), 0.0, false};
        return result;
    }
    result.pose = pose_of_joints(design, w, 0, joints);
    return result;
}

RevolutionPoses revolution_poses(const Design& design, double w)
{
    FailuresAsValues values;
    RevolutionPoses result;
    result.poses.reserve(361);
    const int step = design.runs_forwards(w) ? 1 : -1;
    // The signed step makes the index the degrees turned: running backwards, poses[90] is at crank
    // -90. Both 0 and 360 are included, hence 361 entries.
    for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
        try {
            result.poses.push_back(pose_of_joints(design, w, crank, solve_gear(design.record(), w, crank)));
        } catch (const GearFailure& failure) {
            // Poses already stored are kept: a failure at crank 90 leaves 90 of them, 0 to 89.
            result.failure = AnalysisFailure{plain_reason(failure.reason()), static_cast<double>(crank), false};
            break;
        }
    }
    return result;
}
