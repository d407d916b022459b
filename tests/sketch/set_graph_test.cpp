// Entering graphics: silent when the screen can be had; the program's message, one key and exit
// status 1 when it cannot.
#include "flow/sketch.h"
#include "input/utlib.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "sketch_texts.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(SetGraph, EntersGraphicsWithoutAWord)
{
    Headless headless({}, 1000, false);
    ASSERT_FALSE(graphics_running());
    EXPECT_EQ(set_graph(), 1);
    EXPECT_TRUE(graphics_running());
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    picture();
    EXPECT_EQ(headless.console_output(), "");
    EXPECT_EQ(headless.transcript(), sketch_transcript()) << "the sketch draws on the screen entered";
}

// A machine whose screen cannot be opened; its keys are the given bytes.
class NoScreenHost final : public Host {
public:
    explicit NoScreenHost(std::string keys) : keys_(std::move(keys)) {}
    int open_graphics(std::string& reason) override
    {
        reason = "no display to open";
        return grNotDetected;
    }
    void close_graphics() override {}
    void present() override {}
    int read_key() override { return next_ < keys_.size() ? static_cast<unsigned char>(keys_[next_++]) : -1; }
    bool key_waiting() override { return false; }
    void delay(unsigned) override {}
    void shutdown() override {}

private:
    std::string keys_;
    std::size_t next_ = 0;
};

// The console writes to standard error inside the death test, where the message can be matched.
void set_graph_without_a_screen(const std::string& keys)
{
    Headless headless({}, 1000, false);
    install_host(std::make_unique<NoScreenHost>(keys));
    set_console_streams(stdin, stderr);
    set_graph();
}

TEST(SetGraphDeathTest, NoScreenGivesTheReasonAndEndsAfterAKey)
{
    EXPECT_EXIT(set_graph_without_a_screen("x"), ::testing::ExitedWithCode(1),
                "^Graphics error: no display to open\nPress any key$");
}

TEST(SetGraphDeathTest, NoScreenWaitsForTheKey)
{
    EXPECT_EXIT(set_graph_without_a_screen(""), ::testing::ExitedWithCode(3),
                "Press any key.*input ended while waiting for a key");
}

}  // namespace
