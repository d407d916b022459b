// The gear on its engine, drawn: the wheels with their flanges, the rail and the loading gauge, the
// frame plate's edges, the slide bars and the crosshead, the region the links sweep over the
// reversing range in a light tint, the paths of the die block, the lever's ends and the valve
// spindle joint, the linkage at one pose, and the nearest approach marked. The same scene serves
// the report's drawing, the live view, the 1:1 pages and the CAD file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/clearance.h"
#include "report/drawings.h"

struct EngineScene {
    locodata design{};
    GearPose pose;  // the linkage drawn
    EngineLayout layout;
    std::vector<Piece> envelope;  // every link's centre line at every pose of the sweep
    // The envelope by pose: envelope_per_pose pieces for each, and which slide angle (its index in
    // the sweep, of envelope_angles) and which degree of the revolution each pose is.
    std::size_t envelope_per_pose = 0;
    struct PoseIndex {
        int angle = 0, crank_step = 0;
    };
    std::vector<PoseIndex> envelope_poses;
    int envelope_angles = 0;
    // The paths over a revolution at each slide angle traced: the die block h, the lever's ends g
    // and m, and the valve spindle joint p.
    struct Path {
        std::string joint;  // "h", "g", "m", "p"
        double slide_angle = 0;
        std::vector<Point> points;
    };
    std::vector<Path> paths;
    std::optional<ClearanceRow> nearest;  // marked where given
};

// The scene of `design` on `layout`: the envelope over `slide_angles` (every crank degree), the
// paths at the first and last of them, the linkage at `pose`, and `nearest` marked.
EngineScene engine_scene(const Design& design, const EngineLayout& layout, const std::vector<double>& slide_angles,
                         const GearPose& pose, std::optional<ClearanceRow> nearest);

// The extent of everything the scene draws, in the gear frame.
GearExtent scene_extent(const EngineScene& scene);

// Draws the scene through `at`: the engine first, the envelope behind the linkage, then the
// linkage in `style` (unless `linkage` is false: a moving picture draws its own), and the nearest
// approach in red.
void draw_engine_scene(Canvas& canvas, const EngineScene& scene, const GearToPage& at, const LinkageStyle& style,
                       bool linkage = true);

inline constexpr Rgb envelope_tint{0.80, 0.86, 0.97};
inline constexpr Rgb engine_grey{0.35, 0.35, 0.35};
