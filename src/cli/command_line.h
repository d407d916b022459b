// The program's command line: with no subcommand, the options of the interactive program; with one
// of the subcommands (designs, design, events, cutoff, report, sensitivity, tune), that subcommand,
// run at once without graphics or keys.
#pragma once

#include <optional>
#include <string>

struct InteractiveOptions {
    bool headless = false;
    unsigned key_hold_ms = 1000;
    std::string screenshot;   // empty: none
    std::string transcript;   // empty: none
    std::string data_file;    // empty: zovkdat in the working directory
};

// The options of the interactive program, or none when the program is to end with `status`: after
// --help, --version, a bad command line (one line on standard error, status 2) or a subcommand.
std::optional<InteractiveOptions> parse_command_line(int argc, char** argv, int& status);
