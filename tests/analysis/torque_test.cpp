// The torque round the turn: one crank position worked by hand, the mean over the turn against the
// indicated work of the cards, and the weakest crank position against a scan of the sums of its
// own in the test.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/cutoff_solve.h"
#include "analysis/torque.h"
#include "locodata/locodata.h"

namespace {

constexpr double pi_value = 3.141592653589793;

// A row with both ends' cards at cut-off 25, release 70 and compression 68 per cent.
IndicatorRow hand_row(const SteamConditions& steam)
{
    IndicatorRow row;
    for (IndicatorEnd* end : {&row.front, &row.back}) {
        end->cutoff = 25, end->release = 70, end->compression = 68;
        end->diagram = ideal_diagram(0.25, 0.7, 0.68, steam.clearance, steam.pressure, steam.back_pressure);
        end->work = end->diagram->mep * pi_value * steam.bore * steam.bore / 4 * 16;
    }
    return row;
}

TEST(Torque, OneCrankPositionWorkedByHand)
{
    // ab 8, cb 43 at crank 60: sin phi = 8 x 0.8660254 / 43 = 0.1611210, phi = 9.2719694 degrees;
    // x = 43 - 8 x 0.5 - 43 cos phi = -3.4381903; arm = 8 sin 69.2719694 / cos phi = 7.5812191.
    const CrankPosition at = crank_position(8, 43, 60);
    EXPECT_NEAR(at.rod_angle, 9.271969359625079, 1e-12);
    EXPECT_NEAR(at.piston, -3.4381903478458895, 1e-12);
    EXPECT_NEAR(at.arm, 7.58121912689959, 1e-12);

    // The front end at s = (x + 8) / 16 = 0.2851131, past cut-off 0.25: 174.7 x 0.33 / 0.3651131
    // = 157.8990; the back end on its return stroke at 0.7148869, before compression at 0.32:
    // 17.7. Torque = pi 11.5^2 / 4 x (157.8990 - 17.7) x 7.5812191 = 110400.13.
    const SteamConditions steam{11.5, 174.7, 17.7, 0.08};
    const IndicatorRow row = hand_row(steam);
    const EndPressures p = ideal_end_pressures(row, steam, 8, 43);
    EXPECT_NEAR(p.front[60 * p.per_degree], 157.89901673017846, 1e-9);
    EXPECT_DOUBLE_EQ(p.back[60 * p.per_degree], 17.7);
    const TorqueTurn turn = torque_turn(p, 11.5, 8, 43, {2, 90}, *row.front.work + *row.back.work, 33.5);
    EXPECT_NEAR(turn.single[60], 110400.12864775528, 1e-6);
    EXPECT_DOUBLE_EQ(turn.cylinder[0][60], turn.single[60]);
    // The second crank 90 behind: at the first's 150 it stands at 60.
    EXPECT_DOUBLE_EQ(turn.cylinder[1][150], turn.single[60]);
    EXPECT_DOUBLE_EQ(turn.engine[150], turn.single[150] + turn.single[60]);
    // No torque at the dead centres, where the rod lies on the line of stroke.
    EXPECT_NEAR(turn.single[0], 0, 1e-9);
    EXPECT_NEAR(turn.single[180], 0, 1e-9);
}

// The default design's notches in both gears.
std::vector<IndicatorNotch> default_notches(const SteamConditions& steam)
{
    return indicator_at_cutoffs(Design(default_design()), {15, 25, 50, 75}, {Gear::forward, Gear::backward}, steam,
                                33.5, 0);
}

TEST(Torque, TheMeanOverTheTurnIsTheIndicatedWorkOfTheEnds)
{
    const SteamConditions steam{11.5, 174.7, 17.7, 0.08};
    const locodata design = default_design();
    const std::vector<IndicatorNotch> notches = default_notches(steam);
    for (const CylinderLayout layout : {CylinderLayout{2, 90}, CylinderLayout{3, 120}, CylinderLayout{2, 135.5}}) {
        for (const TorqueNotch& t : torque_of_notches(notches, steam, design.ab, design.cb, layout, 33.5)) {
            ASSERT_TRUE(t.turn) << t.note;
            const IndicatorRow& row = *t.notch.row;
            const double work = layout.count * (*row.front.work + *row.back.work);
            EXPECT_NEAR(t.turn->mean * 2 * pi_value, work, 1e-3 * work) << *t.notch.target << " " << layout.count;
            // Sampled at the whole degrees only, the drop at release is met up to half a degree late
            // or early; the mean still holds to a few tenths of a per cent.
            double sum = 0;
            for (double torque : t.turn->engine)
                sum += torque;
            EXPECT_NEAR(sum / 360 * 2 * pi_value, work, 5e-3 * work);
            if (layout.count == 2) {
                EXPECT_NEAR(*t.turn->mean_tractive_effort, *row.tractive_effort, 1e-3 * *row.tractive_effort);
            }
            EXPECT_DOUBLE_EQ(*t.turn->ratio, t.turn->min / t.turn->mean);
        }
    }
}

TEST(Torque, TheWeakestCrankPositionIsWhereAScanOfTheSumsFindsIt)
{
    const SteamConditions steam{11.5, 174.7, 17.7, 0.08};
    const locodata design = default_design();
    const double ab = design.ab, cb = design.cb, area = pi_value * 11.5 * 11.5 / 4;
    for (const CylinderLayout layout : {CylinderLayout{2, 90}, CylinderLayout{3, 120}}) {
        for (const TorqueNotch& t : torque_of_notches(default_notches(steam), steam, ab, cb, layout, 33.5)) {
            ASSERT_TRUE(t.turn);
            const IndicatorRow& row = *t.notch.row;
            // One cylinder's torque at crank k by the virtual work of its piston: the force times
            // the piston's travel per radian, taken here from the crosshead's own position.
            const auto piston = [&](double k) {
                const double th = k * pi_value / 180;
                return -ab * std::cos(th) - std::sqrt(cb * cb - ab * ab * std::sin(th) * std::sin(th));
            };
            const auto one = [&](int k) {
                const double x = piston(k) + cb;  // from mid-stroke
                const double front =
                    diagram_pressure(*row.front.cutoff / 100, *row.front.release / 100, *row.front.compression / 100,
                                     0.08, 174.7, 17.7, (x + ab) / (2 * ab), k <= 180);
                const double back =
                    diagram_pressure(*row.back.cutoff / 100, *row.back.release / 100, *row.back.compression / 100, 0.08,
                                     174.7, 17.7, (ab - x) / (2 * ab), k >= 180);
                const double h = 1e-6;
                const double dx = (piston(k + h) - piston(k - h)) / (2 * h) * 180 / pi_value;
                return area * (front - back) * dx;
            };
            double lowest = 0, scan[360];
            int where = -1;
            for (int k = 0; k < 360; ++k) {
                scan[k] = 0;
                for (int i = 0; i < layout.count; ++i)
                    scan[k] += one(((k - static_cast<int>(i * layout.phase)) % 360 + 360) % 360);
                if (where < 0 || scan[k] < lowest) lowest = scan[k], where = k;
            }
            // Three cranks at 120 repeat the turn three times: equal minima 120 apart, of which
            // round-off picks one.
            if (layout.count == 2) {
                EXPECT_EQ(t.turn->min_crank, where) << *t.notch.target;
            } else {
                EXPECT_EQ(t.turn->min_crank % 120, where % 120) << *t.notch.target;
            }
            EXPECT_NEAR(scan[t.turn->min_crank], lowest, 1e-5 * std::fabs(t.turn->mean));
            EXPECT_NEAR(t.turn->min, lowest, 1e-5 * std::fabs(t.turn->mean));
            EXPECT_NEAR(*t.turn->min_tractive_effort, lowest / (33.5 / 2), 1e-5 * std::fabs(t.turn->mean));
        }
    }
}

}  // namespace
