// The data file of design records: listing, loading and deleting designs in text mode, and
// appending the current design.
#pragma once

#include <cstddef>
#include <string>

#include "locodata/filestore.h"
#include "locodata/locodata.h"

// Lists the designs of the data file on the console and loads the one the user picks into x, or
// deletes designs and rewrites the file; without a readable design x gets the defaults.
void input(const char* filename);
// Saves the current design x as one record at the end of the data file; in a file whose reading
// stops at a record that cannot be read whole, in front of that record, so that the design is
// offered next time. The outcome is shown in one line of the dialogue area: the title, the file and
// the design's number in the list, or why the design could not be saved (held until a key); a design
// that cannot be saved so that it is offered is not written at all. Returns that number; 0 when
// the design was not saved.
std::size_t append(const char* filename);

// What became of a record given to append_record.
struct AppendOutcome {
    bool saved = false;
    FileTrouble trouble;      // when not saved: why
    std::size_t number = 0;   // when saved: its number in the list next time
};
// The same safe save of any record to the data file at `path`, taken as it is (without the case
// rule of data_file_path), with nothing shown: after the readable records, in front of a part that
// cannot be read; where that cannot be done, or on any failure, the file is left as it was.
AppendOutcome append_record(const std::string& path, const locodata& design);
// "design not saved: cannot write PATH (reason)", or "cannot rewrite" where the design had to go in
// front of an unreadable part.
std::string why_not_saved(const std::string& path, const AppendOutcome& outcome);

// The file that a data file name stands for. The lower- and the upper-case form of the name are one
// data file: whichever of them exists in the directory (the lower-case one when both do), and the
// lower-case one for a file yet to be made.
std::string data_file_path(const char* filename);

// Names the data file for the rest of the run (the --file option): every name given to input,
// append and data_file_path then stands for `path`, whatever its case.
void use_data_file(const std::string& path);
