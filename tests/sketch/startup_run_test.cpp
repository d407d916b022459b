// A whole headless run up to the design dialogue: the text phase ends, graphics start without a
// word on the console, and the sketch is on the screen above the dialogue area.
#include "platform/framebuffer.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> sketch_transcript = {
    "535 150 1 a", "470 150 1 f", "435 150 1 b",   "50 150 1 c",  "250 150 1 d",
    "270 200 1 g", "335 70 1 h/j", "350 30 1 m",   "295 10 1 n",  "130 33 1 p",
    "535 43 1 q",  "535 70 1 t",   "50 230 1 RETURN to accept", "50 250 1 else enter new value",
};

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Keys: one for the preface, one after the notice that the default design is used (no data file
// in the work directory); the run then stops at the design dialogue's first question.
TEST(StartupRun, SketchFollowsTheTextPhaseSilently)
{
    const std::string workdir = fresh_workdir("startup_sketch");
    const ProgramRun run = run_program("xx", workdir);

    EXPECT_EQ(run.status, 3) << run.err;
    // The last words on the console are the text phase's; a line end may close them on the way out.
    std::string out = run.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_TRUE(ends_with(out, "default values will be used\nany key to continue")) << run.out;

    ASSERT_GE(run.transcript.size(), sketch_transcript.size());
    const std::vector<std::string> first(run.transcript.begin(),
                                         run.transcript.begin() + static_cast<long>(sketch_transcript.size()));
    EXPECT_EQ(first, sketch_transcript);

    // Above the dialogue area the screen is the sketch exactly.
    auto shot = std::make_unique<Framebuffer>();
    auto golden = std::make_unique<Framebuffer>();
    std::string error;
    ASSERT_TRUE(read_png(run.screenshot.c_str(), *shot, error)) << error;
    ASSERT_TRUE(read_png((std::string(ZOVK_GOLDEN_DIR) + "/sketch.png").c_str(), *golden, error)) << error;
    int differing = 0;
    for (int y = 0; y < 325; ++y)
        for (int x = 0; x < Framebuffer::width; ++x) differing += shot->at(x, y) != golden->at(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
