// Single keys from the terminal for the text phase (the preface, the choice of a design, the messages
// after graphics have closed).
//
// On a terminal the keys are read from file descriptor 0 in raw mode (no echo, no line editing, no
// signal keys), switched on only while a key is being read or looked for, so that line input between
// two keys keeps its echo and editing. In line mode the terminal hands stdio one line per read, so
// stdio never holds bytes typed after the line it asked for, and reading keys past it loses nothing;
// what a formatted read leaves of its own line (the line end after a number) stays for the next line
// input, as it does for a keyboard that is read apart from the line input. Keys typed ahead while the
// program is busy meet the terminal in line mode: they are kept, but BACKSPACE and Ctrl+C act there.
//
// From a pipe or a file there is no typing to tell apart: the keys are the bytes as they come, read
// through the same stdin FILE as the line input so that neither takes bytes meant for the other.
#include "platform/window/terminal.h"

#include "platform/exits.h"
#include "platform/process.h"
#include "platform/terminal_keys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take to arrive; a lone ESC is the ESCAPE key.
constexpr int sequence_wait_ms = 50;
// The longest wait for a key before the program looks for a signal that ends it.
constexpr int signal_look_ms = 100;

bool input_ready(int timeout_ms)
{
    pollfd descriptor{0, POLLIN, 0};
    int result;
    for (;;) {
        result = poll(&descriptor, 1, timeout_ms);
        if (result >= 0 || errno != EINTR) break;
        leave_if_signalled();
    }
    // A failed poll counts as ready: the read that follows meets the failure and ends the input.
    return result != 0;
}

// Bytes that stdio has read from a pipe and not yet handed out.
bool stdin_has_buffered_bytes()
{
#if defined(__GLIBC__)
    return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
    return false;
#endif
}

// The terminal whose key mode a fatal signal puts back (restore makes only async-signal-safe calls).
TerminalKeys* volatile rescued = nullptr;

void rescue_key_mode()
{
    if (TerminalKeys* keys = rescued) keys->restore();
}

}  // namespace

TerminalKeys::TerminalKeys() : terminal_(isatty(0) == 1)
{
    rescued = this;
    set_terminal_rescue(rescue_key_mode);
}

TerminalKeys::~TerminalKeys()
{
    restore();
    if (rescued == this) {
        set_terminal_rescue(nullptr);
        rescued = nullptr;
    }
}

void TerminalKeys::enter_raw()
{
    if (!terminal_ || raw_) return;
    if (tcgetattr(0, &saved_) != 0) return;
    termios raw = saved_;
    // Ctrl+C arrives as a byte and ends the program as it does in the window; Ctrl+Z cannot stop the
    // program with the terminal left without echo.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = true;
    // TCSANOW, not TCSAFLUSH: keys typed ahead are kept.
    if (tcsetattr(0, TCSANOW, &raw) != 0) raw_ = false;
}

void TerminalKeys::restore()
{
    if (!raw_) return;
    raw_ = false;
    tcsetattr(0, TCSANOW, &saved_);
}

bool TerminalKeys::read_byte(int timeout_ms)
{
    if (ended_) return false;
    if (timeout_ms >= 0 && !input_ready(timeout_ms)) return false;
    // A wait without end looks for a signal that ends the program every so often: one taken by
    // another thread (the window library's) does not cut this thread's wait short.
    if (timeout_ms < 0)
        while (!input_ready(signal_look_ms)) leave_if_signalled();
    unsigned char byte = 0;
    ssize_t got;
    for (;;) {
        got = read(0, &byte, 1);
        if (got >= 0 || errno != EINTR) break;
        leave_if_signalled();
    }
    if (got != 1) {
        ended_ = true;
        return false;
    }
    pending_.push_back(static_cast<char>(byte));
    return true;
}

void TerminalKeys::decode_pending(bool more_may_follow)
{
    while (!pending_.empty()) {
        const TerminalKey key = decode_terminal_key(pending_, more_may_follow);
        if (key.length == 0) return;
        pending_.erase(0, key.length);
        if (key.quit) {
            restore();
            end_process(ExitStatus::ok);
        }
        for (int i = 0; i < key.count; ++i) codes_.push_back(key.codes[i]);
    }
}

int TerminalKeys::read_key()
{
    std::fflush(stdout);
    if (!terminal_) {
        const int byte = read_stream_byte(stdin);
        if (byte == EOF) return -1;
        return byte == '\n' ? 13 : byte;
    }

    enter_raw();
    while (codes_.empty()) {
        if (pending_.empty() && !read_byte(-1)) break;
        decode_pending(true);
        // An unfinished escape sequence: its next byte, or after a short wait it is taken as it stands.
        while (!pending_.empty() && codes_.empty()) {
            if (!read_byte(sequence_wait_ms)) decode_pending(false);
            else decode_pending(true);
        }
    }
    restore();
    if (codes_.empty()) return -1;
    const int code = codes_.front();
    codes_.pop_front();
    return code;
}

bool TerminalKeys::key_waiting()
{
    if (!terminal_) return stdin_has_buffered_bytes() || input_ready(0);
    if (!codes_.empty()) return true;

    // Only in raw mode does the terminal hand over a key before RETURN.
    enter_raw();
    while (codes_.empty() && input_ready(0) && read_byte(0)) decode_pending(true);
    restore();
    // An ESC whose sequence may still be coming is a key either way.
    return !codes_.empty() || !pending_.empty() || ended_;
}
