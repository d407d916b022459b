// The die block's travel along the slide, both ways, the valve's travel and the ports' over-travel:
// the arc length and its extremes on points placed by hand, then the built-in design, balanced by
// its anchor link, against the same design with the slide centre raised, and with the port width
// halved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/analysis.h"
#include "analysis/travel.h"
#include "kinematics/angles.h"
#include "locodata/locodata.h"

namespace {

// A point of the slide arc of `design` at slide angle w, turned `turn` degrees about the arc's
// centre from the slide centre j (counter-clockwise on the page).
void point_on_arc(const locodata& design, double w, double turn, double& xh, double& yh)
{
    const double cx = design.cd - design.rs * std::cos(w * pi / 180);
    const double cy = design.at - design.rs * std::sin(w * pi / 180);
    const double from_centre = std::atan2(design.at - cy, design.cd - cx) + turn * pi / 180;
    xh = cx + std::fabs(design.rs) * std::cos(from_centre);
    yh = cy + std::fabs(design.rs) * std::sin(from_centre);
}

TEST(DieAlongSlide, ArcLengthFromTheSlideCentreSignedUpTheSlide)
{
    struct Case {
        double rs, w, turn;   // a turn counter-clockwise about the centre
        double along;         // expected: + up the slide
    } cases[] = {
        {40, 0, 5, 40 * 5 * pi / 180},       // upright slide, centre on the cylinder side: up
        {40, 0, -5, -40 * 5 * pi / 180},
        {40, 25, 3, 40 * 3 * pi / 180},      // leaning: still measured along the arc
        {40, -25, -7, -40 * 7 * pi / 180},
        {-40, 0, 5, -40 * 5 * pi / 180},     // centre on the crank side: counter-clockwise is down
        {1000, 10, 0.2, 1000 * 0.2 * pi / 180},
        {40, 0, 0, 0},
    };
    for (const Case& c : cases) {
        locodata design = default_design();
        design.rs = c.rs;
        double xh = 0, yh = 0;
        point_on_arc(design, c.w, c.turn, xh, yh);
        EXPECT_NEAR(die_along_slide(design, c.w, xh, yh), c.along, 1e-9) << c.rs << " " << c.w << " " << c.turn;
    }

    // A straight slide: along the line through j, (-sin w, cos w) up it, whatever the radius held.
    locodata straight = default_design();
    straight.slide = 1;
    for (double w : {0.0, 20.0, -25.0})
        for (double along : {3.5, -4.25}) {
            const double xh = straight.cd - along * std::sin(w * pi / 180), yh = straight.at + along * std::cos(w * pi / 180);
            EXPECT_NEAR(die_along_slide(straight, w, xh, yh), along, 1e-12) << w;
            DieExtremes extremes(slide_arc(straight, w));
            extremes.add(xh, yh);
            extremes.add(straight.cd, straight.at);
            EXPECT_NEAR(along > 0 ? extremes.travel().up : extremes.travel().down, along, 1e-12);
        }
}

TEST(DieExtremes, TheFarthestTurnsEitherWayOfAnyPointsOnTheArc)
{
    // Points of the arc in a scrambled order, some more than a quarter turn from j and one on the
    // far side of the centre: the extremes are the largest and smallest arc lengths among them.
    struct Case {
        double rs, w;
        std::vector<double> turns;   // degrees about the centre, counter-clockwise
    } cases[] = {
        {40, 0, {3, -5, 1.5, -2, 4.9}},
        {40, 20, {100, -3, 170, -120, 0}},
        {-40, -15, {2, -7, 6, -1}},
        {1000, 5, {0.1, -0.25, 0.3}},
    };
    for (const Case& c : cases) {
        locodata design = default_design();
        design.rs = c.rs;
        const SlideArc arc = slide_arc(design, c.w);
        DieExtremes extremes(arc);
        double up = -INFINITY, down = INFINITY;
        for (double turn : c.turns) {
            double xh = 0, yh = 0;
            point_on_arc(design, c.w, turn, xh, yh);
            extremes.add(xh, yh);
            up = std::max(up, die_along_slide(arc, xh, yh));
            down = std::min(down, die_along_slide(arc, xh, yh));
        }
        EXPECT_EQ(extremes.travel().up, up) << c.rs << " " << c.w;
        EXPECT_EQ(extremes.travel().down, down) << c.rs << " " << c.w;
    }
}

SlideAngleResult analysed(const locodata& design, double w)
{
    return analyse_slide_angle(Design(design), w);
}

TEST(DieTravel, TheAnchorLinkBalancesItAndARaisedSlideCentreDoesNot)
{
    // The built-in design: up 4.378 and down -4.439 at 25 degrees, 3.957 and -3.942 at 0,
    // 3.987 and -4.050 at -10 (an independent solve of the same linkage gives them to 1e-6).
    // With the slide centre raised 5 % (at 12.6875 -> 13.3) the linkage still closes, and the die
    // rides 3.695 up and 5.127 down at 25, 3.373 and 4.698 at -10.
    locodata raised = default_design();
    raised.at = 13.3;
    struct Case {
        const locodata design;
        double w, up, down;
        bool unbalanced;
    } cases[] = {
        {default_design(), 25, 4.377844, -4.438602, false},
        {default_design(), 0, 3.956760, -3.941879, false},
        {default_design(), -10, 3.987042, -4.049954, false},
        {raised, 25, 3.695349, -5.126611, true},
        {raised, -10, 3.372770, -4.698469, true},
    };
    for (const Case& c : cases) {
        const SlideAngleResult r = analysed(c.design, c.w);
        ASSERT_TRUE(r.ok()) << c.w;
        EXPECT_NEAR(r.die.up, c.up, 1e-6) << c.w;
        EXPECT_NEAR(r.die.down, c.down, 1e-6) << c.w;
        EXPECT_EQ(r.die.unbalanced(), c.unbalanced) << c.w;
        // The largest chord from the slide centre is a little shorter than the larger arc.
        EXPECT_LE(r.maxdie, std::max(r.die.up, -r.die.down) + 1e-12);
        EXPECT_GT(r.maxdie, std::max(r.die.up, -r.die.down) - 0.01);
    }
    // Balanced: within a few per cent of each other; raised: visibly apart.
    const SlideAngleResult balanced = analysed(default_design(), 25), off = analysed(raised, 25);
    EXPECT_LT(std::fabs(balanced.die.balance()) / balanced.die.total(), 0.02);
    EXPECT_GT(std::fabs(off.die.balance()) / off.die.total(), 0.15);
}

TEST(ValveTravel, FullTravelAndOvertravelWhereThePortOpeningExceedsThePortWidth)
{
    // At 25 degrees the built-in design opens the ports 1.519 (front) and 1.375 (back), more than
    // its port width 0.875; at 0 degrees 0.143 and 0.141, less even than half of it.
    locodata halved = default_design();
    halved.pw = default_design().pw / 2;
    for (const locodata& design : {default_design(), halved}) {
        for (double w : {25.0, 0.0}) {
            const SlideAngleResult r = analysed(design, w);
            ASSERT_TRUE(r.ok());
            EXPECT_NEAR(r.travel, w == 25 ? 3.893145 : 1.284077, 1e-6);
            const auto [low, high] = std::minmax_element(r.revolution.valtrav.begin(), r.revolution.valtrav.end());
            EXPECT_EQ(r.travel, *high - *low);
            for (const EndFigures* end : {&r.front, &r.back}) {
                if (w == 0) {
                    EXPECT_FALSE(end->overtravel.has_value());
                    continue;
                }
                ASSERT_TRUE(end->overtravel.has_value());
                EXPECT_EQ(*end->overtravel, end->steam.port - design.pw);
            }
        }
    }
    EXPECT_NEAR(*analysed(halved, 25).front.overtravel, 1.518558 - 0.4375, 1e-6);

    // No opening found, or one exactly at the port width: no over-travel.
    EndEvents none;
    EXPECT_FALSE(overtravel(none, 0.5).has_value());
    EndEvents exact;
    exact.port_found = true;
    exact.port = 0.5;
    EXPECT_FALSE(overtravel(exact, 0.5).has_value());
}

}  // namespace
