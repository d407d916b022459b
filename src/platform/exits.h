// The program's fatal endings: a message where the user is looking, one key, and the exit status.
// Every part that ends the program early comes here, so no path forgets the terminal.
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
