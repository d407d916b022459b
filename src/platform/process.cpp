// The standard descriptors and SIGPIPE at start, and the exit signals: the handler notes the signal
// and nothing else, since the program may be anywhere in the C library when it comes (inside the
// allocator, holding the lock of a stream); the program then leaves at its next wait.
#include "platform/process.h"

#include "platform/exit_status.h"
#include "platform/exits.h"
#include "platform/harness.h"
#include "platform/signal_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t noted_signal = 0;
void (*volatile terminal_rescue)() = nullptr;
void (*volatile colour_rescue)() = nullptr;

void rescue_terminal()
{
    if (void (*rescue)() = terminal_rescue)
        rescue();
    if (void (*rescue)() = colour_rescue)
        rescue();
}

extern "C" void on_exit_signal(int signal_number)
{
    if (noted_signal == 0) {
        noted_signal = signal_number;
        return;
    }
    // A second one while the first still waits to be acted on: the program is stuck somewhere that
    // never waits, and the user insists. Only async-signal-safe calls from here on.
    const int saved = errno;
    rescue_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);   // delivered as soon as the handler returns
    errno = saved;
}

// abort() ends the process when the handler returns; the terminal is put back first.
extern "C" void on_abort(int) { rescue_terminal(); }

void set_handler(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read of a key or a line returns, and the program sees the signal.
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

[[noreturn]] void end_by_signal(int signal_number)
{
    std::fflush(nullptr);
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    end_process_at_once(128 + signal_number);   // for a signal whose default is to go on
}

}  // namespace

void prepare_standard_streams()
{
    // In order from 0, so the lowest free descriptor that open takes is the one that is closed.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // A closed standard output is held by /dev/null opened for reading only: every answer
        // written to it fails, and the program says so with status 4 instead of losing it with 0.
        const int opened = ::open("/dev/null", fd == STDOUT_FILENO ? O_RDONLY : O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void install_exit_signal_handlers()
{
    const sigset_t exit_signals = exit_signal_set();
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&exit_signals, signal_number) != 1)
            continue;
        // A signal the parent left ignored (nohup, a script's background job) stays ignored.
        struct sigaction inherited {};
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        set_handler(signal_number, on_exit_signal);
    }
    set_handler(SIGABRT, on_abort);
}

void leave_if_signalled()
{
    const int signal_number = noted_signal;
    if (signal_number == 0)
        return;
    if (signal_number == SIGINT)
        end_process(ExitStatus::ok);   // the exit actions run on the way out
    run_exit_actions();
    end_if_outputs_failed();
    end_by_signal(signal_number);
}

int read_stream_byte(std::FILE* stream)
{
    for (;;) {
        errno = 0;
        const int c = std::getc(stream);
        if (c != EOF || !std::ferror(stream) || errno != EINTR)
            return c;
        std::clearerr(stream);
        leave_if_signalled();
    }
}

void set_terminal_rescue(void (*rescue)()) { terminal_rescue = rescue; }
void set_colour_rescue(void (*rescue)()) { colour_rescue = rescue; }
