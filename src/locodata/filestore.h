// The designs file on disk: read whole with the checks a file from anywhere needs, replaced through
// a new file beside it, a design saved into it so that it is offered next time, designs deleted
// from it, and the new files that a killed rewrite left behind cleared away at the next start.
// A save and a deletion each read, change and write the file under a lock (flock) on the file
// beside it named like it with ".lock" (made for the while and removed again), so two programs at
// work on one file never lose each other's designs; a lock that another program holds for 5 s
// refuses the save or the deletion. In a directory where no lock file can be made, a save appends
// without it, and a deletion fails as it cannot make its new file there either.
// Nothing here talks to the user; every failure comes back with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "locodata/records.h"

// The largest data file read: a record is about 170 bytes, so this is far beyond any real list of
// designs, and still little memory.
constexpr std::uintmax_t data_file_most = 16 * 1024 * 1024;

// What was being done to the data file when it failed.
enum class FileAction { read, write, rewrite };

// Why the data file could not be read or written.
struct FileTrouble {
    FileAction doing = FileAction::read;
    int error = 0;                // errno of the call that failed, 0 for a refusal of the program's own
    std::string refusal;          // that refusal: "not a regular file", "too large"
    std::string detail;           // more about the refusal, for the line of its own

    // For a message that names the file and puts the reason in brackets: the system's reason or
    // the refusal.
    std::string reason() const;
    // For a line of its own under a message that names the file: the system's reason, or the
    // refusal as a sentence about `path` with its detail ("zovkdat is not a regular file").
    std::string line(const std::string& path) const;
    bool missing() const;         // the file is not there
};

// Reads the whole data file at `path`. It is opened without waiting (a FIFO does not hold the
// program up) and only a regular file of at most data_file_most bytes is read; a directory gives
// the reason EISDIR. The file is only read.
bool read_data_file(const std::string& path, std::string& text, FileTrouble& trouble);

// Replaces the file at `path` (where a symbolic link points, so the link stays) by `content`: the
// new text goes into a new file beside it, which is flushed to disk and renamed over the old one.
// Until the rename the old file is untouched, so a failure or a crash at any point leaves either the
// old file or the new one whole; the exit signals wait meanwhile, so the new file is never left
// behind by them. A file that may not be written is not replaced, even where its directory would
// allow it: a read-only designs file stays as it is.
bool replace_file(const std::string& path, const std::string& content, FileTrouble& trouble);

// Saves `record` (in its written form) into the data file at `path` so that the next reading offers
// it: at the end of a file that reads whole (a missing one is made), or in front of the first
// record that cannot be read whole, by a rewrite. When that is not possible nothing is written: a
// file that cannot be read, is not a regular one, or cannot be rewritten, and any write that fails
// (a record written in part is taken back). Returns the number the list will give the design (one
// more than the records before it that read whole), 0 when it was not saved.
std::size_t save_record(const std::string& path, const std::string& record, FileTrouble& trouble);

// As save_record, but a file that is not empty and holds no design that can be read (notes, a file
// named by mistake) is refused and left as it is: what the subcommands and the live view save by,
// where a name is typed on a command line. The interactive program's dialogue keeps save_record's
// rule, and saves in front of whatever it cannot read.
std::size_t save_record_into_designs(const std::string& path, const std::string& record, FileTrouble& trouble);

// What became of a deletion.
enum class Deletion {
    done,                // the file holds every record it held but the deleted ones
    changed_meanwhile,   // another program changed the file so that a deleted design cannot be told
    failed,              // the file could not be read, locked or rewritten: `trouble` says why
};

// Deletes the records `deleted` (indices of `scan`, rising) from the data file at `path`, whose
// text was `shown` when `scan` was made of it and the list was shown to the user. Under the lock
// the file is read again: when it is still `shown`, the deleted records go and everything else
// stays byte for byte; when another program changed it meanwhile, each deleted record goes where
// exactly one record of the file as it is now has the same text, and the deletion is refused
// (nothing written) when any of them has none or several.
Deletion delete_records(const std::string& path, const std::string& shown, const RecordScan& scan,
                        const std::vector<std::size_t>& deleted, FileTrouble& trouble);

// The new files of rewrites of the data file at `path` that were never finished (the process was
// killed) and were last changed more than an hour before `now`: recognised by their name, the data
// file's name and ".tmp-" and six letters or digits, beside the file. They are removed; anything
// else is left alone.
void remove_stale_new_files(const std::string& path, std::time_t now);
