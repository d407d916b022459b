// The designs file on disk. The user's designs are the only thing the program keeps, so no path
// here may lose them: a rewrite goes to a new file that replaces the old one only once it is
// complete, a save that fails is taken back, and nothing is reported as saved that was not. What
// stands at the data file's place may be anything a user can put there (a FIFO, a device, a link to
// /dev/zero, a huge sparse file), so it is looked at before it is read.
#include "locodata/filestore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/signal_hold.h"

namespace {

// Open flags for the data file: never wait for a FIFO's writer, never take a terminal as ours.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The new file of a rewrite: the data file's name, ".tmp-", and six characters made unique.
const char* const new_file_mark = ".tmp-";
constexpr std::size_t unique_length = 6;
// A new file older than this is left from a killed run, not one being written now.
constexpr std::time_t stale_after_seconds = 60 * 60;

bool fail(FileTrouble& trouble, FileAction doing, int error)
{
    trouble.doing = doing;
    trouble.error = error;
    trouble.refusal.clear();
    trouble.detail.clear();
    return false;
}

bool refuse(FileTrouble& trouble, FileAction doing, std::string refusal, std::string detail = {})
{
    trouble.doing = doing;
    trouble.error = 0;
    trouble.refusal = std::move(refusal);
    trouble.detail = std::move(detail);
    return false;
}

// A regular file of a size the program takes; otherwise the trouble says why.
bool acceptable(const struct stat& st, FileAction doing, FileTrouble& trouble)
{
    if (S_ISDIR(st.st_mode))
        return fail(trouble, doing, EISDIR);
    if (!S_ISREG(st.st_mode))
        return refuse(trouble, doing, "not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > data_file_most)
        return refuse(trouble, doing, "too large",
                      formatted(": %jd bytes, more than 16 MB", static_cast<std::intmax_t>(st.st_size)));
    return true;
}

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// fsync is refused by some file systems that have nothing to flush.
bool flush_to_disk(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// A data file reached through a symbolic link is rewritten where the link points, so the link stays.
std::string rewrite_target(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

void split_path(const std::string& path, std::string& directory, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file we may not write is refused before any new file is made: the rename would replace it all
// the same, where only its directory's permissions count.
bool may_write(const std::string& target, FileTrouble& trouble)
{
    const int fd = ::open(target.c_str(), O_WRONLY | open_flags);
    if (fd < 0)
        return errno == ENOENT || fail(trouble, FileAction::rewrite, errno);
    ::close(fd);
    return true;
}

// Writes `content` into the new file `fd` named `temporary` and renames it over `target`.
bool fill_and_rename(int fd, const std::string& temporary, const std::string& target,
                     const std::string& content, FileTrouble& trouble)
{
    struct stat old;
    if (stat(target.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);   // keep the old file's permissions; best effort

    bool ok = write_all(fd, content) && flush_to_disk(fd);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(trouble, FileAction::rewrite, saved);
    }
    return true;
}

// Adds `record` at the end of the data file, which held `text` when it was read.
bool add_at_end(const std::string& path, const std::string& record, FileTrouble& trouble)
{
    ExitSignalsHeld held;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | open_flags, 0666);
    if (fd < 0)
        return fail(trouble, FileAction::write, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        return fail(trouble, FileAction::write, saved);
    }
    if (!acceptable(st, FileAction::write, trouble)) {
        ::close(fd);
        return false;
    }
    bool ok = write_all(fd, record) && flush_to_disk(fd);
    int saved = errno;
    if (!ok)
        (void)::ftruncate(fd, st.st_size);   // take back a record written in part
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    return ok || fail(trouble, FileAction::write, saved);
}

bool stale_new_file_name(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + new_file_mark;
    if (entry.size() != prefix.size() + unique_length || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

}  // namespace

std::string FileTrouble::reason() const { return error != 0 ? std::strerror(error) : refusal; }

std::string FileTrouble::line(const std::string& path) const
{
    return error != 0 ? std::string(std::strerror(error)) : path + " is " + refusal + detail;
}

bool FileTrouble::missing() const { return error == ENOENT; }

bool read_data_file(const std::string& path, std::string& text, FileTrouble& trouble)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | open_flags);
    if (fd < 0)
        return fail(trouble, FileAction::read, errno);
    struct stat st;
    bool ok = fstat(fd, &st) == 0 ? acceptable(st, FileAction::read, trouble) : fail(trouble, FileAction::read, errno);
    if (ok) {
        // Read to the end, which a file that grows meanwhile must still reach within the limit.
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ok = fail(trouble, FileAction::read, errno);
                break;
            }
            if (got == 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
            if (text.size() > data_file_most) {
                ok = refuse(trouble, FileAction::read, "too large", ": more than 16 MB");
                break;
            }
        }
    }
    ::close(fd);
    if (!ok)
        text.clear();
    return ok;
}

bool replace_file(const std::string& path, const std::string& content, FileTrouble& trouble)
{
    const std::string target = rewrite_target(path);
    if (!may_write(target, trouble))
        return false;

    bool ok;
    {
        // From the making of the new file to its rename nothing may end the program.
        ExitSignalsHeld held;
        std::string temporary = target + new_file_mark + std::string(unique_length, 'X');
        const int fd = mkstemp(temporary.data());
        if (fd < 0)
            return fail(trouble, FileAction::rewrite, errno);
        ok = fill_and_rename(fd, temporary, target, content, trouble);
    }
    if (!ok)
        return false;

    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    std::string directory, name;
    split_path(target, directory, name);
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::size_t save_record(const std::string& path, const std::string& record, FileTrouble& trouble)
{
    std::string text;
    if (!read_data_file(path, text, trouble)) {
        if (!trouble.missing())
            return 0;
        text.clear();
    }
    const PlacedRecord placed = place_record(text, record);
    if (placed.at_end)
        return add_at_end(path, placed.added, trouble) ? placed.number : 0;
    return replace_file(path, placed.text, trouble) ? placed.number : 0;
}

void remove_stale_new_files(const std::string& path, std::time_t now)
{
    std::string directory, name;
    split_path(rewrite_target(path), directory, name);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!stale_new_file_name(entry->d_name, name))
            continue;
        struct stat st;
        if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < now - stale_after_seconds)
            ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::closedir(dir);
}
