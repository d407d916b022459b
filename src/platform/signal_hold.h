// Holding back the signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) where a piece
// of work must be finished or taken back whole before the program may end: they wait, blocked, and
// are handled once the work is done.
#pragma once

#include <csignal>

// The exit signals as a set.
sigset_t exit_signal_set();

// While one lives the exit signals wait: around the making of a file that must be finished or
// taken back whole.
class ExitSignalsHeld {
public:
    ExitSignalsHeld();
    ~ExitSignalsHeld();
    ExitSignalsHeld(const ExitSignalsHeld&) = delete;
    ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The exit signals wait from now on until the process ends: for the exit actions, which must not
// be cut short.
void hold_exit_signals();
