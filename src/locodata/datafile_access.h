// Which file a data file name stands for, and the safe save of one record to it: what the program's
// data file dialogue and the subcommands share, with nothing shown.
#pragma once

#include <cstddef>
#include <string>

#include "locodata/filestore.h"
#include "locodata/locodata.h"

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
// As append_record, for the saves of the subcommands and the live view: a file that is not empty
// and holds no design that can be read is refused (save_record_into_designs).
AppendOutcome append_record_to_designs(const std::string& path, const locodata& design);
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
