// One frame of the moving picture on the in-memory screen: its layout for the default design at
// slide angle 10, the port face, the valve section, the slide drawn as an arc or a straight line,
// and the wipe that leaves only the port face. The joints are set by hand near the solved position
// at crank 90 (crank pin b at (43, -8)), so each check sees the part of the frame it is about.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "animation/movie.h"
#include "kinematics/angles.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/default_design.h"
#include "support/headless.h"
#include "support/png_compare.h"
#include "support/program.h"

namespace {

class MovieFrameTest : public DefaultDesign {
protected:
    void SetUp() override
    {
        DefaultDesign::SetUp();
        place_joints_at_crank_90();
    }

    static void place_joints_at_crank_90()
    {
        xb = 43, yb = -8;
        xf = 43, yf = -5.5;
        xd = 21.63, yd = -3.953;
        xg = 23.5, yg = -7.0;
        xh = 21.057, yh = 8.762;
        xn = 20.9, yn = 10.55;
        posn_c[90] = 0.751;
    }

    // Everything a frame draws but the port face, in light grey on black: the wipe draws each line
    // solid, so its pixels show exactly where the frame's lines run.
    MovieFrame wipe_on_black(double w, std::int16_t crank, double xp)
    {
        setbkcolor(BLACK);
        cleardevice();
        const MovieFrame frame = movie_frame(w, valtrav.data(), xp, crank);
        wipe_moving_parts(frame);
        return frame;
    }

    locodata& design = record_;
    std::array<double, 361> valtrav{};
    Headless screen;
};

TEST_F(MovieFrameTest, DefaultDesignAtSlideAngle10HasTheExampleLayout)
{
    const MovieFrame frame = wipe_on_black(10, 90, -18.93);
    EXPECT_DOUBLE_EQ(frame.offset, 34.75);
    EXPECT_NEAR(frame.scale, 6.8267, 1e-4);
    // The slide arc is arc(113, 160, 1, 18, 273).
    EXPECT_TRUE(frame.curved_slide);
    EXPECT_EQ(to_pixel(frame.x13), 113);
    EXPECT_EQ(to_pixel(frame.y13), 160);
    EXPECT_EQ(to_pixel(frame.stangle), 1);
    EXPECT_EQ(to_pixel(frame.endangle), 18);
    EXPECT_EQ(to_pixel(frame.radius), 273);
    EXPECT_NEAR((frame.endangle - frame.stangle) / 2, 8.508, 1e-3);

    struct Run {
        const char* what;
        int row, from, to;
    };
    // Valve spindle line and slide-centre mark, with their ends.
    for (const Run& run : {Run{"valve spindle line", 118, 84, 133}, Run{"slide centre mark", 113, 367, 397}}) {
        for (int column = run.from; column <= run.to; ++column)
            EXPECT_EQ(screen.pixel(column, run.row), LIGHTGRAY) << run.what << " at " << column;
        EXPECT_NE(screen.pixel(run.from - 1, run.row), LIGHTGRAY) << run.what;
        EXPECT_NE(screen.pixel(run.to + 1, run.row), LIGHTGRAY) << run.what;
    }
    // The crank from the pin at (530, 254) up to the crank centre at column 530 on the line of stroke.
    EXPECT_EQ(screen.pixel(530, 254), LIGHTGRAY);
    for (int row = 201; row <= 230; ++row) {
        EXPECT_EQ(screen.pixel(530, row), LIGHTGRAY) << row;
        EXPECT_NE(screen.pixel(529, row), LIGHTGRAY) << row;
        EXPECT_NE(screen.pixel(531, row), LIGHTGRAY) << row;
    }
    // The line of stroke from 20 to 620.
    EXPECT_EQ(screen.pixel(20, 200), LIGHTGRAY);
    EXPECT_EQ(screen.pixel(620, 200), LIGHTGRAY);
    EXPECT_NE(screen.pixel(19, 200), LIGHTGRAY);
    EXPECT_NE(screen.pixel(621, 200), LIGHTGRAY);
    EXPECT_EQ(getcolor(), BLUE);
}

TEST_F(MovieFrameTest, ValveSpindleLineEndsAtTheSpindleTravelAddedTermByTerm)
{
    // The second design's left end is 75.0 when summed term by term and 74.99999999999999 when
    // lap + pw is summed first, so its end pixel shows the order of the additions.
    struct Case {
        double cd, pn, mn, lap, pw;
        int row, from, to;
    };
    for (const Case& c : {Case{21.25, 40, 0, 0.5, 0.875, 118, 84, 133},
                          Case{20.1, 41.1, 1.1, 0.7, 0.7, 120, 75, 123}}) {
        design.cd = c.cd, design.pn = c.pn, design.mn = c.mn, design.lap = c.lap, design.pw = c.pw;
        wipe_on_black(10, 90, 0);   // the spindle joint p well right of the line's ends
        for (int column = c.from; column <= c.to; ++column)
            EXPECT_EQ(screen.pixel(column, c.row), LIGHTGRAY) << c.cd << " at " << column;
        EXPECT_NE(screen.pixel(c.from - 1, c.row), LIGHTGRAY) << c.cd;
        EXPECT_NE(screen.pixel(c.to + 1, c.row), LIGHTGRAY) << c.cd;
    }
}

TEST_F(MovieFrameTest, PortFaceHasTwoOpenPortsBetweenItsWalls)
{
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
    draw_port_face();
    for (int column = 130; column <= 510; ++column) {
        const bool face = (column >= 140 && column <= 230) || (column >= 260 && column <= 380) ||
                          (column >= 410 && column <= 500);
        EXPECT_EQ(screen.pixel(column, 403) == BLUE, face) << column;
    }
    for (int wall : {230, 260, 380, 410})
        for (int row = 403; row <= 420; ++row)
            EXPECT_EQ(screen.pixel(wall, row), BLUE) << wall << "," << row;
    EXPECT_NE(screen.pixel(245, 420), BLUE);   // the port's bottom is open
}

TEST_F(MovieFrameTest, ValveSectionMovesThirtyPixelsPerPortWidth)
{
    // At rest the valve's top edge runs from 212 across (6 pw + 2 lap) x 30 / pw = 214 pixels; a
    // displacement of one port width moves it 30 pixels to the right.
    for (const double v : {0.0, 0.875, -0.875}) {
        valtrav[90] = v;
        wipe_on_black(10, 90, -18.93);
        const int left = 212 + static_cast<int>(std::lround(v / 0.875 * 30));
        EXPECT_NE(screen.pixel(left - 1, 350), LIGHTGRAY) << v;
        for (int column = left; column <= left + 214; ++column)
            ASSERT_EQ(screen.pixel(column, 350), LIGHTGRAY) << v << " at " << column;
        EXPECT_NE(screen.pixel(left + 215, 350), LIGHTGRAY) << v;
        // Faces 50 pixels high down to row 400, the cavity 20 pixels up from it.
        EXPECT_EQ(screen.pixel(left, 400), LIGHTGRAY) << v;
        EXPECT_EQ(screen.pixel(left + 100, 380), LIGHTGRAY) << v;
        EXPECT_NE(screen.pixel(left + 100, 390), LIGHTGRAY) << v;
    }
}

TEST_F(MovieFrameTest, WipeLeavesOnlyThePortFace)
{
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
    draw_port_face();
    const Framebuffer port_face_only = screen.frame();

    cleardevice();
    setcolor(BLUE);
    valtrav[90] = 0.3;
    movie(10, valtrav.data(), -18.93, 90);
    EXPECT_TRUE(screen.frame().pixels == port_face_only.pixels);
    EXPECT_EQ(getcolor(), BLUE);

    // The frame leaves the solid style behind, so the next frame draws the port face solid again.
    cleardevice();
    movie(10, valtrav.data(), -18.93, 90);
    EXPECT_TRUE(screen.frame().pixels == port_face_only.pixels) << "the next frame";
}

TEST_F(MovieFrameTest, StraightSlideRunsOneAndAHalfVertAboveAndBelowTheCentre)
{
    design.slide = 1;
    const MovieFrame frame = wipe_on_black(10, 90, -18.93);
    EXPECT_FALSE(frame.curved_slide);
    // Ends at gear points (20.204, 18.618) and (22.296, 6.757) for vert = 3.953.
    EXPECT_EQ(screen.pixel(375, 72), LIGHTGRAY);
    EXPECT_EQ(screen.pixel(389, 153), LIGHTGRAY);
    EXPECT_NE(screen.pixel(375, 71), LIGHTGRAY);
    EXPECT_NE(screen.pixel(389, 154), LIGHTGRAY);
}

// A curved slide whose arc is not defined (rs zero, or shorter than vert = 3.953) is drawn exactly
// as the straight slide of the same design.
class UndefinedSlideArc : public MovieFrameTest, public ::testing::WithParamInterface<double> {};

TEST_P(UndefinedSlideArc, IsDrawnAsTheStraightSlide)
{
    design.rs = GetParam();
    design.slide = 1;
    wipe_on_black(10, 90, -18.93);
    const Framebuffer straight = screen.frame();

    design.slide = -1;
    const MovieFrame frame = wipe_on_black(10, 90, -18.93);
    EXPECT_FALSE(frame.curved_slide);
    EXPECT_TRUE(screen.frame().pixels == straight.pixels);
}

INSTANTIATE_TEST_SUITE_P(Radii, UndefinedSlideArc, ::testing::Values(0.0, 2.0, -2.0, 3.9));

TEST_F(MovieFrameTest, NegativeSlideRadiusSwapsTheArcAngles)
{
    design.rs = -40;
    const MovieFrame frame = movie_frame(10, valtrav.data(), -18.93, 90);
    EXPECT_TRUE(frame.curved_slide);
    EXPECT_LT(frame.stangle, frame.endangle);
    EXPECT_NEAR(frame.stangle, 10 - 8.508, 1e-3);
}

TEST_F(MovieFrameTest, ArcWithinOneWholeDegreeIsASinglePoint)
{
    // A short crank makes vert small: alpha = 0.297 degrees, so 10.5 -+ alpha both truncate to 10.
    design.ab = 0.28;
    xb = yb = xf = yf = xd = yd = xg = yg = xh = yh = xn = yn = 0;
    posn_c[90] = 0;
    const MovieFrame frame = wipe_on_black(10.5, 90, 0);
    ASSERT_TRUE(frame.curved_slide);
    ASSERT_EQ(to_pixel(frame.stangle), 10);
    ASSERT_EQ(to_pixel(frame.endangle), 10);

    const double cx = to_pixel(frame.x13), cy = to_pixel(frame.y13), r = to_pixel(frame.radius);
    // Look along the circle above the slide-centre mark's row and below the line of stroke's.
    const int mark_row = to_pixel(200 - design.at * frame.scale);
    std::vector<std::pair<int, int>> on_circle;
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 640; ++column)
            if (row != mark_row && screen.pixel(column, row) == LIGHTGRAY &&
                std::fabs(std::hypot(column - cx, row - cy) - r) < 1.5)
                on_circle.emplace_back(column, row);
    ASSERT_EQ(on_circle.size(), 1u);
    const double angle = std::atan2(cy - on_circle[0].second, on_circle[0].first - cx) * 180 / pi;
    EXPECT_NEAR(angle, 10, 0.3);
}

TEST_F(MovieFrameTest, BackwardGearReadsTheTablesAtTheAbsoluteCrankAngle)
{
    valtrav[90] = 0.42;
    const MovieFrame frame = movie_frame(-20, valtrav.data(), -18.9, -90);
    EXPECT_DOUBLE_EQ(frame.valve, 0.42);
    EXPECT_DOUBLE_EQ(frame.crosshead, 0.751);
}

TEST_F(MovieFrameTest, SlideAngleNearNinetyKeepsEveryPixelValueInRange)
{
    // tan w is about 5.7e15 here: the straight slide's ends lie far off the screen, and drawing
    // them must neither misbehave nor hang.
    design.slide = 1;
    const MovieFrame frame = wipe_on_black(89.99999999999999, 90, -18.93);
    EXPECT_GT(std::fabs(frame.xtop), 1e6);
    EXPECT_EQ(screen.pixel(530, 254), LIGHTGRAY);   // the rest of the frame is still drawn
}

}  // namespace

namespace {

// A frame of the default design as the main loop shows it: slide angle 10, crank 40, joints from
// the solver, on the light grey screen.
using MovieGolden = DefaultDesign;

TEST_F(MovieGolden, DefaultDesignAtSlideAngle10Crank40)
{
    Headless screen;
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setcolor(BLUE);
    double maxdie = 0;
    const double mean = (calculate(0, 0, &maxdie) + calculate(0, 180, &maxdie)) / 2;
    std::array<double, 361> valtrav{};
    // The picture's crank from 0 up to the frame at 40, as the main loop turns it.
    MovieCrank picture(10, 1, mean, valtrav.data(), maxdie);
    double xp = picture.solve();
    while (picture.crank() < 40) {
        picture.advance();
        xp = picture.solve();
    }
    const MovieFrame frame = movie_frame(10, valtrav.data(), xp, 40);
    draw_port_face();
    draw_moving_parts(frame);
    EXPECT_TRUE(matches_golden(screen.frame(), "movie_default_w10_crank40", fresh_workdir("movie_golden")));
}

}  // namespace
