// Two designs held at once: each analysed alternately with the other gives exactly what it gives
// analysed alone, with the program's current design never set; and the interactive program's
// solver, called with no current design, ends at its always-on check with a message that says why.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/gear_pose.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"

namespace {

// The default design, and one whose slide centre, lap, valve-rod offset and anchor point differ:
// its mid-gear angle and every event differ from the default's.
locodata changed_design()
{
    locodata d = default_design();
    d.at = 13.1;
    d.lap = 0.6;
    d.mn = 0.3;
    d.af = 5.2;
    return d;
}

const std::vector<double> slide_angles = {-22, -4, 2.5, 14, 27};
const std::vector<double> targets = {20, 50, 75};

struct Figures {
    std::vector<SlideAngleResult> results;
    std::vector<CutoffRow> cutoffs;
    std::vector<GearPose> poses;
};

void expect_same(const SlideAngleResult& a, const SlideAngleResult& b)
{
    EXPECT_EQ(a.forwards, b.forwards);
    ASSERT_EQ(a.ok(), b.ok());
    EXPECT_EQ(a.revolution.mean_valve, b.revolution.mean_valve);
    EXPECT_EQ(a.revolution.valtrav, b.revolution.valtrav);
    EXPECT_EQ(a.revolution.pistrav, b.revolution.pistrav);
    EXPECT_EQ(a.maxdie, b.maxdie);
    for (const auto& [p, q] : {std::pair{&a.front, &b.front}, std::pair{&a.back, &b.back}}) {
        EXPECT_EQ(p->steam.lead, q->steam.lead);
        EXPECT_EQ(p->steam.port, q->steam.port);
        EXPECT_EQ(p->steam.cut, q->steam.cut);
        EXPECT_EQ(p->exhaust.release, q->exhaust.release);
        EXPECT_EQ(p->exhaust.compression, q->exhaust.compression);
    }
}

TEST(DesignValue, TwoDesignsAnalysedAlternatelyGiveWhatEachGivesAlone)
{
    locodata* const saved = x;
    x = nullptr;   // nothing below the screen may need the program's current design
    const Design first(default_design()), second(changed_design());
    ASSERT_TRUE(first.mid_gear() && second.mid_gear());
    EXPECT_NE(*first.mid_gear(), *second.mid_gear());
    EXPECT_NE(first.lead(), second.lead());

    const auto alone = [](const Design& design) {
        Figures f;
        for (double w : slide_angles) f.results.push_back(analyse_slide_angle(design, w, 0.05));
        f.cutoffs = solve_cutoffs(design, targets, 30);
        for (double w : slide_angles) f.poses.push_back(*pose_at_dead_centre(design, w).pose);
        return f;
    };
    const Figures first_alone = alone(first), second_alone = alone(second);

    // Alternately: one slide angle of the first, then of the second, and so on.
    Figures a, b;
    for (double w : slide_angles) {
        a.results.push_back(analyse_slide_angle(first, w, 0.05));
        b.results.push_back(analyse_slide_angle(second, w, 0.05));
        a.poses.push_back(*pose_at_dead_centre(first, w).pose);
        b.poses.push_back(*pose_at_dead_centre(second, w).pose);
    }
    for (double target : targets) {
        for (Gear gear : {Gear::forward, Gear::backward}) {
            a.cutoffs.push_back(solve_cutoffs(first, {target}, 30, {gear}).front());
            b.cutoffs.push_back(solve_cutoffs(second, {target}, 30, {gear}).front());
        }
    }

    for (const auto& [held, single] : {std::pair{&a, &first_alone}, std::pair{&b, &second_alone}}) {
        for (std::size_t k = 0; k < slide_angles.size(); ++k) {
            SCOPED_TRACE(slide_angles[k]);
            expect_same(held->results[k], single->results[k]);
            EXPECT_EQ(held->poses[k].h.x, single->poses[k].h.x);
            EXPECT_EQ(held->poses[k].p.x, single->poses[k].p.x);
        }
        // The alone rows run target by target in forward gear, then in backward gear.
        for (std::size_t t = 0; t < targets.size(); ++t) {
            for (std::size_t g = 0; g < 2; ++g) {
                const CutoffRow& mixed = held->cutoffs[2 * t + g];
                const CutoffRow& single_row = single->cutoffs[g * targets.size() + t];
                EXPECT_EQ(mixed.mean_angle, single_row.mean_angle);
                EXPECT_EQ(mixed.front_angle, single_row.front_angle);
                EXPECT_EQ(mixed.back_angle, single_row.back_angle);
                EXPECT_EQ(mixed.note, single_row.note);
            }
        }
    }
    // The two designs really are told apart.
    EXPECT_NE(first_alone.results[3].front.steam.cut, second_alone.results[3].front.steam.cut);
    EXPECT_NE(first_alone.cutoffs[1].mean_angle, second_alone.cutoffs[1].mean_angle);
    EXPECT_EQ(x, nullptr);
    x = saved;
}

TEST(DesignValueDeathTest, TheSolverWithNoCurrentDesignEndsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    locodata* const saved = x;
    x = nullptr;
    double maxdie = 0;
    EXPECT_DEATH(calculate(10, 0, &maxdie), "zovkcal: internal error: .*no current design x set");
    EXPECT_DEATH(short_calc(90), "zovkcal: internal error: .*no current design x set");
    x = saved;
}

}  // namespace
