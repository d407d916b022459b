// The program's endings: the fatal ones with a message where the user is looking and one key, and
// the plain ends with an exit status. Every way out of the program comes here (no other file calls
// exit), so no path forgets the terminal, the screenshot or the transcript.
#pragma once

#include "platform/exit_status.h"

// Back to the text console, then the message (written as it is, never used as a format), then
// "any key to quit" with no line end after it, a key, exit status 1.
[[noreturn]] void end_fatally_on_console(const char* message);

// The message as graphics text at the current drawing position, a key, then graphics close and
// exit status 1.
[[noreturn]] void end_fatally_on_screen(const char* message);

// Graphics closed, then the program ends with `status`; the exit actions restore the terminal.
[[noreturn]] void end_program(ExitStatus status);

// The program ends with `status` where it stands; the exit actions (the screenshot, the transcript,
// the terminal put back) run on the way out.
[[noreturn]] void end_process(ExitStatus status);

// The process ends with `code` at once, without the exit actions: from inside one of them, or after
// a signal, where they have run or cannot run.
[[noreturn]] void end_process_at_once(int code);
