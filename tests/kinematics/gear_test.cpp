// The gear position solver on the default design: the figures a user reads, the kept slide centre,
// the reduced solve of the anchor-link search, and the link lengths of every solved position.
#include "gear_fixture.h"
#include "flow/shared_values.h"
#include "kinematics/angles.h"
#include "kinematics/failure.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Gear = GearDesign;

TEST_F(Gear, DeadCentreNearestTheCylinder)
{
    double maxdie = 0;
    EXPECT_EQ(fixed3(calculate(0, 0, &maxdie)), "-18.071");
    EXPECT_EQ(posn_c[0], -8);
    EXPECT_EQ(xb, 35);
    EXPECT_EQ(yb, 0);
    EXPECT_EQ(xd, 13.25);
    EXPECT_EQ(yd, 0);
    EXPECT_EQ(fixed3(xg), "15.742");
    EXPECT_EQ(fixed3(yg), "-2.802");
    EXPECT_EQ(fixed3(xh), "21.250");
    EXPECT_EQ(fixed3(yh), "12.685");
    // mn = 0: n is the lever end m.
    EXPECT_EQ(fixed3(xn), "21.857");
    EXPECT_EQ(fixed3(yn), "14.393");
    EXPECT_EQ(fixed3(maxdie), "0.002");
}

TEST_F(Gear, QuarterAndHalfTurn)
{
    double maxdie = 0;
    calculate(0, 0, &maxdie);
    EXPECT_EQ(fixed3(calculate(0, 90, &maxdie)), "-18.930");
    EXPECT_EQ(fixed3(posn_c[90]), "0.751");
    EXPECT_EQ(posn_c[90], 43 - std::sqrt(43.0 * 43 - 8 * 8));
    EXPECT_EQ(xb, 43);
    EXPECT_EQ(yb, -8);
    EXPECT_EQ(fixed3(xh), "21.057");
    EXPECT_EQ(fixed3(yh), "8.762");

    EXPECT_EQ(fixed3(calculate(0, 180, &maxdie)), "-19.282");
    EXPECT_EQ(posn_c[180], 8);
}

TEST_F(Gear, BackwardQuarterIsForwardThreeQuartersStoredAtItsOwnIndex)
{
    double maxdie = 0;
    calculate(0, 0, &maxdie);
    posn_c[90] = posn_c[270] = 0;
    const double backwards = calculate(0, -90, &maxdie);
    const std::vector<double> joints{xb, yb, xf, yf, xd, yd, xg, yg, xh, yh, xn, yn};
    const double stored = posn_c[90];
    EXPECT_EQ(posn_c[270], 0);

    const double forwards = calculate(0, 270, &maxdie);
    EXPECT_NEAR(forwards, backwards, 1e-12);
    const std::vector<double> again{xb, yb, xf, yf, xd, yd, xg, yg, xh, yh, xn, yn};
    for (std::size_t i = 0; i < joints.size(); ++i)
        EXPECT_NEAR(again[i], joints[i], 1e-12) << "joint value " << i;
    EXPECT_NEAR(posn_c[270], stored, 1e-12);
}

TEST_F(Gear, MeanValveRangesAndLargestDieDisplacement)
{
    const double mean = mean_valve_position();
    EXPECT_EQ(fixed3(mean), "-18.677");

    // Slide angle 0 lies below mid gear (about 3.1): the crank runs backwards.
    const RevolutionRange full_back = revolution(0, mean);
    EXPECT_FALSE(full_back.run.forwards);
    EXPECT_EQ(fixed3(full_back.lowest), "-0.641");
    EXPECT_EQ(fixed3(full_back.highest), "0.643");
    EXPECT_EQ(fixed3(full_back.run.maxdie), "3.955");

    const RevolutionRange forward = revolution(20, mean);
    EXPECT_TRUE(forward.run.forwards);
    EXPECT_EQ(fixed3(forward.lowest), "-1.466");
    EXPECT_EQ(fixed3(forward.highest), "1.565");
    EXPECT_EQ(fixed3(forward.run.maxdie), "4.235");
    // The table starts and ends at the same position of the crank.
    EXPECT_NEAR(forward.run.valtrav[0], forward.run.valtrav[360], 1e-12);
}

TEST_F(Gear, DeadCentresHardlyMoveWithTheSlideAngle)
{
    double maxdie = 0;
    EXPECT_EQ(fixed3(calculate(0, 0, &maxdie)), "-18.071");
    EXPECT_EQ(fixed3(calculate(20, 0, &maxdie)), "-18.070");
    // Across the whole range of reversing, the dead-centre valve positions move by less than a
    // hundredth of the valve travel at slide angle 20 (about 3 units).
    for (std::int16_t crank : {std::int16_t{0}, std::int16_t{180}}) {
        calculate(0, 0, &maxdie);
        const double upright = calculate(0, crank, &maxdie);
        for (double w : {-25.0, -10.0, 10.0, 25.0}) {
            calculate(w, 0, &maxdie);
            EXPECT_NEAR(calculate(w, crank, &maxdie), upright, 0.02) << "crank " << crank << " w " << w;
        }
    }
}

TEST_F(Gear, MaxdieIsRaisedNeverLowered)
{
    double maxdie = 100;
    calculate(0, 0, &maxdie);
    calculate(0, 90, &maxdie);
    EXPECT_EQ(maxdie, 100);
    maxdie = 0;
    calculate(0, 90, &maxdie);
    const double at_90 = maxdie;
    EXPECT_GT(at_90, 1);
    calculate(0, 0, &maxdie);   // 0.002 at dead centre
    EXPECT_EQ(maxdie, at_90);
}

TEST_F(Gear, SlideCentreAndSpindleHeightAreTakenAtCrankZeroOnly)
{
    double maxdie = 0;
    calculate(0, 0, &maxdie);
    const double before = calculate(10, 90, &maxdie);

    // A changed design: the other crank angles keep the slide centre and spindle height of the
    // last crank-0 call.
    x->at += 0.5;
    x->aq -= 0.75;
    EXPECT_EQ(calculate(10, 90, &maxdie), before);

    calculate(10, 0, &maxdie);
    const double after = calculate(10, 90, &maxdie);
    EXPECT_GT(std::fabs(after - before), 0.01);
    EXPECT_NEAR(std::hypot(xn - after, yn - x->aq), x->pn, 1e-9);
}

// Only the slide centre and spindle height are kept from crank 0: the slide angle is every call's
// own, also when it changes between two calls without a crank-0 call.
TEST_F(Gear, SlideAngleOfEachCallIsItsOwn)
{
    double maxdie = 0;
    calculate(0, 0, &maxdie);
    const double upright = calculate(0, 90, &maxdie);
    calculate(20, 0, &maxdie);
    const double forward = calculate(20, 90, &maxdie);
    EXPECT_GT(std::fabs(forward - upright), 0.01);

    calculate(0, 0, &maxdie);
    EXPECT_EQ(calculate(20, 90, &maxdie), forward);
    const double x13 = x->cd - x->rs * std::cos(20 * pi / 180);
    const double y13 = x->at - x->rs * std::sin(20 * pi / 180);
    EXPECT_NEAR(std::hypot(xh - x13, yh - y13), x->rs, 1e-9);
    EXPECT_EQ(calculate(0, 90, &maxdie), upright);
}

TEST_F(Gear, ReducedSolveAtDeadCentreMatchesTheFullSolve)
{
    double maxdie = 0;
    calculate(0, 0, &maxdie);
    const double full_xg = xg, full_yg = yg;

    xh = 1234, xn = 2345, yn = 3456;
    posn_c[0] = 4567;
    short_calc(0);
    EXPECT_EQ(xg, full_xg);
    EXPECT_EQ(yg, full_yg);
    EXPECT_EQ(fixed3(yh), "12.685");
    EXPECT_TRUE(die_block_placed());
    // The die block sits on the vertical through the slide centre, gh above g.
    EXPECT_NEAR(std::hypot(x->cd - xg, yh - yg), x->gh, 1e-12);
    EXPECT_EQ(xh, 1234);
    EXPECT_EQ(xn, 2345);
    EXPECT_EQ(yn, 3456);
    EXPECT_EQ(posn_c[0], 4567);

    // Any real crank angle: half a degree past the mid-stroke angle of the anchor-link search.
    short_calc(84.662 + 0.5);
    EXPECT_NEAR(std::hypot(x->cd - xg, yh - yg), x->gh, 1e-12);
    EXPECT_NEAR(std::hypot(xg - xd, yg - yd), x->dg, 1e-12);
}

TEST_F(Gear, ReducedSolveLeavesAnUnreachableDieBlockUnplaced)
{
    // A lever shorter than the run from g to the slide centre line, as when the anchor-link search
    // enters with a lever of 0 or of the previous trial: g is placed, the height is not, and the
    // program goes on.
    for (double gh : {0.0, 5.0}) {
        x->gh = gh;
        yh = 0;
        short_calc(0);
        EXPECT_EQ(fixed3(xg), "15.742");
        EXPECT_EQ(fixed3(yg), "-2.802");
        EXPECT_TRUE(std::isnan(yh));
        EXPECT_FALSE(die_block_placed());
    }
    // A lever that reaches exactly places the die block level with g.
    short_calc(0);
    x->gh = x->cd - xg;
    short_calc(0);
    EXPECT_TRUE(die_block_placed());
    EXPECT_EQ(yh, yg);
}

struct PropertyDesign {
    const char* what;
    std::int16_t slide;
    double mn, rs;
    double slide_angles[5];
};

// Every solved joint keeps its link lengths and its side, and neighbouring degrees never jump to
// the other meeting point of a circle pair (the other point lies several units away for this gear).
TEST_F(Gear, EveryPositionKeepsItsLinksAndItsBranch)
{
    const PropertyDesign designs[] = {
        {"default curved slide", -1, 0, 40, {-25, -10, 0, 10, 25}},
        {"valve rod offset from the lever, near-straight slide", -1, 0.75, 2000, {-20, -5, 0, 5, 20}},
        // A straight slide does not read its radius: a short one stands for any.
        {"valve rod offset from the lever, straight slide", 1, 0.75, 10, {-25, -10, 0, 10, 25}},
    };
    for (const PropertyDesign& design : designs) {
        defaults();
        x->slide = design.slide;
        x->mn = design.mn;
        x->rs = design.rs;
        for (double w : design.slide_angles) {
            for (int direction : {1, -1}) {
                SCOPED_TRACE(testing::Message() << design.what << ", slide angle " << w
                                                << ", direction " << direction);
                double maxdie = 0, last_xg = 0, last_yg = 0, last_xh = 0, last_yh = 0;
                for (int degree = 0; degree <= 360; ++degree) {
                    const auto crank = static_cast<std::int16_t>(direction * degree);
                    const double xp = calculate(w, crank, &maxdie);
                    const double x13 = x->cd - x->rs * std::cos(w * pi / 180);
                    const double y13 = x->at - x->rs * std::sin(w * pi / 180);
                    EXPECT_NEAR(std::hypot(xg - xd, yg - yd), x->dg, 1e-9) << degree;
                    EXPECT_NEAR(std::hypot(xg - xf, yg - yf), x->fg, 1e-9) << degree;
                    EXPECT_NEAR(std::hypot(xh - xg, yh - yg), x->gh, 1e-9) << degree;
                    if (design.slide == -1) {
                        EXPECT_NEAR(std::hypot(xh - x13, yh - y13), x->rs, 1e-9) << degree;
                    } else {
                        // On the line through j along (-sin w, cos w), and above g along it.
                        const double c = std::cos(w * pi / 180), s = std::sin(w * pi / 180);
                        EXPECT_NEAR((xh - x->cd) * c + (yh - x->at) * s, 0, 1e-9) << degree;
                        EXPECT_GT(-(xh - xg) * s + (yh - yg) * c, 0) << degree;
                    }
                    // n measured from g along the lever and square to it: gh + mh along (the
                    // lever end m), mn off it on the left seen from g towards h.
                    const double along = ((xh - xg) * (xn - xg) + (yh - yg) * (yn - yg)) / x->gh;
                    const double left = ((xh - xg) * (yn - yg) - (yh - yg) * (xn - xg)) / x->gh;
                    EXPECT_NEAR(along, x->gh + x->mh, 1e-9) << degree;
                    EXPECT_NEAR(left, x->mn, 1e-9) << degree;
                    EXPECT_NEAR(std::hypot(xn - xp, yn - x->aq), x->pn, 1e-9) << degree;
                    // The valve spindle joint p lies on the cylinder side of n.
                    EXPECT_LT(xp, xn) << degree;
                    EXPECT_NEAR(std::hypot(xb - x->cb, yb), x->ab, 1e-12) << degree;
                    EXPECT_NEAR(std::hypot(xb - posn_c[degree], yb), x->cb, 1e-9) << degree;
                    if (degree > 0) {
                        EXPECT_LT(std::hypot(xg - last_xg, yg - last_yg), 0.5) << degree;
                        EXPECT_LT(std::hypot(xh - last_xh, yh - last_yh), 0.5) << degree;
                    }
                    last_xg = xg, last_yg = yg, last_xh = xh, last_yh = yh;
                }
            }
        }
    }
}

// A sweep gives, bit for bit, the joints solve_gear gives at each position, for a curved and a
// straight slide both ways round, while other designs are solved between its positions (which
// hands the kept crank sides to them); a sweep that meets a failure stops there with solve_gear's
// reason, its crank angle and the positions before it filled.
TEST_F(Gear, SweepGivesTheSolversJointsAndFailuresAtEveryPosition)
{
    defaults();
    locodata curved = *x, straight = *x, other = *x, third = *x;
    straight.slide = 1;
    other.ab = 7.5;
    third.cb = 44;
    int designs = 0;
    for (const locodata* kind : {&curved, &straight}) {
        for (int step : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "slide " << kind->slide << ", step " << step);
            // A crank side not yet kept, so that the first sweep solves it position by position and
            // the second takes the kept one.
            locodata design_here = *kind;
            design_here.af += 0.01 * ++designs;
            const locodata* design = &design_here;
            SweepTables first, tables;
            GearSweep(*design, 12.5).sweep(step, first);
            GearSweep(*design, 12.5).sweep(step, tables);
            GearSweep interleaved(*design, 12.5);
            for (std::size_t turned = 0; turned < sweep_positions; ++turned) {
                const auto crank = static_cast<std::int16_t>(step * static_cast<int>(turned));
                const GearJoints joints = solve_gear(*design, 12.5, crank);
                for (const SweepTables* sweep : {&first, &tables}) {
                    EXPECT_EQ(sweep->xc[turned], joints.xc);
                    EXPECT_EQ(sweep->xh[turned], joints.xh);
                    EXPECT_EQ(sweep->yh[turned], joints.yh);
                    EXPECT_EQ(sweep->xp[turned], joints.xp);
                    EXPECT_EQ(sweep->die[turned], joints.die);
                }
                solve_gear(other, 3, crank);
                solve_gear(third, 3, crank);
                const GearJoints& again = interleaved.solve(crank);
                EXPECT_EQ(again.xg, joints.xg);
                EXPECT_EQ(again.xp, joints.xp);
                EXPECT_EQ(again.yn, joints.yn);
            }
        }
    }

    // A valve rod a little shorter than n's greatest height above the spindle line: some positions,
    // not the first, cannot be placed. The revolution runs as the design's direction at 20 has it.
    locodata short_rod = curved;
    double highest = 0;
    for (int crank = -360; crank <= 360; ++crank) {
        const GearJoints joints = solve_gear(short_rod, 20, static_cast<std::int16_t>(crank));
        highest = std::fmax(highest, std::fabs(joints.yn - short_rod.aq));
    }
    short_rod.pn = highest * 0.999;
    const Design design(short_rod);
    const int step = design.runs_forwards(20) ? 1 : -1;
    const auto crank_at = [&](int turned) { return static_cast<std::int16_t>(step * turned); };
    FailuresAsValues values;
    int first_failure = -1;
    std::string reason;
    for (int turned = 0; turned <= 360 && first_failure < 0; ++turned) {
        try {
            solve_gear(short_rod, 20, crank_at(turned));
        } catch (const GearFailure& failure) {
            first_failure = turned;
            reason = failure.reason();
        }
    }
    ASSERT_GT(first_failure, 0);
    const auto before = static_cast<std::size_t>(first_failure - 1);
    const double xp_before = solve_gear(short_rod, 20, crank_at(first_failure - 1)).xp;
    GearSweep sweep(short_rod, 20);
    SweepTables tables;
    try {
        sweep.sweep(step, tables);
        ADD_FAILURE() << "the sweep did not fail";
    } catch (const GearFailure& failure) {
        EXPECT_EQ(failure.reason(), reason);
        EXPECT_EQ(sweep.crank(), crank_at(first_failure));
    }
    EXPECT_EQ(tables.xp[before], xp_before);

    RevolutionTable valtrav{}, pistrav{};
    double maxdie = 0;
    try {
        ::sweep(design, 20, 0, valtrav.data(), pistrav.data(), maxdie);
        ADD_FAILURE() << "the revolution did not fail";
    } catch (const GearFailure& failure) {
        EXPECT_EQ(failure.reason(), reason);
        EXPECT_EQ(failure.crank(), std::optional<double>(crank_at(first_failure)));
    }
    EXPECT_EQ(valtrav[before], xp_before);
    EXPECT_EQ(valtrav[before + 1], 0);
}

}  // namespace
