// The actions on every way out of the program: the terminal is put back, the exit screenshot is
// written and the transcript flushed, whether main returns, a fatal path calls exit, or a signal
// ends the run.
#include "platform/harness.h"

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/internal.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

std::string screenshot_path;
bool handlers_installed = false;
volatile std::sig_atomic_t exit_actions_done = 0;

// The terminal is restored and the files finished. Ctrl+C (SIGINT, from a terminal in line mode)
// ends the program with status 0, as Ctrl+C at a single key and in the window do; any other signal
// then ends the process as it would have without us, so the caller sees the signal in the status.
extern "C" void on_signal(int signal_number)
{
    run_exit_actions();
    if (signal_number == SIGINT)
        ::_exit(0);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Not named on_exit: a C-linkage name ignores the namespace and would clash with the C library's.
extern "C" void at_normal_exit() { run_exit_actions(); }

}  // namespace

void set_exit_screenshot(const char* path) { screenshot_path = path ? path : ""; }

void install_exit_handlers()
{
    if (handlers_installed)
        return;
    handlers_installed = true;
    std::atexit(at_normal_exit);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT})
        std::signal(s, on_signal);
}

void run_exit_actions()
{
    if (exit_actions_done)
        return;
    exit_actions_done = 1;
    host().shutdown();
    platform::console_restore();
    std::fflush(stdout);
    if (!screenshot_path.empty()) {
        std::string error;
        if (!write_png(screen(), screenshot_path.c_str(), error))
            std::fprintf(stderr, "screenshot not written: %s\n", error.c_str());
    }
    platform::flush_transcript();
}
