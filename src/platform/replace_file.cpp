// A file replaced whole through a new file beside it and a rename, with the exit signals held from
// the new file's making to the rename, and the new files of killed runs cleared away once old.
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/signal_hold.h"

namespace {

constexpr std::size_t unique_length = 6;
// A new file older than this is left from a killed run, not one being written now.
constexpr std::time_t stale_after_seconds = 60 * 60;

// `directory` ends in its slash, or is empty for a name in the working directory.
void split_path(const std::string& path, std::string& directory, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directory_to_open(const std::string& directory) { return directory.empty() ? "." : directory; }

// fsync is refused by some file systems that have nothing to flush.
int flush_to_disk(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool is_new_file_name(const std::string& entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + unique_length || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

}  // namespace

std::string replaced_file(const std::string& path)
{
    std::string target = path;
    // A link to a file yet to be made is followed too, link by link, as open(O_CREAT) would.
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        if (char* real = realpath(target.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        char pointed[4096];
        const ssize_t length = ::readlink(target.c_str(), pointed, sizeof pointed - 1);
        if (length <= 0)
            return path;
        const std::string next(pointed, static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        target = next.front() == '/' || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
    }
    return path;   // a loop of links: the write fails on it with its reason
}

int may_replace(const std::string& target)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    ::close(fd);
    return 0;
}

int may_make_or_replace(const std::string& target)
{
    if (const int refused = may_replace(target); refused != 0)
        return refused;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : 0;
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    return ::access(directory.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int write_whole(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

int replace_through_new_file(const std::string& target, NewFileName naming, const std::function<int(int fd)>& fill)
{
    std::string directory, name;
    split_path(target, directory, name);
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a FIFO takes the bytes as they come; a rename would put a file in its place.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int error = fill(fd);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        return error;
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : new_file_mode();
    {
        // From the making of the new file to its rename nothing may end the program.
        ExitSignalsHeld held;
        std::string temporary = directory + naming.before + name + naming.after + std::string(unique_length, 'X');
        const int fd = mkstemp(temporary.data());
        if (fd < 0)
            return errno;
        int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
        if (error == 0)
            error = fill(fd);
        if (error == 0)
            error = flush_to_disk(fd);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(temporary.c_str());
            return error;
        }
    }
    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    const int dir = ::open(directory_to_open(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void remove_stale_replacements(const std::string& target, NewFileName naming, std::time_t now)
{
    std::string directory, name;
    split_path(target, directory, name);
    const std::string prefix = naming.before + name + naming.after;
    DIR* dir = ::opendir(directory_to_open(directory).c_str());
    if (dir == nullptr)
        return;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_new_file_name(entry->d_name, prefix))
            continue;
        struct stat st;
        if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < now - stale_after_seconds)
            ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::closedir(dir);
}
