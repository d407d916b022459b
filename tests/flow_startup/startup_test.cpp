// The start of the program: the preface on the text console, the current design filled with the
// default design, the command line of headless runs, and the ways out (end of the key script, a
// signal) with their exit status and screenshot.
#include "flow/startup.h"
#include "flow/shared_values.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/headless.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const preface_text =
    "Outside Joy valve gear\n"
    "programmed for Amiga\n"
    "translated and rewritten for PC october '96\n\n"
    "doesn't cope with piston valves\n\n"
    "any key to continue";

}  // namespace

// The preface is the first thing on the console; its key hands on to the choice of design, whose
// words follow it on a line of their own (without a data file: the defaults are announced, and that
// message waits for a key too). The preface takes one code: of an extended key, the scan code is
// left for the next wait, so it answers the announcement and graphics start.
TEST(Preface, ComesFirstAndAnySingleKeyLeavesIt)
{
    const std::string then_defaults = std::string(preface_text) +
                                      "\ncannot open file zovkdat\n"
                                      "default values will be used\n"
                                      "any key to continue";
    const struct {
        std::string keys;
        bool reaches_graphics;
    } cases[] = {
        {"q", false},  {"\n", false}, {"\r", false}, {" ", false}, {"\x1b", false},
        {std::string("\0;", 2), true}, {std::string("\0H", 2), true},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_program(c.keys, fresh_workdir("preface-key"));
        const int first = static_cast<unsigned char>(c.keys[0]);
        EXPECT_EQ(run.status, 3) << "key " << first;
        EXPECT_EQ(run.out.rfind(then_defaults, 0), 0U) << "key " << first << ": " << run.out;
        EXPECT_EQ(run.out.find('\033'), std::string::npos) << "no escape codes when the output is no terminal";
        EXPECT_EQ(!run.transcript.empty(), c.reaches_graphics) << "key " << first;
        EXPECT_TRUE(std::filesystem::exists(run.screenshot));
    }
}

TEST(Preface, ShownInProcessAndTakesOneKey)
{
    Headless keys("kz", 1000, false);
    preface();
    EXPECT_EQ(keys.console_output(), preface_text);
    EXPECT_EQ(getch(), 'z') << "exactly one key was taken";
}

TEST(Preface, F12AtThePrefaceIsTakenForAScreenshotAndItWaitsOn)
{
    const std::string dir = fresh_workdir("preface-f12");
    const ProgramRun run = run_program(std::string("\0\x86", 2), dir);
    EXPECT_EQ(run.status, 3) << "the preface still waits for its key";
    EXPECT_EQ(run.out, preface_text);
    EXPECT_TRUE(std::filesystem::exists(dir + "/zovkshot-001.png"));
}

TEST(EndOfInput, WhileWaitingEndsWithStatus3TheMessageAndTheScreenshot)
{
    const std::string dir = fresh_workdir("end-of-input");
    const ProgramRun run = run_program("", dir);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, preface_text);
    EXPECT_EQ(run.err, "input ended while waiting for a key\n");
    Framebuffer shot;
    std::string error;
    EXPECT_TRUE(read_png(run.screenshot.c_str(), shot, error)) << error;
}

// Run dry on the graphics screen (after the preface and the announcement of the default design):
// the screenshot holds the screen as it was at that moment, down to the question the design
// dialogue was waiting at, the last text drawn.
TEST(EndOfInput, OnTheGraphicsScreenKeepsTheScreenInTheScreenshot)
{
    const ProgramRun run = run_program("q\n", fresh_workdir("end-of-input-graphics"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "input ended while waiting for a key\n");
    ASSERT_FALSE(run.transcript.empty());
    EXPECT_EQ(run.transcript.back(), "50 445 1 Any changes?");
    auto shot = std::make_unique<Framebuffer>();
    std::string error;
    ASSERT_TRUE(read_png(run.screenshot.c_str(), *shot, error)) << error;
    EXPECT_EQ(shot->at(0, 0), LIGHTGRAY) << "the sketch's background";

    // The question's glyph pixels, drawn alone on a black screen, are blue in the screenshot.
    Headless alone;
    setcolor(BLUE);
    outtextxy(50, 445, "Any changes?");
    int glyph_pixels = 0;
    for (int y = 445; y < 453; ++y)
        for (int x = 50; x < 50 + 12 * 8; ++x)
            if (screen().at(x, y) != 0) {
                ++glyph_pixels;
                EXPECT_EQ(shot->at(x, y), BLUE) << "(" << x << ", " << y << ")";
            }
    EXPECT_GT(glyph_pixels, 0);
}

TEST(CommandLine, BadOptionsGetAOneLineUsageAndStatus2)
{
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"extra"},
        {"--headless", "--key-hold"},
        {"--headless", "--key-hold", "abc"},
        {"--headless", "--key-hold", "-5"},
        {"--headless", "--key-hold", "10ms"},
        {"--headless", "--key-hold", "99999999999999999999"},
        {"--key-hold", "100"},   // the hold belongs to headless runs only
        {"--headless", "--screenshot"},
        {"--headless", "--screenshot", ""},
        {"--headless", "--transcript"},
    };
    for (const auto& args : cases) {
        const ProgramRun run = run_command(args, "q", fresh_workdir("bad-option"));
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        ASSERT_FALSE(run.err.empty()) << shown;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find("usage: zovkcal"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, HelpAndVersion)
{
    const ProgramRun help = run_command({"--help"}, "", fresh_workdir("help"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: zovkcal", 0), 0U) << help.out;
    for (const char* option : {"--headless", "--screenshot", "--transcript", "--key-hold", "--version",
                               "4 the transcript, the screenshot\nor standard output"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const ProgramRun version = run_command({"--version"}, "", fresh_workdir("version"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zovkcal ") + ZOVK_VERSION + "\n");
}

// The slide-angle field throws away keys typed before it is ready. Under the usual hold a script's
// keys are not seen as typed ahead, so 25 and 99 are entered and the run ends; no hold would let
// the field throw them all away, so a hold of 0 is refused in one line before the run.
TEST(CommandLine, KeyHoldDecidesWhetherAFieldSeesTheScriptAsTypedAhead)
{
    const struct {
        std::vector<std::string> args;
        int status;
        bool angle_entered;
    } cases[] = {
        {{}, 0, true},
        {{"--key-hold", "1000"}, 0, true},
        {{"--key-hold", "0"}, 2, false},
    };
    for (const auto& c : cases) {
        const std::string shown = c.args.empty() ? "the usual hold" : c.args[1];
        const ProgramRun run = run_program("q\nNO25\r99\rq", fresh_workdir("key-hold"), c.args);
        EXPECT_EQ(run.status, c.status) << shown << ": " << run.err;
        const bool entered = std::find(run.transcript.begin(), run.transcript.end(), "50 335 1 25") != run.transcript.end();
        EXPECT_EQ(entered, c.angle_entered) << shown;
    }
    const ProgramRun zero = run_command({"--headless", "--key-hold", "0"}, "q", fresh_workdir("key-hold-0"));
    EXPECT_EQ(zero.status, 2);
    EXPECT_EQ(zero.out, "");
    EXPECT_EQ(zero.err.rfind("zovkcal: --key-hold must be at least 1 millisecond: with 0 every key counts as typed "
                             "ahead and the first field throws the rest of the keys away; usage: ",
                             0),
              0u)
        << zero.err;
    EXPECT_EQ(std::count(zero.err.begin(), zero.err.end(), '\n'), 1);
}

// Files named on the command line that cannot be written are reported before the run starts.
TEST(CommandLine, UnwritableOutputFilesAreReportedAtOnce)
{
    const struct {
        const char* option;
        const char* path;
    } cases[] = {
        {"--transcript", "no/such/dir/t.txt"},
        {"--screenshot", "no/such/dir/s.png"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_command({"--headless", c.option, c.path}, "q", fresh_workdir("bad-output"));
        EXPECT_EQ(run.status, 2) << c.option;
        EXPECT_NE(run.err.find(c.path), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.option << ": the run went ahead";
    }
}

// A run stopped by a signal while it waits for a key still leaves its screenshot behind.
TEST(Signals, TerminatedWhileWaitingStillWritesTheScreenshot)
{
    const std::string dir = fresh_workdir("signal");
    const std::string shot = dir + "/screen.png";
    const std::string out = dir + "/stdout.txt";
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(keys[1]);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(keys[0], 0);
        ::dup2(fd, 1);
        ::execl(ZOVKCAL_PATH, ZOVKCAL_PATH, "--headless", "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(keys[0]);
    // The preface is on the screen once its last words are out: the program waits for its key.
    for (int i = 0; i < 1000 && read_text_file(out).find("any key to continue") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(keys[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(CurrentDesign, IsCreatedOnceInStaticStorage)
{
    locodata* first = create_current_design();
    EXPECT_EQ(first, x);
    EXPECT_EQ(create_current_design(), first);
}
