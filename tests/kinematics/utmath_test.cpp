// The circle meetings and root finders: branch choice, the nested-circle angle, the call order of
// the searched function, and meeting points that lie on both circles.
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

#include "kinematics/angles.h"
#include "kinematics/utmath.h"

namespace {

const double root2 = std::sqrt(2.0);
struct SeekerCase {
    const char* what;
    std::int16_t clock;
    double xl, yl, l, xr, yr, r;
    double x, y;   // the point expected
};

TEST(Seeker, ChoosesTheMeetingPointByClock)
{
    const SeekerCase cases[] = {
        {"level, clock 1 takes the point below", 1, 0, 0, root2, 2, 0, root2, 1, -1},
        {"level, clock 0 takes the point above", 0, 0, 0, root2, 2, 0, root2, 1, 1},
        {"any clock other than 1 is the other side", 7, 0, 0, root2, 2, 0, root2, 1, 1},
        {"second centre straight above", 1, 0, 0, root2, 0, 2, root2, 1, 1},
        {"second centre straight below", 1, 0, 2, root2, 0, 0, root2, -1, 1},
        {"second centre on the left, clock 1", 1, 2, 0, root2, 0, 0, root2, 1, 1},
        {"touching circles, clock 1", 1, 0, 0, 1, 3, 0, 2, 1, 0},
        {"touching circles, clock 0", 0, 0, 0, 1, 3, 0, 2, 1, 0},
        {"nested circles: no message, the angle of the whole-number rule", 1, 0, 0, 5, 1, 0, 1,
         5 * std::cos(-pi / 10), 5 * std::sin(-pi / 10)},
    };
    for (const SeekerCase& c : cases) {
        SCOPED_TRACE(c.what);
        double xs = 99, ys = 99;
        EXPECT_EQ(seeker(c.clock, c.xl, c.yl, c.l, c.xr, c.yr, c.r, &xs, &ys), 0);
        // Touching circles may compute a cosine a rounding step beyond 1, which the nested rule
        // turns into an angle of that order.
        EXPECT_NEAR(xs, c.x, 1e-7);
        EXPECT_NEAR(ys, c.y, 1e-7);
    }
}

TEST(Seeker, NestedCircleAngleNearZeroAboveOneAndNearPiBelowMinusOne)
{
    // Small circle just inside the big one, towards the second centre: cosine just above 1, the
    // point lies close to the line of centres towards the second centre.
    double xs, ys;
    seeker(1, 0, 0, 5, 0.1, 0, 4.899, &xs, &ys);
    EXPECT_GT(xs, 4.99);
    EXPECT_LT(ys, 0);
    EXPECT_NEAR(std::hypot(xs, ys), 5, 1e-12);
    // The first circle inside the second, beyond its centre: cosine just below -1, point near the
    // far side (angle near pi from the line of centres).
    seeker(1, 0, 0, 1, 0.5, 0, 1.51, &xs, &ys);
    EXPECT_LT(xs, -0.99);
    EXPECT_NEAR(std::hypot(xs, ys), 1, 1e-12);
    // 4.755, -1.545 to three decimals for the case of the documented figure.
    seeker(1, 0, 0, 5, 1, 0, 1, &xs, &ys);
    EXPECT_NEAR(xs, 4.755, 0.0005);
    EXPECT_NEAR(ys, -1.545, 0.0005);
}

TEST(Seeker, MeetingPointLiesOnBothCirclesOnTheClockwiseSide)
{
    // Centres in every direction from the first, radii that meet at a range of angles.
    for (int direction = 0; direction < 360; direction += 15) {
        for (double r : {1.5, 2.0, 3.0, 4.5}) {
            const double t = direction * pi / 180;
            const double xl = 1.25, yl = -0.5, l = 2.5;
            const double xr = xl + 3 * std::cos(t), yr = yl + 3 * std::sin(t);
            SCOPED_TRACE(testing::Message() << "direction " << direction << " r " << r);
            for (std::int16_t clock : {std::int16_t{1}, std::int16_t{0}}) {
                double xs, ys;
                seeker(clock, xl, yl, l, xr, yr, r, &xs, &ys);
                EXPECT_NEAR(std::hypot(xs - xl, ys - yl), l, 1e-12);
                EXPECT_NEAR(std::hypot(xs - xr, ys - yr), r, 1e-12);
                // Cross product of (second - first) and (point - first): negative on the right.
                const double side = (xr - xl) * (ys - yl) - (yr - yl) * (xs - xl);
                if (clock == 1)
                    EXPECT_LT(side, 0);
                else
                    EXPECT_GT(side, 0);
            }
        }
    }
}

TEST(Circline, TakesTheSmallerOrLargerX)
{
    double x4 = 0, y4 = 0;
    circline(0, 0, 1, 1, 0, 0, root2, 1, &x4, &y4);
    EXPECT_NEAR(x4, -1, 1e-12);
    EXPECT_NEAR(y4, -1, 1e-12);
    circline(0, 0, 1, 1, 0, 0, root2, 0, &x4, &y4);
    EXPECT_NEAR(x4, 1, 1e-12);
    EXPECT_NEAR(y4, 1, 1e-12);
    // A line that touches the circle: both choices give the one point.
    for (std::int16_t min : {std::int16_t{0}, std::int16_t{1}}) {
        circline(-3, 2, 5, 2, 1, 0, 2, min, &x4, &y4);
        EXPECT_NEAR(x4, 1, 1e-12);
        EXPECT_EQ(y4, 2);
    }
    // Off-centre circle and a sloping line: the point lies on both.
    circline(-1, 4, 3, -2, 0.5, 0.25, 2.75, 0, &x4, &y4);
    EXPECT_NEAR(std::hypot(x4 - 0.5, y4 - 0.25), 2.75, 1e-12);
    EXPECT_NEAR((y4 - 4) * (3 - -1) - (x4 - -1) * (-2 - 4), 0, 1e-12);
}

// The searched function of the anchor-link search has side effects, so the order of its calls is
// part of the contract: record every argument.
std::vector<double> calls;
double square_less_two(double v)
{
    calls.push_back(v);
    return v * v - 2;
}
double root_at_two(double v)
{
    calls.push_back(v);
    return v - 2;
}
double zero_everywhere(double v)
{
    calls.push_back(v);
    return 0;
}

TEST(Rtsec, FindsTheRootAndCallsLastAtTheValueReturned)
{
    calls.clear();
    const double root = rtsec(square_less_two, 1, 2, 0.0001);
    EXPECT_NEAR(root, root2, 0.0001);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 2);
    EXPECT_EQ(calls.back(), root);
}

TEST(Rtsec, StartsFromTheSmallerValueAndReturnsARootStartValueAfterOneStep)
{
    calls.clear();
    EXPECT_EQ(rtsec(root_at_two, 5, 2, 0.0001), 2);
    EXPECT_EQ(calls, (std::vector<double>{5, 2, 2}));
    // The same with the root as first start value: the search still starts from it.
    calls.clear();
    EXPECT_EQ(rtsec(root_at_two, 2, 5, 0.0001), 2);
    EXPECT_EQ(calls, (std::vector<double>{2, 5, 2}));
}

TEST(Rtsec, BothStartValuesRootsReturnsTheSecondWithoutAStep)
{
    calls.clear();
    EXPECT_EQ(rtsec(zero_everywhere, 1, 3, 0.0001), 3);
    EXPECT_EQ(calls, (std::vector<double>{1, 3}));
}

TEST(Rtbis, FindsTheRootWithinTheAccuracy)
{
    for (double xacc : {0.1, 0.0001, 1e-9}) {
        calls.clear();
        EXPECT_NEAR(rtbis(square_less_two, 1, 2, xacc), root2, xacc);
        EXPECT_EQ(calls[0], 1);
        EXPECT_EQ(calls[1], 2);
        EXPECT_LE(calls.size(), 102u);
    }
    // Ends given the other way round: rtb starts at the negative end.
    EXPECT_NEAR(rtbis(square_less_two, 2, 1, 0.0001), root2, 0.0001);
}

}  // namespace
