// The main loop on the default design, in process with scripted keys: the oval diagrams with their
// event rows and closing rules, the moving picture with its stop key, and the golden screen of a
// typical comparison of three slide angles.
#include "flow/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"
#include "flow/shared_values.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "event_rows.h"
#include "support/default_design.h"
#include "support/headless.h"
#include "support/png_compare.h"
#include "support/program.h"

namespace {

const std::string prompt = "input slide angle +ve forwards, 99 to quit ";

class MainLoop : public DefaultDesign {
protected:
    void SetUp() override
    {
        DefaultDesign::SetUp();
        mid_gear();
    }

    // Runs the main loop as the start-up order hands over to it: full screen, state reset.
    std::vector<std::string> run(Headless& screen)
    {
        cleardevice();
        graphdefaults();
        core();
        EXPECT_FALSE(screen.keys_left()) << "the script was not used up";
        EXPECT_FALSE(graphics_running());
        return screen.transcript();
    }

    static std::vector<std::string> at(const std::vector<std::string>& lines, int x, int y)
    {
        const std::string place = std::to_string(x) + " " + std::to_string(y) + " ";
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(place, 0) == 0)
                found.push_back(line.substr(place.size()));
        return found;
    }

};

TEST_F(MainLoop, OvalDiagramsOfThreeSlideAnglesMatchTheGoldenScreen)
{
    Headless screen("O25\r0\r-10\r99\rq");
    const std::vector<std::string> lines = run(screen);

    EXPECT_EQ(lines.front(), "0 200 1 oval diagrams (O) or moving picture (M)");
    EXPECT_EQ(at(lines, 50, 300).size(), 1u);
    EXPECT_EQ(at(lines, 50, 315).size(), 1u);
    // Mid gear of the default design, about 3.103, shown and then wiped.
    const std::string mid_gear_line = "slide angle measured from vertical, mid gear =  3.1";
    EXPECT_EQ(at(lines, 50, 465), (std::vector<std::string>{"1 " + mid_gear_line, "7 " + mid_gear_line}));
    EXPECT_EQ(at(lines, 50, 450), (std::vector<std::string>{"1 " + prompt, "7 " + prompt, "1 any key to quit"}));

    // Each row: the echo of the typed angle, then the event row over it. Mid gear lies between
    // 0 and 25 for this design, so 25 runs forwards and 0 and -10 backwards.
    ASSERT_GT(w_mid, 0);
    ASSERT_LT(w_mid, 25);
    EXPECT_EQ(at(lines, 50, 335), (std::vector<std::string>{"1 2", "1 25", "1 " + event_row(25)}));
    EXPECT_EQ(at(lines, 50, 350), (std::vector<std::string>{"1 0", "1 " + event_row(0)}));
    EXPECT_EQ(at(lines, 50, 365), (std::vector<std::string>{"1 -", "1 -1", "1 -10", "1 " + event_row(-10)}));
    // The quit value is wiped from its row.
    EXPECT_EQ(at(lines, 50, 380), (std::vector<std::string>{"1 9", "1 99", "7 99"}));

    EXPECT_TRUE(matches_golden(screen.frame(), "oval_default_25_0_-10", fresh_workdir("oval_golden")));
}

// A design whose links from d and f cannot meet at dead centre stops in the dead-centre pair: its
// message is the only text drawn, before the mode question, and the key after it ends the program.
TEST_F(MainLoop, LinkageThatCannotCloseAtDeadCentreEndsBeforeTheModeQuestion)
{
    x->fg = 20;
    EXPECT_EXIT(
        {
            Headless screen("O");
            set_transcript(stderr);
            cleardevice();
            graphdefaults();
            core();
        },
        ::testing::ExitedWithCode(1), "^0 0 1 link  fg too short, any key to proceed\n$");
}

// RETURN alone adds no row, first or later: the field is asked again on the same row, so every
// row has an angle of its own (the screen once took 0 first and repeated the angle above after).
TEST_F(MainLoop, ReturnAloneAddsNoRow)
{
    Headless screen("O\r12\r\r99\rq");
    const std::vector<std::string> lines = run(screen);
    // The echo grows a character at a time: "1", "12", then the row.
    EXPECT_EQ(at(lines, 50, 335), (std::vector<std::string>{"1 1", "1 12", "1 " + event_row(12)}));
    // The 99 typed on the second row, erased as the loop ends; no third row.
    EXPECT_EQ(at(lines, 50, 350), (std::vector<std::string>{"1 9", "1 99", "7 99"}));
    EXPECT_TRUE(at(lines, 50, 365).empty());
}

TEST_F(MainLoop, SlideAngleEqualToMidGearRunsForwards)
{
    // Backwards, as below the mid gear of 3.1, slide angle 3 cuts off at 8.7 and 7.4 per cent.
    w_mid = 3;
    Headless screen("O3\r99\rq");
    const std::vector<std::string> lines = run(screen);
    EXPECT_EQ(at(lines, 50, 335).back(),
              "1          0.106    0.106      9.6    0.107    0.107      9.1    3.966");
}

// Only a value of exactly 99 is wiped from the row that ended the loop, however it was typed; any
// other value from 90 up stays.
struct QuitCase {
    const char* typed;
    std::vector<std::string> wiping;   // the texts drawn in light grey on the row
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class OvalQuitValue : public MainLoop, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(OvalQuitValue, EndsTheLoopAndIsWipedOnlyWhenItIs99)
{
    const std::string typed = GetParam().typed;
    Headless screen("O" + typed + "\rq");
    const std::vector<std::string> lines = run(screen);
    EXPECT_EQ(at(lines, 50, 450).back(), "1 any key to quit");
    bool blue = false;
    for (int y = 335; y < 343; ++y)
        for (int x = 50; x < 50 + 8 * 10; ++x)
            blue = blue || screen.pixel(x, y) == BLUE;
    EXPECT_EQ(blue, GetParam().wiping.empty());
    // The echo, one text per key, then the wiping texts; nothing was computed, so no event row.
    std::vector<std::string> expected;
    for (std::size_t length = 1; length <= typed.size(); ++length)
        expected.push_back("1 " + typed.substr(0, length));
    for (const std::string& text : GetParam().wiping)
        expected.push_back("7 " + text);
    EXPECT_EQ(at(lines, 50, 335), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, OvalQuitValue,
                         ::testing::Values(QuitCase{"99", {"99"}}, QuitCase{"99.0", {"99", "99.0"}},
                                           QuitCase{"099", {"99", "099"}}, QuitCase{"95", {}},
                                           QuitCase{"90", {}}, QuitCase{"99.5", {}},
                                           QuitCase{"1000", {}}));

TEST_F(MainLoop, FiveSlideAnglesEndTheOvalLoopAtOnce)
{
    Headless screen("O1\r2\r3\r4\r5\rq");
    const std::vector<std::string> lines = run(screen);
    for (int run = 1; run <= 5; ++run)
        EXPECT_EQ(at(lines, 50, 320 + 15 * run).back(), "1 " + event_row(run)) << run;
    EXPECT_TRUE(at(lines, 50, 410).empty());   // no sixth field
    EXPECT_EQ(at(lines, 50, 450), (std::vector<std::string>{"1 " + prompt, "7 " + prompt, "1 any key to quit"}));
}

TEST_F(MainLoop, MovingPictureStopsAtAKeyAndTheLastStopKeyDoesNotAnswerTheQuit)
{
    // With the key hold of 1000 ms a scripted key is seen after 50 frames of 20 ms. Each animation
    // is stopped by its own key; the fifth's does not end the quit wait, the final q does.
    std::string keys = "M";
    for (const char* angle : {"10", "-10", "-25", "0", "25"})
        keys += std::string(angle) + "\rs";
    Headless screen(keys + "q");
    const std::vector<std::string> lines = run(screen);

    const std::vector<std::string> stops = at(lines, 50, 465);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "1 any key to stop"), 5 * 50);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "7 any key to stop"), 5);
    // The typed value is wiped with its "%f" text.
    const std::vector<std::string> value = at(lines, 500, 450);
    EXPECT_NE(std::find(value.begin(), value.end(), "7 -25.000000"), value.end());
    EXPECT_EQ(at(lines, 50, 450).back(), "1 any key to quit");

    // Between frames and after the last one only the port face and the quit text are left.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(screen.pixel(x, y), LIGHTGRAY) << x << "," << y;
}

TEST_F(MainLoop, MovingPictureRunsOnPastAWholeRevolutionAndEndsAt99)
{
    // 400 frames: crank 0, 2, ..., 360, then 0 again. Values from 99 up end the loop.
    Headless screen("M10\rs99\rq", 400 * 20);
    const std::vector<std::string> lines = run(screen);
    const std::vector<std::string> stops = at(lines, 50, 465);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "1 any key to stop"), 400);
    EXPECT_EQ(at(lines, 50, 450).back(), "1 any key to quit");
}

// The crank of the moving picture turns forwards from mid gear up and backwards below it: after the
// 50 frames of one key hold the last solved position is crank 98 or -98, which the crank pin shows:
// 8 from the crank centre (43, 0), past the vertical through it, below the line of stroke forwards
// and above it backwards.
struct DirectionCase {
    const char* typed;
    double w_mid;
    double yb;   // crank pin height after the last frame
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << '"' << c.typed << "\" mid gear " << c.w_mid; }

class MovieDirection : public MainLoop, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(MovieDirection, CrankTurnsByTheSideOfMidGear)
{
    const DirectionCase& c = GetParam();
    w_mid = c.w_mid;
    Headless screen(std::string("M") + c.typed + "\rs99\rq");
    run(screen);
    EXPECT_NEAR(xb, 44.1134, 0.0001);
    EXPECT_NEAR(yb, c.yb, 0.0001);
}

INSTANTIATE_TEST_SUITE_P(SlideAngles, MovieDirection,
                         ::testing::Values(DirectionCase{"10", 3.1, -7.9221}, DirectionCase{"-10", 3.1, 7.9221},
                                           DirectionCase{"3", 3, -7.9221}, DirectionCase{"3", 3.1, 7.9221},
                                           // shown as mid gear 0.0, yet 0 is above it: forwards
                                           DirectionCase{"0", -0.04, -7.9221}));

// The moving picture wipes the typed value with its "%f" text, and the echo itself when that text
// does not cover it, so no stale pixels stay where the next value is typed.
class MovieEchoWipe : public MainLoop, public ::testing::WithParamInterface<const char*> {};

TEST_P(MovieEchoWipe, LeavesNoPartOfTheTypedValue)
{
    // A key hold of one frame: each animation shows a frame, then its stop key is seen.
    Headless screen(std::string("M") + GetParam() + "\rs99.0.0\rq", 20);
    run(screen);
    for (int y = 450; y < 458; ++y)
        for (int x = 500; x < 500 + 8 * 10; ++x)
            ASSERT_EQ(screen.pixel(x, y), LIGHTGRAY) << GetParam() << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Typed, MovieEchoWipe,
                         ::testing::Values("25", "-7.5", "007", "1.2.3", "-", "-.5", "00", "0000000.5"));

struct MidGearCase {
    double w_mid;
    const char* shown;
};

class MidGearLine : public MainLoop, public ::testing::WithParamInterface<MidGearCase> {};

TEST_P(MidGearLine, ShowsOneDecimalInFourCharacters)
{
    Headless screen("O99\rq");
    w_mid = GetParam().w_mid;
    const std::vector<std::string> lines = run(screen);
    EXPECT_EQ(at(lines, 50, 465).front(),
              std::string("1 slide angle measured from vertical, mid gear = ") + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Angles, MidGearLine,
                         ::testing::Values(MidGearCase{12.34, "12.3"}, MidGearCase{3.04, " 3.0"},
                                           MidGearCase{-4.56, "-4.6"}, MidGearCase{123.45, "123.5"},
                                           // rounding to zero, never "-0.0"
                                           MidGearCase{-0.04, " 0.0"}, MidGearCase{-0.0, " 0.0"},
                                           MidGearCase{-0.051, "-0.1"}));

}  // namespace
