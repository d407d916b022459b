// The process's footing and the signals that end the program. The standard descriptors are made
// safe before anything opens a file; a signal that ends the program is only noted by its handler,
// and the program leaves where it next waits for a key or a delay, by the same way out as any other
// end, so the screenshot, the transcript and the terminal are finished outside the handler.
#pragma once

#include <cstdio>

// Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that no file the program
// opens later (the transcript, the data file, the new file of a rewrite) takes the place of standard
// input or output (standard output's only for reading, so that what is written there fails as it
// would on the closed descriptor); and ignores SIGPIPE, so that a console or a file whose reader has gone is a write
// that fails and not the end of the program.
void prepare_standard_streams();

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT only note that they came (a second one before the
// program has left ends it at once); SIGABRT puts the terminal back and ends the process. One that
// the program was started with ignored (nohup, a background job of a script) stays ignored.
void install_exit_signal_handlers();

// Leaves the program when an exit signal has come: after SIGINT (Ctrl+C in line mode) with status 0
// as Ctrl+C everywhere, after the others by that signal, once the exit actions are done. Called
// wherever the program waits, which is where a person's Ctrl+C lands.
void leave_if_signalled();

// One byte of `stream`, as getc, except that a read cut short by a signal is read again, or the
// program leaves when the signal was one that ends it.
int read_stream_byte(std::FILE* stream);

// Called from the SIGABRT handler and on a forced end: must only make async-signal-safe calls
// (tcsetattr, write). One each for the terminal's key mode and the console colours.
void set_terminal_rescue(void (*rescue)());
void set_colour_rescue(void (*rescue)());
