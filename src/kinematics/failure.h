// The fatal endings of the program: a linkage that cannot close, a circle meeting that does not
// exist, a root search that does not converge. Each writes its message, waits for one key and ends
// the program with exit status 1; the platform's exit actions restore the terminal on the way out.
#pragma once

// Numeric failures: back to the text console, then the message (written as it is, never used as a
// format), then "any key to quit" with no line end after it, a key, exit status 1.
[[noreturn]] void fail_text(const char* message);

// Failures of the gear on the graphics screen: the message as graphics text at the current
// drawing position, a key, then graphics close and exit status 1.
[[noreturn]] void fail_graphics(const char* message);
