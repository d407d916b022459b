// Writing a report as the designs file is written: through a new file beside the target and a
// rename, with the exit signals held from the new file's making to the rename, a read-only target
// refused and a symbolic link written through (the link stays). New files that a killed run left,
// hidden and named after the report (".r.pdf.a1B2c3"), are removed once they are an hour old.
#include "report/output_file.h"

#include <cstring>
#include <ctime>

#include "platform/replace_file.h"
#include "report/report.h"

namespace {

// The new file of a report: "." and the report's name, ".", six characters made unique.
constexpr NewFileName report_new_file{".", "."};

}  // namespace

void write_file_replacing(const std::string& path, const std::string& bytes)
{
    const std::string target = replaced_file(path);
    remove_stale_replacements(target, report_new_file, std::time(nullptr));
    int error = may_replace(target);
    if (error == 0)
        error = replace_through_new_file(target, report_new_file, [&](int fd) { return write_whole(fd, bytes); });
    if (error != 0)
        throw ReportError("cannot write " + path + ": " + std::strerror(error));
}
