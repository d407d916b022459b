// Keys and time in DOS form over whatever back end is installed: getch waits for a key (an extended
// key is 0 and then its scan code), kbhit looks without taking, delay waits. The screen is shown
// before every wait. F12 is the screenshot key everywhere: it is taken here and never reaches the
// program. A key script that runs dry while the program waits ends the run with status 3.
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/exits.h"
#include "platform/framebuffer.h"
#include "platform/harness.h"
#include "platform/host.h"
#include "platform/internal.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::deque<int> held_back;

// Takes one key from the host into the held-back queue (both codes of an extended key), unless it
// is F12, which saves the screen and queues nothing.
void take_key_from_host()
{
    const int code = host().read_key();
    // A read cut short by a signal that ends the program is no end of the keys.
    leave_if_signalled();
    if (code == -1)
        input_ended_while_waiting();
    if (code != 0) {
        held_back.push_back(code);
        return;
    }
    const int scan = host().read_key();
    if (scan == KEY_F12) {
        save_numbered_screenshot();
        return;
    }
    held_back.push_back(0);
    // A 0 at the very end of the script has no scan code; the next wait ends the run.
    if (scan != -1)
        held_back.push_back(scan);
}

}  // namespace

std::deque<int>& platform::pending_keys() { return held_back; }

int getch()
{
    con_flush();
    while (held_back.empty()) {
        leave_if_signalled();
        host().present();
        take_key_from_host();
    }
    const int code = held_back.front();
    held_back.pop_front();
    return code;
}

int kbhit()
{
    con_flush();
    leave_if_signalled();
    while (held_back.empty()) {
        if (!host().key_waiting())
            return 0;
        take_key_from_host();
    }
    return 1;
}

void delay(unsigned milliseconds)
{
    con_flush();
    leave_if_signalled();
    host().present();
    host().delay(milliseconds);
    leave_if_signalled();
}

// Each name is claimed by making the file there, so a name that anything holds (a file, a link that
// points elsewhere or nowhere) is passed over and nothing is written outside the working directory.
std::string save_numbered_screenshot()
{
    for (int n = 1; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "zovkshot-%03d.png", n);
        std::string error;
        const int result = write_new_png(screen(), name, error);
        if (result == EEXIST)
            continue;
        if (result != 0) {
            std::fprintf(stderr, "screenshot not saved: %s\n", error.c_str());
            return {};
        }
        return name;
    }
    std::fprintf(stderr, "screenshot not saved: zovkshot-001.png to zovkshot-999.png all exist\n");
    return {};
}

void input_ended_while_waiting()
{
    con_flush();
    std::fputs("input ended while waiting for a key\n", stderr);
    run_exit_actions();
    end_process(ExitStatus::input_ended);
}
