// The text phase's key reader on a real terminal (a pseudo-terminal put in place of standard input)
// and on a pipe: the terminal is in single-key mode only while a key is read, escape sequences are
// joined across a short pause, a lone ESC is ESCAPE, and nothing is lost between line input and keys.
#include "platform/window/terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Standard input replaced by the far end of a pseudo-terminal for the life of the object; the test
// types into `keyboard`.
class TerminalInput {
public:
    TerminalInput()
    {
        keyboard = posix_openpt(O_RDWR | O_NOCTTY);
        if (keyboard < 0 || grantpt(keyboard) != 0 || unlockpt(keyboard) != 0) return;
        const int terminal = open(ptsname(keyboard), O_RDWR | O_NOCTTY);
        if (terminal < 0) return;
        saved_stdin_ = dup(0);
        dup2(terminal, 0);
        close(terminal);
        ready = true;
        alarm(10);   // a key the reader never gets fails the test instead of hanging it
    }
    ~TerminalInput()
    {
        alarm(0);
        if (saved_stdin_ >= 0) {
            dup2(saved_stdin_, 0);
            close(saved_stdin_);
        }
        if (keyboard >= 0) close(keyboard);
    }
    void type(const std::string& bytes) const
    {
        ASSERT_EQ(write(keyboard, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Types `bytes` as a person does: once the reader waits for a key with the terminal in single-key
    // mode (before that, the terminal's line editing would take BACKSPACE and Ctrl+C for itself).
    std::thread type_when_waiting(std::string bytes) const
    {
        return std::thread([this, bytes] {
            wait_for_single_key_mode();
            type(bytes);
        });
    }
    // Waits until the reader has put the terminal in single-key mode; false if it has not after 5 s.
    static bool wait_for_single_key_mode()
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((local_modes() & ICANON) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    static tcflag_t local_modes()
    {
        termios modes{};
        tcgetattr(0, &modes);
        return modes.c_lflag;
    }

    int keyboard = -1;
    bool ready = false;

private:
    int saved_stdin_ = -1;
};

TEST(TerminalReader, KeyWithoutReturnAndTheTerminalBackInLineModeAfterwards)
{
    TerminalInput input;
    ASSERT_TRUE(input.ready);
    const tcflag_t line_mode = TerminalInput::local_modes();
    ASSERT_NE(line_mode & ICANON, 0u);
    ASSERT_NE(line_mode & ECHO, 0u);

    TerminalKeys keys;
    tcflag_t while_waiting = line_mode;
    std::thread typist([&] {
        TerminalInput::wait_for_single_key_mode();
        while_waiting = TerminalInput::local_modes();
        input.type("x");
    });
    EXPECT_EQ(keys.read_key(), 'x');
    typist.join();
    EXPECT_EQ(while_waiting & (ICANON | ECHO | ISIG), 0u) << "no echo, no line editing while waiting";
    EXPECT_EQ(TerminalInput::local_modes(), line_mode) << "line input keeps its echo and editing";
}

TEST(TerminalReader, EscapeSequencesAndLoneEscape)
{
    TerminalInput input;
    ASSERT_TRUE(input.ready);
    TerminalKeys keys;

    input.type("\x1b[5~");
    EXPECT_EQ(keys.read_key(), 0);
    EXPECT_EQ(keys.read_key(), 73);

    // The rest of a sequence after a short pause still belongs to it.
    std::thread typist([&] {
        input.type_when_waiting("\x1b").join();
        std::this_thread::sleep_for(5ms);
        input.type("[A");
    });
    EXPECT_EQ(keys.read_key(), 0);
    EXPECT_EQ(keys.read_key(), 72);
    typist.join();

    // ESC alone, then a letter long after: ESCAPE and the letter.
    input.type("\x1b");
    EXPECT_EQ(keys.read_key(), 27);
    input.type("q");
    EXPECT_EQ(keys.read_key(), 'q');

    std::thread typist2 = input.type_when_waiting("\x7f\r\b");
    EXPECT_EQ(keys.read_key(), 8);
    EXPECT_EQ(keys.read_key(), 13);
    EXPECT_EQ(keys.read_key(), 8);
    typist2.join();
}

TEST(TerminalReader, KeyWaitingLooksWithoutTaking)
{
    TerminalInput input;
    ASSERT_TRUE(input.ready);
    const tcflag_t line_mode = TerminalInput::local_modes();
    TerminalKeys keys;

    EXPECT_FALSE(keys.key_waiting());
    input.type("\x1b[B");
    // The terminal hands the bytes on a moment after they were typed.
    bool waiting = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 5s;
         !(waiting = keys.key_waiting()) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(keys.key_waiting());
    EXPECT_EQ(keys.read_key(), 0);
    EXPECT_TRUE(keys.key_waiting());
    EXPECT_EQ(keys.read_key(), 80);
    EXPECT_FALSE(keys.key_waiting());
    EXPECT_EQ(TerminalInput::local_modes(), line_mode);
}

TEST(TerminalReader, CtrlCEndsTheProgramWithStatusZero)
{
    EXPECT_EXIT(
        {
            TerminalInput input;
            if (!input.ready) std::exit(5);
            TerminalKeys keys;
            std::thread typist = input.type_when_waiting("\x03");
            keys.read_key();
            typist.join();
            std::exit(6);
        },
        testing::ExitedWithCode(0), "");
}

// From a pipe the keys are the bytes as they come, read through the same stdin as line input.
TEST(PipeReader, BytesAsTheyComeAndNothingLostBetweenLinesAndKeys)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string script = std::string("12\nk\x1b[A") + '\0' + "H\n";
    ASSERT_EQ(write(ends[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(ends[1]);
    const int saved_stdin = dup(0);
    dup2(ends[0], 0);
    close(ends[0]);
    clearerr(stdin);

    {
        TerminalKeys keys;
        char line[16] = {};
        ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
        EXPECT_STREQ(line, "12\n");
        EXPECT_TRUE(keys.key_waiting()) << "bytes stdio has read ahead are waiting keys";
        const int expected[] = {'k', 27, '[', 'A', 0, 'H', 13, -1};
        for (int code : expected) EXPECT_EQ(keys.read_key(), code);
    }

    clearerr(stdin);
    dup2(saved_stdin, 0);
    close(saved_stdin);
}

}  // namespace
