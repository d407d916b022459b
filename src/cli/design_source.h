// The design a subcommand works on: --file (the data file, by default the one the program uses),
// --design (a record number from 1, a title as listed, or "default" for the built-in design) and
// --set NAME=VALUE to try changed dimensions without editing the file; or --design-text LINE, the
// design as one line of text as the browser page's "Copy as text" gives it. The data file is only
// read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/figures_text.h"
#include "locodata/locodata.h"

struct DesignOptions {
    std::string file;                  // empty: zovkdat (or ZOVKDAT) in the working directory
    std::string design;                // empty: record 1 when the file has one, else the built-in
    std::vector<std::string> changes;  // NAME=VALUE, in the order given
    std::string text;                  // --design-text: the design as one line of text
    bool text_given = false;
};

void add_design_options(CLI::App& command, DesignOptions& options);

struct LoadedDesign {
    locodata record{};
    std::string file;       // the data file it came from; empty for the built-in design
    int number = 0;         // its record number from 1; 0 for the built-in design
    std::vector<std::pair<std::string, double>> changes;   // the --set changes made to it
    bool from_text = false;            // given as a design text (--design-text)
    double text_slide_angle = 0;       // the slide angle the design text ends with
    // "zovkdat, design 2", "built-in design" or "design text".
    std::string source() const;
};

// The readable records of a data file in file order, and where reading stopped.
struct DesignList {
    std::string file;
    std::vector<locodata> records;
    int unreadable_line = 0;   // the line of the first record that cannot be read whole; 0: none
};
// The data file named by `file` (empty: the program's own). `required`: a file that does not exist
// is an error; otherwise it gives an empty list. A file that exists but cannot be read is an error.
DesignList read_designs(const std::string& file, bool required);

// The data file the options name: --file, else the program's own (zovkdat, or ZOVKDAT, in the
// working directory), whether or not it exists yet.
std::string data_file_named(const DesignOptions& options);

// The design the options name, with the changes made. Throws CommandError for a file that cannot
// be read, a record that does not exist, an unknown name or a value that is not a finite number;
// its message names the changes' option as `set_option` ("--with-set" for the second design of a
// comparison).
LoadedDesign load_design(const DesignOptions& options, const std::string& set_option = "--set");

// A --set value: a finite number that is the whole text (parse_number), or a fraction such as
// "3/16" or "1 1/2".
bool parse_length_value(const std::string& text, double& value);

// The title of a record as the program lists it.
std::string title_of(const locodata& record);
