// The joints of the whole linkage at one crank angle and slide angle, as values taken from the gear
// solver, for a drawing of the gear to scale or a moving picture of it. Coordinates are in the gear frame (x along the line
// of stroke towards the crank centre, y upwards).
#pragma once

#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "kinematics/gear.h"

struct Point {
    double x = 0, y = 0;
};

struct GearPose {
    double slide_angle = 0;   // degrees from the vertical, + forward
    bool forwards = true;     // the crank runs forwards at this slide angle
    double crank = 0;         // degrees
    Point a, b, c, d, f, g, h, m, n, p;
    Point j;                  // slide centre (cd, at)
};

// The joints of one solve as the pose of `design` at slide angle w and crank angle `crank`.
GearPose pose_of_joints(const Design& design, double w, std::int16_t crank, const GearJoints& joints);

// The pose at crank 0 (the dead centre nearest the cylinder) for slide angle w of `design`; the
// failure instead when the linkage cannot be placed there.
struct PoseResult {
    std::optional<GearPose> pose;
    std::optional<AnalysisFailure> failure;
};
PoseResult pose_at_dead_centre(const Design& design, double w);

// The poses of one revolution at slide angle w of `design`, as the moving picture turns the crank:
// every whole degree turned from crank 0, forwards from mid gear up and backwards below it (pose k
// at crank k or -k), 361 of them. Where the linkage cannot be placed the poses stop there and the
// failure says at which crank angle.
struct RevolutionPoses {
    std::vector<GearPose> poses;
    std::optional<AnalysisFailure> failure;
};
RevolutionPoses revolution_poses(const Design& design, double w);
