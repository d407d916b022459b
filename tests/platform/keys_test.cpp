// Keys of a headless run: bytes of the script in, DOS key codes out (line feed as RETURN, an
// extended key as 0 and its scan code, F12 taken for a screenshot), the key hold of kbhit that
// makes a script behave like a person typing, line input sharing the stream with getch, and the
// end of the script while the program waits.
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "support/headless.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using Codes = std::vector<int>;

// Asks for exactly `count` codes. getch ends the whole program with status 3 when the script runs
// dry, so a decoder that yields too few codes stops the run instead of returning a short list.
Codes read_codes(std::size_t count)
{
    Codes codes;
    for (std::size_t i = 0; i < count; ++i)
        codes.push_back(getch());
    return codes;
}

// Runs `body` with the working directory set to `dir`.
template <class Body>
void in_directory(const std::string& dir, Body body)
{
    // F12 writes its picture under a relative name, so the directory has to be changed for that
    // picture to land in the test's own folder.
    const auto kept = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    body();
    std::filesystem::current_path(kept);
}

const struct KeyCase {
    const char* name;
    // A std::string, because extended keys contain 0 bytes. Those cases pass their length
    // explicitly, as construction from a bare literal would stop at the first 0.
    std::string bytes;
    Codes codes;
} key_cases[] = {
    {"printable", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
    {"line feed is RETURN", "\n", {13}},
    {"carriage return is RETURN", "\r", {13}},
    {"escape and backspace", "\x1b\x08", {27, 8}},
    {"cursor keys", std::string("\0H\0P\0K\0M", 8), {0, 72, 0, 80, 0, 75, 0, 77}},
    {"editing keys", std::string("\0G\0O\0I\0Q\0R\0S", 12), {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
    {"function keys", std::string("\0;\0D\0\x85", 6), {0, 59, 0, 68, 0, 133}},
    {"the byte after a 0 is a scan code, never RETURN", std::string("\0\n\n", 3), {0, 10, 13}},
    {"F12 is taken for a screenshot", std::string("x\0\x86y", 4), {'x', 'y'}},
};

}  // namespace

TEST(Keys, DecodedFromTheScript)
{
    for (const auto& c : key_cases) {
        const std::string dir = fresh_workdir("keys-script");
        Headless keys(c.bytes);
        in_directory(dir, [&] { EXPECT_EQ(read_codes(c.codes.size()), c.codes) << c.name; });
        // Comparing the codes alone would miss surplus input; this shows that the expected codes
        // used up the script.
        EXPECT_FALSE(keys.keys_left()) << c.name;
    }
}

TEST(Keys, DecodedFromAPipe)
{
    for (const auto& c : key_cases) {
        const std::string dir = fresh_workdir("keys-pipe");
        // Supplies only the screen; the keys come from the pipe installed below.
        Headless screen_in_memory;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The whole script is written before anyone reads. With at most 12 bytes per case it fits
        // in the pipe, so the write cannot block.
        ASSERT_EQ(::write(fds[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        ::close(fds[1]);
        // The write end is closed by now, so reading past the script meets end of file rather than
        // waiting. The FILE takes over fds[0], and the fclose below closes both.
        std::FILE* pipe_in = ::fdopen(fds[0], "rb");
        ASSERT_NE(pipe_in, nullptr);
        // Host and console are both moved to the pipe, since getch and line input have to draw on
        // the same stream.
        install_host(make_headless_host(pipe_in, 1000));
        set_console_streams(pipe_in, console_out());
        in_directory(dir, [&] { EXPECT_EQ(read_codes(c.codes.size()), c.codes) << c.name; });
        // Put back before the fclose, so that neither host nor console is left holding a closed
        // stream.
        install_host(make_headless_host(stdin, 1000));
        set_console_streams(stdin, stdout);
        std::fclose(pipe_in);
    }
}

TEST(Keys, F12SavesTheScreenAsTheNextFreeNumberedPicture)
{
    const std::string dir = fresh_workdir("keys-f12");
    // Two F12 keys, q, a third F12, z. With a hold of 0, kbhit may look at the script at once.
    Headless keys(std::string("\0\x86\0\x86q\0\x86z", 8), 0);
    setcolor(4);
    line(0, 0, 639, 479);
    in_directory(dir, [&] {
        { std::FILE* taken = std::fopen("zovkshot-002.png", "w"); std::fclose(taken); }
        // One getch passes over both F12 pairs to reach q: the first picture gets 001, the second
        // skips the existing 002 and becomes 003.
        EXPECT_EQ(getch(), 'q');
        EXPECT_TRUE(std::filesystem::exists("zovkshot-001.png"));
        EXPECT_TRUE(std::filesystem::exists("zovkshot-003.png"));
        // The third F12 stands behind q and must not have been read ahead.
        EXPECT_FALSE(std::filesystem::exists("zovkshot-004.png"));
        EXPECT_NE(kbhit(), 0) << "F12 seen by kbhit is taken there, the key after it waits";
        EXPECT_TRUE(std::filesystem::exists("zovkshot-004.png"));
        EXPECT_EQ(getch(), 'z');
    });
    Framebuffer saved;
    std::string error;
    ASSERT_TRUE(read_png((dir + "/zovkshot-001.png").c_str(), saved, error)) << error;
    EXPECT_EQ(saved.at(0, 0), 4);
    EXPECT_EQ(saved.at(639, 479), 4);
    // This corner is off the diagonal and keeps the background.
    EXPECT_EQ(saved.at(639, 0), 0);
}

TEST(Keys, KbhitReportsAKeyOnlyAfterTheHoldAndDoesNotTakeIt)
{
    Headless keys("ab", 100);
    EXPECT_EQ(kbhit(), 0);
    delay(60);
    EXPECT_EQ(kbhit(), 0);
    // 60 + 40 reaches the hold of 100 exactly, and that is already enough.
    delay(40);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 0) << "the hold starts again after a key is taken";
    delay(100);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'b');
}

TEST(Keys, ThrowingAwayTypedAheadKeysDoesNotEatTheScript)
{
    Headless keys("5\n");
    // The hold has not passed, so the loop ends at its first test. If kbhit answered at once, the
    // loop would swallow the 5 and the RETURN.
    while (kbhit())
        getch();
    EXPECT_EQ(getch(), '5');
    EXPECT_EQ(getch(), 13);
}

TEST(Keys, AScriptedKeyStopsA20MillisecondAnimationAfter50Frames)
{
    const struct {
        // The frame count is the hold divided by 20, rounded up: at 30 the key is still held back
        // after 20 and is there after 40, giving 2 frames.
        unsigned hold;
        int frames;
    } cases[] = {{1000, 50}, {100, 5}, {0, 0}, {30, 2}};
    for (const auto& c : cases) {
        Headless keys("k", c.hold);
        int frames = 0;
        while (!kbhit()) {
            delay(20);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "hold " << c.hold;
        EXPECT_EQ(getch(), 'k');
    }
}

TEST(Keys, LineInputAndKeysShareOneStream)
{
    Headless keys(std::string("y12\n\0Hab\rc", 10));
    EXPECT_EQ(getch(), 'y');
    char line[16];
    ASSERT_NE(con_fgets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "12\n");
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 72);
    ASSERT_NE(con_fgets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "ab\n") << "a carriage return ends the line too";
    EXPECT_EQ(getch(), 'c');
    // At the end of the script, line input reports EOF or null, while getch would end the program.
    EXPECT_EQ(con_getchar(), EOF);
    EXPECT_EQ(con_fgets(line, sizeof line), nullptr);
}

TEST(Keys, LineInputTakesAKeyThatKbhitLookedAt)
{
    Headless keys("7\n", 0);
    // kbhit has to read the 7 to know that it is there; the line read must still begin with it.
    ASSERT_NE(kbhit(), 0);
    char line[8];
    ASSERT_NE(con_fgets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "7\n");
}

TEST(Keys, LongLinesAreSplitAtTheBufferSizeAndScanfReadsOn)
{
    Headless keys("abcdefgh 42\n");
    // Room for three characters and the terminator, so the first read stops after abc and leaves
    // the rest in the stream.
    char line[4];
    ASSERT_NE(con_fgets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "abc");
    char word[5];
    int number = 0;
    EXPECT_EQ(con_scanf("%4s", word), 1);
    EXPECT_STREQ(word, "defg");
    EXPECT_EQ(con_getchar(), 'h');
    // %d skips the blank before 42 and leaves the line feed for the next read.
    EXPECT_EQ(con_scanf("%d", &number), 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(con_getchar(), '\n');
}

using KeysDeathTest = ::testing::Test;

TEST(KeysDeathTest, ScriptRunningDryWhileWaitingEndsWithStatus3)
{
    // The statement runs in a child process, so the exit does not end the test program. The
    // anchored pattern allows nothing but this message on stderr.
    EXPECT_EXIT(
        {
            Headless keys("a");
            getch();
            getch();
        },
        ::testing::ExitedWithCode(3), "^input ended while waiting for a key\n$");
    // Once the hold of 100 has passed, kbhit itself must notice the empty script; otherwise this
    // loop would never finish.
    EXPECT_EXIT(
        {
            Headless keys("", 100);
            while (!kbhit())
                delay(20);
        },
        ::testing::ExitedWithCode(3), "input ended while waiting for a key");
}

TEST(KeysDeathTest, ExitScreenshotIsWrittenWhenTheScriptRunsDry)
{
    const std::string dir = fresh_workdir("keys-dry");
    const std::string shot = dir + "/dry.png";
    EXPECT_EXIT(
        {
            Headless keys("");
            set_exit_screenshot(shot.c_str());
            setcolor(2);
            line(10, 10, 20, 10);
            getch();
        },
        ::testing::ExitedWithCode(3), "input ended");
    // The child's memory is gone, so its picture can be checked only through the file it left.
    Framebuffer saved;
    std::string error;
    ASSERT_TRUE(read_png(shot.c_str(), saved, error)) << error;
    EXPECT_EQ(saved.at(15, 10), 2);
}

TEST(Keys, KbhitBeforeTheHoldDoesNotNoticeTheEnd)
{
    Headless keys("", 1000);
    // One short of the hold: kbhit answers 0 here instead of ending the program.
    delay(999);
    EXPECT_EQ(kbhit(), 0);
}
