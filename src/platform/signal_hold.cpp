// The exit signals blocked while a piece of work must not be cut short.
#include "platform/signal_hold.h"

sigset_t exit_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    return set;
}

ExitSignalsHeld::ExitSignalsHeld()
{
    const sigset_t held = exit_signal_set();
    sigprocmask(SIG_BLOCK, &held, &saved_);
}

ExitSignalsHeld::~ExitSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void hold_exit_signals()
{
    const sigset_t held = exit_signal_set();
    sigprocmask(SIG_BLOCK, &held, nullptr);
}
