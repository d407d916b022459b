// The anchor-link search on the default design: its residual at the start values, the figures it
// finds with the slide-centre height kept and computed, and designs it cannot solve.
#include "design_fixture.h"
#include "flow/shared_values.h"

#include "design/design.h"
#include "kinematics/angles.h"
#include "platform/harness.h"
#include "support/headless.h"

#include <limits>

namespace {

constexpr double default_lead = 0.10646;   // af * mh / gh - lap of the default design

using AnchorLink = DefaultDesign;

TEST_F(AnchorLink, ResidualAtTheTwoStartValues)
{
    lead = default_lead;
    EXPECT_NEAR(sub1(8 - 0.99 * 3.75), -5.063, 0.0005);
    EXPECT_NEAR(sub1(8), 3.783, 0.0005);
    // Each trial leaves its own anchor link and lever in the design.
    EXPECT_EQ(x->af, 8);
    EXPECT_NEAR(x->fg, 22.071, 0.0005);   // ab - af = 0: sqrt(jt^2 + dg^2)
}

struct ScotrusCase {
    const char* what;
    double lead, at;                    // entering values; at 0 asks for the slide-centre height
    double af, fg, gh, at_found, mh;    // found, to three decimals
};

TEST_F(AnchorLink, FiguresOfTheDefaultDesign)
{
    const ScotrusCase cases[] = {
        {"at kept", default_lead, 12.6875, 5.502, 21.929, 16.433, 12.6875, 1.811},
        {"at computed", default_lead, 0, 5.387, 21.916, 14.260, 10.514, 1.605},
        {"at kept, smaller lead", 0.0625, 12.6875, 5.502, 21.929, 16.433, 12.6875, 1.680},
    };
    for (const ScotrusCase& c : cases) {
        defaults();
        lead = c.lead;
        x->at = c.at;
        x->af = 99;   // the old radius is not used
        scotrus();
        EXPECT_NEAR(x->af, c.af, 0.0005) << c.what;
        EXPECT_NEAR(x->fg, c.fg, 0.0005) << c.what;
        EXPECT_NEAR(x->gh, c.gh, 0.0005) << c.what;
        EXPECT_NEAR(x->at, c.at_found, 0.0005) << c.what;
        EXPECT_NEAR(x->mh, c.mh, 0.0005) << c.what;
        EXPECT_EQ(lead, c.lead) << c.what;
        // Nothing on the slide side is touched.
        EXPECT_EQ(x->mn, 0) << c.what;
        EXPECT_EQ(x->rs, 40) << c.what;
        EXPECT_EQ(x->pn, 40) << c.what;
    }
}

TEST_F(AnchorLink, KeptSlideCentreGivesTheDefaultDimensionsToA64th)
{
    lead = default_lead;
    scotrus();
    EXPECT_NEAR(x->af, 5.5, 1.0 / 64);
    EXPECT_NEAR(x->fg, 21.9375, 1.0 / 64);
    EXPECT_NEAR(x->gh, 16.4375, 1.0 / 64);
    EXPECT_NEAR(x->mh, 1.8125, 1.0 / 64);
    EXPECT_EQ(x->at, 12.6875);
}

TEST_F(AnchorLink, LastSolveIsAtTheMidStrokeCrankAngle)
{
    lead = default_lead;
    scotrus();
    // The search's last reduced solve is at +half_angle: the crank pin where the crosshead passes
    // the middle of its stroke, x = 0 of the gear frame.
    const double crank = std::atan2(-yb, x->cb - xb) * 180 / pi;
    EXPECT_NEAR(crank, 84.662, 0.0005);
    EXPECT_NEAR(xb - std::sqrt(x->cb * x->cb - yb * yb), 0, 1e-9);
}

TEST_F(AnchorLink, DesignEnteringWithNoLeverIsSolved)
{
    lead = default_lead;
    x->gh = 0;
    scotrus();
    EXPECT_NEAR(x->af, 5.502, 0.0005);
    EXPECT_NEAR(x->gh, 16.433, 0.0005);
    EXPECT_NEAR(x->mh, 1.811, 0.0005);
}

TEST_F(AnchorLink, TrialBeyondAnyNumberEndsWithStatus1)
{
    EXPECT_EXIT(
        {
            Headless screen(" ", 1000, false);
            set_console_streams(console_in(), stderr);
            sub1(std::numeric_limits<double>::infinity());
        },
        ::testing::ExitedWithCode(1), "No anchor point found: the search for af ran out of range");
}

}  // namespace
