// The closed-form derived dimensions on the default design and on designs outside their range.
#include "design_fixture.h"
#include "flow/shared_values.h"

#include "design/design.h"

namespace {

using DerivedDimensions = DefaultDesign;

TEST_F(DerivedDimensions, MidGearOfTheDefaultDesign)
{
    mid_gear();
    EXPECT_NEAR(w_mid, 3.103, 0.0005);
    EXPECT_TRUE(mid_gear_known());
}

// The changed fields include cb and cd, which move jt = cb - cd from 21.75 to 30. The comparison
// is exact, because unchanged inputs must give the same bits.
TEST_F(DerivedDimensions, MidGearDependsOnlyOnTheLeverAndValveRodSide)
{
    mid_gear();
    const double before = w_mid;
    x->mn = 2;
    x->rs = 10;
    x->cb = 50;
    x->cd = 20;
    x->at = 3;
    x->lap = 1;
    mid_gear();
    EXPECT_EQ(w_mid, before);
}

// m stands 14.403 above the line of stroke at dead centre; the valve spindle line above it turns
// the angle negative, level with it makes it 0.
TEST_F(DerivedDimensions, MidGearFollowsTheSideOfTheValveSpindleLineFromM)
{
    // Height of m, from ab 8, af 5.5, dg 3.75, gh 16.4375 and mh 1.8125: sqrt(gh^2 - af^2) * (gh +
    // mh) / gh - sqrt(dg^2 - (ab - af)^2) = 17.198 - 2.795 = 14.403.
    const struct {
        double aq, w_mid;
    } cases[] = {{20, -7.254}, {14.4029846553447, 0}};
    for (const auto& c : cases) {
        x->aq = c.aq;
        mid_gear();
        EXPECT_NEAR(w_mid, c.w_mid, 0.0005) << c.aq;
    }
}

TEST_F(DerivedDimensions, SlideRadiusOfTheDefaultDesign)
{
    slide_radius();
    EXPECT_NEAR(x->rs, 44.390, 0.0005);
}

struct LapCase {
    // cut_off is a fraction of the stroke here, while the dialogue asks for a percentage.
    double opening, lead, cut_off, lap;
};

TEST(LapFormula, KnownCases)
{
    // First row: cut-off 0.75 puts the crank at cos = 1 - 2 * 0.75 = -0.5, or 120 degrees, where
    // with no lead the lap is half of lap + opening, hence 1. Third row, crank at 90 degrees:
    // (2.242 + 0.1)^2 + 2.242^2 = (2.242 + 1)^2.
    const LapCase cases[] = {
        {1, 0, 0.75, 1},
        {0.875, 0.0625, 0.75, 0.812},
        {1, 0.1, 0.5, 2.242},
    };
    for (const LapCase& c : cases)
        EXPECT_NEAR(lap_for(c.opening, c.lead, c.cut_off), c.lap, 0.0005)
            << c.opening << " " << c.lead << " " << c.cut_off;
    // Stricter than the table's tolerance: rearranging the formula so that it rounds here would
    // fail.
    EXPECT_EQ(lap_for(1, 0, 0.75), 1.0);
}

struct MidGearFaultCase {
    const char* what;
    std::function<void(locodata&)> change;
    MidGearFault fault;
};

TEST_F(DerivedDimensions, MidGearOutsideItsRangeStoresNothing)
{
    // Limits at the default design: gh must reach af = 5.5, dg must reach ab - af = 2.5, and pn
    // must span the 14.403 - 12 = 2.403 between m and the spindle line, so 2 falls short.
    const MidGearFaultCase cases[] = {
        {"lever 0", [](locodata& d) { d.gh = 0; }, MidGearFault::lever_zero},
        {"lever shorter than af", [](locodata& d) { d.gh = 5; }, MidGearFault::lever_shorter_than_af},
        {"af beyond dg", [](locodata& d) { d.dg = 2; }, MidGearFault::af_beyond_dg},
        {"lever and extension cancel", [](locodata& d) { d.mh = -d.gh; },
         MidGearFault::lever_and_extension_zero},
        {"valve rod too short", [](locodata& d) { d.pn = 2; }, MidGearFault::valve_rod_cannot_reach},
        {"valve rod 0", [](locodata& d) { d.pn = 0; }, MidGearFault::valve_rod_cannot_reach},
    };
    for (const MidGearFaultCase& c : cases) {
        defaults();
        c.change(*x);
        // Marker values no case would compute, so that a write on the failing path shows up.
        w_mid = 7.5;
        double angle = -1;
        EXPECT_EQ(mid_gear_angle(*x, &angle), c.fault) << c.what;
        EXPECT_EQ(angle, -1) << c.what;
        mid_gear();
        EXPECT_EQ(w_mid, 7.5) << c.what;
        EXPECT_FALSE(mid_gear_known()) << c.what;
        EXPECT_STRNE(fault_text(c.fault), "") << c.what;
    }
    // A good design after the failures must make the angle known again.
    defaults();
    mid_gear();
    EXPECT_TRUE(mid_gear_known());
}

struct SlideRadiusFaultCase {
    const char* what;
    std::function<void(locodata&)> change;
    SlideRadiusFault fault;
};

TEST_F(DerivedDimensions, SlideRadiusOutsideItsRangeKeepsTheRadius)
{
    // The throw is ab * cd / cb = 8 * 21.25 / 43 = 3.953, so a pn of 3.9 is just too short. A
    // negative ab turns the throw negative and shares the fault of cd 0.
    const SlideRadiusFaultCase cases[] = {
        {"rod 0", [](locodata& d) { d.cb = 0; }, SlideRadiusFault::rod_zero},
        {"cd 0", [](locodata& d) { d.cd = 0; }, SlideRadiusFault::no_vertical_throw},
        {"crank negative", [](locodata& d) { d.ab = -8; }, SlideRadiusFault::no_vertical_throw},
        {"valve rod shorter than the throw", [](locodata& d) { d.pn = 3.9; },
         SlideRadiusFault::valve_rod_short},
        {"lever and extension cancel", [](locodata& d) { d.mh = -d.gh; },
         SlideRadiusFault::out_of_range},
    };
    for (const SlideRadiusFaultCase& c : cases) {
        // Undoes the previous row's change and puts rs back to 40, the value checked below.
        defaults();
        c.change(*x);
        double radius = -1;
        EXPECT_EQ(slide_radius_value(*x, &radius), c.fault) << c.what;
        EXPECT_EQ(radius, -1) << c.what;
        slide_radius();
        EXPECT_EQ(x->rs, 40) << c.what;
        EXPECT_STRNE(fault_text(c.fault), "") << c.what;
    }
}

}  // namespace
