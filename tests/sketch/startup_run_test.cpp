// A whole headless run up to the design dialogue: the text phase ends, graphics start without a
// word on the console, and the sketch is on the screen above the dialogue area.
#include "platform/framebuffer.h"
#include "sketch_texts.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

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

    const std::vector<std::string> sketch = sketch_transcript();
    ASSERT_GE(run.transcript.size(), sketch.size());
    const std::vector<std::string> first(run.transcript.begin(),
                                         run.transcript.begin() + static_cast<long>(sketch.size()));
    EXPECT_EQ(first, sketch);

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
