// The actions on every way out of the program: the terminal is put back, the exit screenshot is
// written and the transcript finished, whether main returns, a fatal path calls exit, or a signal
// ends the run. They run in the normal course of the program, never inside a signal handler.
#include "platform/harness.h"

#include "platform/exit_status.h"
#include "platform/exits.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/internal.h"
#include "platform/process.h"
#include "platform/shown_text.h"
#include "platform/signal_hold.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string screenshot_path;
bool handlers_installed = false;
bool exit_actions_done = false;
bool outputs_failed = false;

// Not named on_exit: a C-linkage name ignores the namespace and would clash with the C library's.
extern "C" void at_normal_exit()
{
    run_exit_actions();
    end_if_outputs_failed();
}

}  // namespace

void set_exit_screenshot(const char* path) { screenshot_path = path ? path : ""; }

void install_exit_handlers()
{
    if (handlers_installed)
        return;
    handlers_installed = true;
    std::atexit(at_normal_exit);
    install_exit_signal_handlers();
}

void run_exit_actions()
{
    if (exit_actions_done)
        return;
    exit_actions_done = true;
    hold_exit_signals();
    host().shutdown();
    platform::console_restore();
    // What the program wrote on the console that never reached it (a full disk, a closed output)
    // ends the program with status 4 too.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int reason = platform::console_output_error() != 0 ? platform::console_output_error() : errno;
        std::fprintf(stderr, "zovkcal: standard output: %s\n",
                     reason != 0 ? std::strerror(reason) : "a write to it failed");
        outputs_failed = true;
    }
    if (!screenshot_path.empty()) {
        std::string error;
        if (!write_png(screen(), screenshot_path.c_str(), error)) {
            std::fprintf(stderr, "zovkcal: screenshot not written: %s\n", shown_text(error).c_str());
            outputs_failed = true;
        }
    }
    std::string error;
    if (!platform::finish_transcript(error)) {
        std::fprintf(stderr, "zovkcal: transcript not written: %s\n", shown_text(error).c_str());
        outputs_failed = true;
    }
}

void end_if_outputs_failed()
{
    if (!outputs_failed)
        return;
    // From an atexit handler exit() may not be called again; the streams are flushed by hand.
    std::fflush(nullptr);
    end_process_at_once(exit_code(ExitStatus::output_failed));
}
