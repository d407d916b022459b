// The data file of design records: listing, loading and deleting designs in text mode, and
// appending the current design.
#pragma once

#include <cstddef>
#include <string>

#include "locodata/datafile_access.h"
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
