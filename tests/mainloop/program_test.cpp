// The whole program, headless, on the default design as a user runs it: preface key, the key after
// the missing data file, N to "Any changes?", then the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "event_rows.h"
#include "platform/framebuffer.h"
#include "support/png_compare.h"
#include "support/program.h"

namespace {

const std::string to_main_loop = "  N";

bool reached_graphics(const ProgramRun& run) { return !run.transcript.empty(); }

std::vector<std::string> at(const std::vector<std::string>& lines, const std::string& place)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(place + " ", 0) == 0)
            found.push_back(line.substr(place.size() + 1));
    return found;
}


TEST(WholeProgram, ComparesThreeSlideAnglesOnOneOvalDiagram)
{
    const ProgramRun run = run_program(to_main_loop + "O25\r0\r-10\r99\rq", fresh_workdir("program_oval"));
    ASSERT_TRUE(reached_graphics(run)) << "no text drawn on the graphics screen; " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string>& lines = run.transcript;
    const auto mode = std::find(lines.begin(), lines.end(), "0 200 1 oval diagrams (O) or moving picture (M)");
    ASSERT_NE(mode, lines.end());
    // From the mode question on, the screen belongs to the main loop.
    const std::vector<std::string> loop(mode, lines.end());
    EXPECT_EQ(at(loop, "50 300").size(), 1u);
    EXPECT_EQ(at(loop, "50 315").size(), 1u);
    // The rows of the three slide angles, each turned the way mid gear decides.
    const std::pair<const char*, double> rows[] = {{"50 335", 25}, {"50 350", 0}, {"50 365", -10}};
    for (const auto& [row, w] : rows) {
        const std::vector<std::string> texts = at(loop, row);
        ASSERT_FALSE(texts.empty()) << row;
        EXPECT_EQ(texts.back(), "1 " + event_row(w)) << row;
    }
    EXPECT_EQ(loop.back(), "50 450 1 any key to quit");
}

TEST(WholeProgram, ScreenOfTheTypicalComparisonIsTheGolden)
{
    // The script ends while "any key to quit" waits, so the screenshot shows the finished screen.
    const std::string workdir = fresh_workdir("program_oval_golden");
    const ProgramRun run = run_program(to_main_loop + "O25\r0\r-10\r99\r", workdir);
    ASSERT_TRUE(reached_graphics(run)) << "no text drawn on the graphics screen; " << run.err;
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("input ended while waiting for a key"), std::string::npos);
    auto shown = std::make_unique<Framebuffer>();
    std::string error;
    ASSERT_TRUE(read_png(run.screenshot.c_str(), *shown, error)) << error;
    EXPECT_TRUE(matches_golden(*shown, "oval_default_25_0_-10", workdir));
}

// The two small faults of the classic screen, as a new user met them: an empty RETURN at the slide
// angle adds no row that repeats the one above, and ovals travelling beyond the diagram stop short
// of the table's heading. Each screen is a golden, looked at.
TEST(WholeProgram, AnEmptyReturnAndOvalsBeyondTheDiagramLeaveTheTableClean)
{
    const struct {
        const char* golden;
        std::string keys;
        std::vector<std::string> args;
    } cases[] = {
        {"oval_empty_return", "  NO15\r\r99\r ", {}},
        {"oval_example3_30_-30", " 3\rLNO30\r-30\r99\r ", {"--file", ZOVK_EXAMPLE_DESIGNS}},
    };
    for (const auto& c : cases) {
        const std::string workdir = fresh_workdir(c.golden);
        const ProgramRun run = run_program(c.keys, workdir, c.args);
        ASSERT_TRUE(reached_graphics(run)) << c.golden << ": " << run.err;
        EXPECT_EQ(run.status, 0) << c.golden << ": " << run.err;
        auto shown = std::make_unique<Framebuffer>();
        std::string error;
        ASSERT_TRUE(read_png(run.screenshot.c_str(), *shown, error)) << error;
        EXPECT_TRUE(matches_golden(*shown, c.golden, workdir)) << c.golden;
        // Nothing but the heading's own text below the diagram's band, from row 296 to the heading.
        for (int y = 296; y < 300; ++y)
            for (int x = 0; x < 640; ++x)
                EXPECT_EQ(shown->at(x, y), 7) << c.golden << " at " << x << ", " << y;
    }
}

// With a crank of 2 the front valve stays 0.137 short of opening at slide angle 10: its cut-off
// column shows the mark for an event not found instead of a figure extrapolated through the peak
// (-343.3 %); the other columns are the figures of the event search.
TEST(WholeProgram, APortThatNeverOpensShowsNoCutOff)
{
    const std::string dir = fresh_workdir("program_shut_port");
    std::ofstream(dir + "/zovkdat") << "Crank_2\n-1\n2.000000\n43.000000\n21.937500\n5.500000\n0.500000\n"
                                       "0.875000\n12.000000\n40.000000\n12.687500\n3.750000\n16.437500\n"
                                       "1.812500\n0.000000\n40.000000\n21.250000\n";
    const ProgramRun run = run_program("k1\nLNO10\r99\rq", dir);
    ASSERT_TRUE(reached_graphics(run)) << "no text drawn on the graphics screen; " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> row = at(run.transcript, "50 335");
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.back(), "1         -0.283   -0.137      ---    0.359    0.387     41.4    2.191");
}

TEST(WholeProgram, MovingPictureRunsARevolutionPerKeyHoldAndQuits)
{
    // A key hold of 181 frames of 20 ms: the stop key is seen after exactly one revolution.
    const ProgramRun run = run_program(to_main_loop + "M10\rs99\rq", fresh_workdir("program_movie"),
                                       {"--key-hold", "3620"});
    ASSERT_TRUE(reached_graphics(run)) << "no text drawn on the graphics screen; " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> stops = at(run.transcript, "50 465");
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "1 any key to stop"), 181);
    EXPECT_EQ(run.transcript.back(), "50 450 1 any key to quit");
}

}  // namespace
