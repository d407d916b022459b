// The exit statuses of the program, named in one place for every way out.
#pragma once

enum class ExitStatus : int {
    ok = 0,            // a normal end, a refused angle warning, Ctrl+C, the window closed
    failure = 1,       // a fatal geometric or numeric failure, graphics that cannot start, or
                       // (from the command line) a table with a slide angle at which the gear fails
    usage = 2,         // a bad command line, or a data file or design that cannot be had
    input_ended = 3,   // standard input ended while the program waited for a key
    output_failed = 4, // the transcript or the screenshot could not be written (whatever the
                       // status would have been otherwise)
};

inline int exit_code(ExitStatus status) { return static_cast<int>(status); }
