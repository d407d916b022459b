// What the program writes besides the screen: a console nobody reads any more, a standard output
// that is closed, a transcript or a screenshot that cannot be written. None may cost the user's
// designs or pass for a good run.
#include "datafile/record_text.h"
#include "platform/framebuffer.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keys that delete the second of three designs and load the last, then meet "Any changes?" with
// nothing more to type: the run ends there with status 3.
const char* const delete_second_then_load = "k2\nD2\nL";

std::string three_designs() { return record("One", 1) + record("Two", 2) + record("Three", 3); }
std::string after_the_deletion() { return record("One", 1) + record("Three", 3); }

// Every line is "X Y C TEXT": three whole numbers, then the text.
bool is_transcript(const std::string& text)
{
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::istringstream fields(line);
        long x = 0, y = 0, colour = 0;
        if (!(fields >> x >> y >> colour) || fields.get() != ' ')
            return false;
    }
    return count > 0 && text.back() == '\n';
}

void expect_whole_png(const std::string& path)
{
    Framebuffer frame;
    std::string error;
    EXPECT_TRUE(read_png(path.c_str(), frame, error)) << error;
}

// With standard output into a pipe whose reader has gone, every console write fails; the run goes
// on as if there were no console, and the deletion and the screenshot are done. What the console
// lost makes it a failed run, status 4, with the reason.
TEST(StandardStreams, AConsoleWhoseReaderHasGoneIsLikeNoConsoleAndEndsWithStatus4)
{
    const std::string dir = fresh_workdir("broken-pipe");
    fs::create_directory(dir + "/data");
    std::ofstream(dir + "/data/zovkdat", std::ios::binary) << three_designs();
    RunningProgram run({"--headless", "--screenshot", "shot.png"}, delete_second_then_load, dir + "/data", dir,
                       StandardOutput::broken_pipe);
    EXPECT_EQ(run.wait(60), 4) << run.err();
    EXPECT_EQ(run.err(), "input ended while waiting for a key\nzovkcal: standard output: Broken pipe\n");
    EXPECT_EQ(read_text_file(dir + "/data/zovkdat"), after_the_deletion());
    expect_whole_png(dir + "/data/shot.png");
}

// With standard output closed, the first file the program opens would take descriptor 1 and the
// console's words would land in it. The words are lost: status 4, with the reason.
TEST(StandardStreams, AClosedStandardOutputTakesNoFileOfTheProgram)
{
    const std::string dir = fresh_workdir("closed-stdout");
    fs::create_directory(dir + "/data");
    std::ofstream(dir + "/data/zovkdat", std::ios::binary) << three_designs();
    RunningProgram run({"--headless", "--transcript", "transcript.txt", "--screenshot", "shot.png"},
                       delete_second_then_load, dir + "/data", dir, StandardOutput::closed);
    EXPECT_EQ(run.wait(60), 4) << run.err();
    EXPECT_EQ(run.err(), "input ended while waiting for a key\nzovkcal: standard output: Bad file descriptor\n");
    EXPECT_EQ(read_text_file(dir + "/data/zovkdat"), after_the_deletion());
    const std::string transcript = read_text_file(dir + "/data/transcript.txt");
    EXPECT_TRUE(is_transcript(transcript)) << transcript;
    EXPECT_NE(transcript.find(" Three\n"), std::string::npos) << transcript;
    expect_whole_png(dir + "/data/shot.png");
}

// A transcript or a screenshot that cannot be written makes the run a failed one, status 4, also
// where it would have ended well, with one line on standard error.
TEST(Outputs, ATranscriptOrScreenshotThatCannotBeWrittenEndsWithStatus4)
{
    const struct {
        const char* option;
        const char* message;
    } cases[] = {
        {"--transcript", "zovkcal: transcript not written: /dev/full: No space left on device\n"},
        {"--screenshot", "zovkcal: screenshot not written: /dev/full: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // Without the failing file this script ends with status 0.
        const ProgramRun run = run_command({"--headless", c.option, "/dev/full"}, "q\nNO25\r99\rq", fresh_workdir("full"));
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, c.message);
    }
}

// A transcript or a screenshot named like the designs file, by its name, through a link or as the
// file given to --file, would be opened or written over before the designs are read: it is refused
// with status 2 and the designs file is left as it was. The screenshot goes through a new file and
// a rename, so one that is written replaces the old one whole and leaves nothing beside it.
TEST(Outputs, ATranscriptOrScreenshotThatIsTheDesignsFileIsRefused)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--transcript", "zovkdat"}, "zovkcal: --transcript zovkdat is the designs file zovkdat; name another file\n"},
        {{"--headless", "--screenshot", "ZOVKDAT"}, "zovkcal: --screenshot ZOVKDAT is the designs file zovkdat; name another file\n"},
        {{"--headless", "--screenshot", "link"}, "zovkcal: --screenshot link is the designs file zovkdat; name another file\n"},
        {{"--headless", "--file", "designs", "--transcript", "./designs"},
         "zovkcal: --transcript ./designs is the designs file designs; name another file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const std::string dir = fresh_workdir("same");
        fs::create_directory(dir + "/data");
        std::ofstream(dir + "/data/zovkdat", std::ios::binary) << three_designs();
        std::ofstream(dir + "/data/designs", std::ios::binary) << three_designs();
        fs::create_symlink("zovkdat", dir + "/data/link");
        // A file system whose names are case-blind makes ZOVKDAT the designs file too.
        fs::create_hard_link(dir + "/data/zovkdat", dir + "/data/ZOVKDAT");
        RunningProgram run(c.args, "k1\nL", dir + "/data", dir);
        EXPECT_EQ(run.wait(60), 2);
        EXPECT_EQ(run.err(), c.says);
        EXPECT_EQ(read_text_file(dir + "/data/zovkdat"), three_designs());
        EXPECT_EQ(read_text_file(dir + "/data/designs"), three_designs());
    }

    const std::string dir = fresh_workdir("screenshot-replaced");
    std::ofstream(dir + "/shot.png") << "an older screenshot";
    RunningProgram run({"--headless", "--screenshot", "shot.png"}, "k", dir, dir + "/out");
    EXPECT_EQ(run.wait(60), 3);
    expect_whole_png(dir + "/shot.png");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "shot.png and out only";
}

// A screenshot that does not fit (here a file size limit of 2 KB, as a full disk would do) is never
// left cut short: the older screenshot stays as it was, nothing is left beside it, and the run ends
// with status 4.
TEST(Outputs, AScreenshotThatDoesNotFitLeavesTheOlderOneWhole)
{
    const std::string dir = fresh_workdir("screenshot-too-big");
    std::ofstream(dir + "/shot.png") << "an older screenshot";
    // The limit and the ignored SIGXFSZ (a write past the limit fails instead of ending the
    // program) are the started program's; the test's own are put back at once.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small{2048, saved.rlim_max};
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunningProgram run({"--headless", "--screenshot", "shot.png"}, "kk", dir, dir + "/out");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(run.wait(60), 4);
    EXPECT_EQ(run.err(), "input ended while waiting for a key\nzovkcal: screenshot not written: shot.png: File too large\n");
    EXPECT_EQ(read_text_file(dir + "/shot.png"), "an older screenshot");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "shot.png and out only";
}

}  // namespace
