// The sweep of poses the clearances and the swept envelope walk (declared in clearance.h).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "analysis/clearance.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"

template <class Each>
std::vector<SweepFailure> for_each_pose(const Design& design, const std::vector<double>& slide_angles, Each&& each)
{
    FailuresAsValues values;
    std::vector<SweepFailure> failures;
    for (double w : slide_angles) {
        const int step = design.runs_forwards(w) ? 1 : -1;
        GearSweep sweep(design.record(), w);
        // Both ends are visited, so a sweep without failure hands out 361 poses, the last at 360
        // or -360 being the starting dead centre again.
        for (std::int16_t crank = 0; std::abs(crank) <= 360; crank = static_cast<std::int16_t>(crank + step)) {
            try {
                each(pose_of_joints(design, w, crank, sweep.solve(crank)));
            } catch (const GearFailure& failure) {
                failures.push_back({w, AnalysisFailure{failure.reason(), static_cast<double>(crank), false}});
                // Leaves this slide angle only: the poses already handed to `each` are not taken
                // back, and the next slide angle starts with its own GearSweep at crank 0.
                break;
            }
        }
    }
    return failures;
}
