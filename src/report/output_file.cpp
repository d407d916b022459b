// Writing a report through a temporary file in the target's directory and a rename, which replaces
// the target in one step on the same file system.
#include "report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/report.h"

namespace {

[[noreturn]] void cannot_write(const std::string& path, int error)
{
    throw ReportError("cannot write " + path + ": " + std::strerror(error));
}

std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void write_file_replacing(const std::string& path, const std::string& bytes)
{
    std::string temporary = directory_of(path) + "/." + name_of(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) cannot_write(path, errno);
    auto give_up = [&](int error) {
        close(fd);
        unlink(temporary.c_str());
        cannot_write(path, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) give_up(errno);
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file for its owner only; a report is an ordinary file (0666 less the umask).
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || fsync(fd) != 0) give_up(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        cannot_write(path, error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        cannot_write(path, error);
    }
}
