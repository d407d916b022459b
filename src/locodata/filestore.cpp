// The designs file on disk. The user's designs are the only thing the program keeps, so no path
// here may lose them: a rewrite goes to a new file that replaces the old one only once it is
// complete, a save that fails is taken back, and nothing is reported as saved that was not. What
// stands at the data file's place may be anything a user can put there (a FIFO, a device, a link to
// /dev/zero, a huge sparse file), so it is looked at before it is read.
#include "locodata/filestore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/replace_file.h"
#include "platform/signal_hold.h"

namespace {

// Open flags for the data file: never wait for a FIFO's writer, never take a terminal as ours.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The new file of a rewrite: the data file's name, ".tmp-", and six characters made unique.
constexpr NewFileName new_file_name{"", ".tmp-"};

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

// The lock file beside the data file, taken around every read-modify-write of it. The lock is on a
// file of its own because a rewrite renames a new data file over the old one: a lock on the data
// file itself would stay with the old file. Its holder removes it before letting it go, so nothing
// stays beside the data file; whoever waited on the removed file finds that it is no longer the one
// of that name and takes the lock afresh.
const char* const lock_mark = ".lock";
constexpr auto lock_wait = std::chrono::seconds(5);
constexpr auto lock_retry = std::chrono::milliseconds(5);

// While one lives no other program's read-modify-write of the data file runs. Where no lock file
// can be made (a directory the user may not write) the work goes on without: there no rewrite can
// make its new file either, and a save can only append, which one write with O_APPEND keeps whole.
class DataFileLock {
public:
    DataFileLock() = default;
    ~DataFileLock()
    {
        if (fd_ < 0)
            return;
        if (held_)
            ::unlink(lock_path_.c_str());
        ::close(fd_);   // which lets the lock go
    }
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    bool take(const std::string& target, FileAction doing, FileTrouble& trouble)
    {
        // The exit signals wait while the lock is held, so that a signal never ends the program
        // with the lock file left beside the data file.
        signals_.emplace();
        lock_path_ = target + lock_mark;
        const auto deadline = std::chrono::steady_clock::now() + lock_wait;
        for (;;) {
            // Never through a symbolic link: a link of the lock's name would have the lock made
            // wherever it points.
            fd_ = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | open_flags, 0666);
            if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
                fd_ = ::open(lock_path_.c_str(), O_RDONLY | O_NOFOLLOW | open_flags);   // one made by another user
            if (fd_ < 0) {
                const int error = errno;
                if (error == EROFS || !directory_writable(target))
                    return true;
                return refuse(trouble, doing,
                              "its lock file " + lock_path_ + " cannot be opened: " + std::strerror(error));
            }
            while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR)
                    return refuse(trouble, doing,
                                  "its lock file " + lock_path_ + " cannot be locked: " + std::strerror(errno));
                if (std::chrono::steady_clock::now() >= deadline)
                    return refuse(trouble, doing, "locked by another for 5 s");
                std::this_thread::sleep_for(lock_retry);
            }
            struct stat locked, named;
            if (::fstat(fd_, &locked) == 0 && ::stat(lock_path_.c_str(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                held_ = true;
                return true;
            }
            ::close(fd_);   // its holder removed it meanwhile
            fd_ = -1;
        }
    }

private:
    static bool directory_writable(const std::string& target)
    {
        const std::size_t slash = target.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        return ::access(directory.c_str(), W_OK) == 0;
    }

    std::optional<ExitSignalsHeld> signals_;   // destroyed last: after the lock file is gone
    std::string lock_path_;
    int fd_ = -1;
    bool held_ = false;
};

// Adds `record` (the bytes place_record appends, a line end first where the file lacks one) at
// the end of the data file.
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
    int saved = write_whole(fd, record);
    if (saved == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        saved = errno;
    bool ok = saved == 0;
    if (!ok)
        (void)::ftruncate(fd, st.st_size);   // take back a record written in part
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    return ok || fail(trouble, FileAction::write, saved);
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
    const std::string target = replaced_file(path);
    int error = may_replace(target);
    if (error == 0)
        error = replace_through_new_file(target, new_file_name, [&](int fd) { return write_whole(fd, content); });
    return error == 0 || fail(trouble, FileAction::rewrite, error);
}

namespace {

enum class WithoutDesigns { save_in_front, refuse };

std::size_t save_record_by(const std::string& path, const std::string& record, FileTrouble& trouble,
                           WithoutDesigns rule)
{
    DataFileLock lock;
    if (!lock.take(replaced_file(path), FileAction::write, trouble))
        return 0;
    std::string text;
    if (!read_data_file(path, text, trouble)) {
        if (!trouble.missing())
            return 0;
        text.clear();
    }
    // A file that the reading would then refuse whole would cost every design in it.
    if (text.size() + record.size() + 1 > data_file_most) {
        refuse(trouble, FileAction::write, "past the 16 MB read limit");
        return 0;
    }
    // At the end, or in front of a part that cannot be read whole (place_record).
    const PlacedRecord placed = place_record(text, record);
    const bool holds_something = text.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
    if (rule == WithoutDesigns::refuse && placed.number == 1 && holds_something) {
        refuse(trouble, FileAction::write, "not a designs file: it holds no design that can be read");
        return 0;
    }
    if (placed.at_end)
        return add_at_end(path, placed.added, trouble) ? placed.number : 0;
    return replace_file(path, placed.text, trouble) ? placed.number : 0;
}

}  // namespace

std::size_t save_record(const std::string& path, const std::string& record, FileTrouble& trouble)
{
    return save_record_by(path, record, trouble, WithoutDesigns::save_in_front);
}

std::size_t save_record_into_designs(const std::string& path, const std::string& record, FileTrouble& trouble)
{
    return save_record_by(path, record, trouble, WithoutDesigns::refuse);
}

Deletion delete_records(const std::string& path, const std::string& shown, const RecordScan& scan,
                        const std::vector<std::size_t>& deleted, FileTrouble& trouble)
{
    DataFileLock lock;
    if (!lock.take(replaced_file(path), FileAction::rewrite, trouble))
        return Deletion::failed;
    std::string now;
    if (!read_data_file(path, now, trouble) && !trouble.missing())
        return Deletion::failed;

    std::string content;
    if (now == shown) {
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < scan.records.size(); ++i)
            if (std::find(deleted.begin(), deleted.end(), i) == deleted.end())
                kept.push_back(i);
        content = text_keeping(shown, scan, kept);
    } else {
        // Another program wrote the file since the list was shown: each deleted design is taken out
        // of the file as it is now, where exactly one record has its text, and every other record
        // stays, the ones added meanwhile too.
        const RecordScan current = scan_records(now, static_cast<std::size_t>(-1));
        std::vector<bool> gone(current.records.size(), false);
        for (const std::size_t d : deleted) {
            const std::string text = record_text(shown, scan, d);
            std::size_t matches = 0, match = 0;
            for (std::size_t j = 0; j < current.records.size(); ++j)
                if (record_text(now, current, j) == text) {
                    ++matches;
                    match = j;
                }
            if (matches != 1 || gone[match])
                return Deletion::changed_meanwhile;
            gone[match] = true;
        }
        std::vector<std::size_t> kept;
        for (std::size_t j = 0; j < current.records.size(); ++j)
            if (!gone[j])
                kept.push_back(j);
        content = text_keeping(now, current, kept);
    }
    return replace_file(path, content, trouble) ? Deletion::done : Deletion::failed;
}

void remove_stale_new_files(const std::string& path, std::time_t now)
{
    remove_stale_replacements(replaced_file(path), new_file_name, now);
}
