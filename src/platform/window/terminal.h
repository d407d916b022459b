// Keys of the text phase from the terminal: single keys without echo while one is being read, line
// input (which reads standard input through stdio) left with its echo and editing in between.
#pragma once

#include <deque>
#include <string>

#include <termios.h>

class TerminalKeys {
public:
    TerminalKeys();
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // The next key code, waiting for it; -1 when the input has ended. Ctrl+C ends the program.
    int read_key();
    // True when read_key would return at once.
    bool key_waiting();
    // Puts the terminal back as it was before a key was read; safe to call at any time, also from a
    // signal handler.
    void restore();

private:
    void enter_raw();
    // Reads one byte, waiting at most `timeout_ms` (-1: as long as it takes). False when none came.
    bool read_byte(int timeout_ms);
    // Decodes what has come; `more_may_follow` as for decode_terminal_key.
    void decode_pending(bool more_may_follow);

    bool terminal_;                // standard input is a terminal (else a pipe or a file)
    volatile bool raw_ = false;    // the terminal is in raw mode and `saved_` holds its settings
    bool ended_ = false;           // the input has ended
    termios saved_{};
    std::string pending_;          // bytes of a key still being read
    std::deque<int> codes_;        // codes decoded and not yet taken
};
