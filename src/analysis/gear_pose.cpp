// One solve of the gear at crank 0, its joints taken as the pose.
#include "analysis/gear_pose.h"

#include "kinematics/gear.h"

PoseResult pose_at_dead_centre(const Design& design, double w)
{
    FailuresAsValues values;
    PoseResult result;
    GearJoints joints;
    try {
        joints = solve_gear(design.record(), w, 0);
    } catch (const GearFailure& failure) {
        result.failure = AnalysisFailure{failure.reason(), 0.0, false};
        return result;
    }
    const locodata& d = design.record();
    GearPose pose;
    pose.slide_angle = w;
    pose.forwards = design.runs_forwards(w);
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
    result.pose = pose;
    return result;
}
