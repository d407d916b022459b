// Replacing a file whole, for everything the program writes over an older file: the designs file,
// a report, the exit screenshot. The new content goes into a new file beside the old one, is
// flushed to disk and renamed over it, so a full disk, a failed write or a kill leaves the old file
// or the new one whole, never a file cut short; the exit signals wait from the new file's making to
// its rename. New files left by a run killed outright are recognised by their name and cleared away
// once they are old.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// How the new file of a replacement is named, in the target's directory: `before`, the target's
// own name, `after`, then six letters or digits made unique ("zovkdat.tmp-a1B2c3",
// ".r.pdf.a1B2c3").
struct NewFileName {
    const char* before;
    const char* after;
};

// The file that a replacement of `path` writes: where a symbolic link points (also a link to a file
// yet to be made), so that the link stays and what it points to gets the new content; otherwise
// `path` itself.
std::string replaced_file(const std::string& path);

// 0 when the file at `target` may be written or does not exist yet; otherwise the errno of the
// refusal. A read-only file is refused although its directory would let a rename replace it.
int may_replace(const std::string& target);

// As may_replace, and also 0 only when the new file of a replacement could be made beside a regular
// file or where none is yet (the directory is there and may be written): a check made before the
// work whose end writes the file, that leaves nothing behind.
int may_make_or_replace(const std::string& target);

// Writes a new file for `target` with `fill`, which returns 0 or the errno of its failure, and
// renames it over `target`. The new file has the old file's permissions, or those of a new file
// (0666 less the umask) when there was none. Returns 0, or the errno of the first step that failed;
// the new file is removed then and `target` is as it was. The directory is flushed after the rename.
// Only a regular file is replaced: a device or a FIFO at `target` (/dev/null, a pipe to a viewer)
// is opened and filled as it is, and a directory gives EISDIR.
int replace_through_new_file(const std::string& target, NewFileName naming, const std::function<int(int fd)>& fill);

// All of `text` to `fd`: 0 or the errno of the write that failed.
int write_whole(int fd, const std::string& text);

// True when both names reach one file that exists (the same device and inode, through any links),
// so that an output named like an input is refused before it is opened.
bool same_file(const std::string& a, const std::string& b);

// Removes the new files of replacements of `target` named by `naming` that are regular files last
// changed more than an hour before `now`: a run killed outright left them, a younger one may be a
// new file being written now. Anything else is left alone.
void remove_stale_replacements(const std::string& target, NewFileName naming, std::time_t now);
