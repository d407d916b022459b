// The text console: plain text when the output is a file or a pipe, ANSI colours and clear-screen
// when it is a terminal, and the colours put back on the way out.
#include "platform/console.h"
#include "platform/harness.h"
#include "platform/internal.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace {

// What the console writes to a terminal, read from the terminal's other end.
class ConsoleOnATerminal {
public:
    ConsoleOnATerminal()
    {
        ready_ = ::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0;
        if (!ready_)
            return;
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        out_ = ::fdopen(slave_, "w");
        set_console_streams(stdin, out_);
    }
    ~ConsoleOnATerminal()
    {
        set_console_streams(stdin, stdout);
        if (out_ != nullptr)
            std::fclose(out_);
        if (ready_)
            ::close(master_);
    }
    bool ready() const { return ready_ && out_ != nullptr; }
    std::string written()
    {
        con_flush();
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    bool ready_ = false;
    int master_ = -1, slave_ = -1;
    std::FILE* out_ = nullptr;
};

}  // namespace

TEST(Console, PlainTextWhenTheOutputIsNoTerminal)
{
    Headless console("", 1000, false);
    textcolor(1);
    textbackground(7);
    clrscr();
    con_printf("%s %d", "lap", 5);
    con_puts("!");
    EXPECT_EQ(console.console_output(), "lap 5!\n");
}

TEST(Console, ColoursAndClearScreenOnATerminal)
{
    Headless keys("", 1000, false);
    ConsoleOnATerminal terminal;
    if (!terminal.ready())
        GTEST_SKIP() << "no pseudo-terminal on this machine";
    const struct {
        void (*call)();
        const char* codes;
    } cases[] = {
        {[] { textcolor(1); }, "\033[34m"},
        {[] { textcolor(14); }, "\033[93m"},
        {[] { textbackground(7); }, "\033[47m"},
        {[] { textbackground(4); }, "\033[41m"},
        {[] { clrscr(); }, "\033[2J\033[H"},
        {[] { platform::console_restore(); }, "\033[0m"},
        {[] { platform::console_restore(); }, ""},   // only once, and only after a change
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(terminal.written(), c.codes);
    }
}
