// The controls that the program's entry and the tests have over the platform layer: where console
// text goes and comes from, the transcript of texts drawn, the screenshot written on the way out, the
// exit actions, and a reset to the state of a fresh process.
#pragma once

#include <cstdio>
#include <string>

// The console reads line input from `in` and writes to `out` (standard input and output until set).
void set_console_streams(std::FILE* in, std::FILE* out);
std::FILE* console_in();
std::FILE* console_out();

// Every text drawn while graphics run adds the line "X Y C TEXT" to `file` (null: none). The file
// is flushed after each line and stays the caller's; the exit actions flush it.
void set_transcript(std::FILE* file);
// Opens `path` afresh as the transcript, which the exit actions then close. False with the reason
// in `error` when it cannot be opened.
bool open_transcript(const char* path, std::string& error);

// The graphics screen is written to `path` as a PNG when the program ends, however it ends
// (null or empty: not at all).
void set_exit_screenshot(const char* path);

// Installs, once, the actions for every way out of the program: normal return, exit(), and the
// signals SIGINT, SIGTERM, SIGHUP and SIGQUIT, which end the program at its next wait for a key or
// a delay. They restore the terminal (the host's shutdown and the console colours), write the exit
// screenshot and finish the transcript. After SIGINT (Ctrl+C on a terminal in line mode) the program
// ends with status 0, like Ctrl+C everywhere else; after the others by that signal. When a write of
// the screenshot or the transcript failed, standard error says so and the status is 4 instead.
void install_exit_handlers();
// Runs the exit actions now (they run at most once per process).
void run_exit_actions();
// After the exit actions: when the screenshot or the transcript could not be written, the process
// ends here with status 4.
void end_if_outputs_failed();

// The script has run dry while the program waits for a key: the exit screenshot is written, the
// message "input ended while waiting for a key" goes to standard error, and the program ends with
// status 3.
[[noreturn]] void input_ended_while_waiting();

// Saves the graphics screen as zovkshot-NNN.png in the working directory, NNN the next free number
// from 001 (what F12 does). Returns the file name, or an empty text when it could not be written.
std::string save_numbered_screenshot();

// Back to the state of a fresh process: graphics closed, state at its defaults, the screen black,
// last error grOk, no keys held back. The host and the streams are left as they are.
void reset_graphics();
