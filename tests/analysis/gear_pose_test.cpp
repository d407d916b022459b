// The poses of a revolution, as the page's moving picture draws them: the same joints as the
// revolution's tables, the links at their lengths at every degree, and a linkage that cannot close
// stopping the poses at the crank angle where it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "analysis/analysis.h"
#include "analysis/design_value.h"
#include "analysis/gear_pose.h"
#include "analysis/revolution.h"
#include "locodata/locodata.h"

namespace {

double distance(Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y); }

TEST(RevolutionPoses, FollowTheRevolutionAndKeepTheLinkLengthsInBothGears)
{
    const Design design(default_design());
    const locodata& d = design.record();
    for (double w : {25.0, -10.0}) {
        const Revolution revolution = revolve(design, w);
        const RevolutionPoses poses = revolution_poses(design, w);
        ASSERT_FALSE(poses.failure) << w;
        ASSERT_EQ(poses.poses.size(), revolution_samples) << w;
        for (std::size_t k = 0; k < revolution_samples; ++k) {
            const GearPose& pose = poses.poses[k];
            EXPECT_EQ(std::abs(pose.crank), static_cast<double>(k));
            EXPECT_EQ(pose.crank < 0, w < 0 && k > 0);
            EXPECT_DOUBLE_EQ(pose.p.x - revolution.mean_valve, revolution.valtrav[k]) << w << " " << k;
            EXPECT_DOUBLE_EQ(pose.c.x, revolution.pistrav[k]) << w << " " << k;
            EXPECT_NEAR(distance(pose.a, pose.b), d.ab, 1e-9);
            EXPECT_NEAR(distance(pose.c, pose.b), d.cb, 1e-9);
            EXPECT_NEAR(distance(pose.d, pose.g), d.dg, 1e-9);
            EXPECT_NEAR(distance(pose.f, pose.g), d.fg, 1e-9);
            EXPECT_NEAR(distance(pose.g, pose.m), d.gh + d.mh, 1e-9);
            EXPECT_NEAR(distance(pose.n, pose.p), d.pn, 1e-9);
        }
    }
}

TEST(RevolutionPoses, StopWithTheCrankAngleWhereTheLinkageCannotClose)
{
    locodata record = default_design();
    record.fg = 15;   // too short to reach from f to g over part of the turn
    const RevolutionPoses poses = revolution_poses(Design(record), 25);
    ASSERT_TRUE(poses.failure);
    ASSERT_TRUE(poses.failure->crank);
    EXPECT_EQ(poses.poses.size(), static_cast<std::size_t>(std::abs(*poses.failure->crank)));
    EXPECT_FALSE(poses.failure->reason.empty());
}

}  // namespace
