// The designs file: choosing a design on the text console at start-up (load, or delete and rewrite
// the file), and appending the current design from the design dialogue. The user's designs are the
// only thing the program keeps, so no path here may lose them: a rewrite goes to a new file that
// replaces the old one only once it is complete, an append that fails is taken back, and nothing is
// reported as saved that was not.
#include "locodata/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "input/utlib.h"
#include "locodata/locodata.h"
#include "platform/exit_status.h"
#include "locodata/records.h"
#include "platform/console.h"
#include "platform/formatted.h"
#include "platform/graphics.h"
#include "platform/harness.h"

namespace {

// The list names at most nine designs, one digit each; any further ones are offered by number.
constexpr std::size_t listed_most = 9;

// The data file named on the command line; empty for the one in the working directory.
std::string chosen_data_file;

bool entry_exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Reads the whole file; false when it cannot be opened or read (missing, a directory, no right).
bool read_file(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    text.clear();
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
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

// fsync is refused by some special files and file systems that have nothing to flush.
bool flush_to_disk(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

void wait_for_key()
{
    con_printf("any key to continue");
    con_flush();
    getch();
    con_printf("\n");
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

// Replaces the file at `path` by `content`: the new text goes into a new file in the same directory,
// which is flushed to disk and then renamed over the old one. Until the rename the old file is
// untouched, so a failure or a crash at any point leaves either the old file or the new one whole.
// On failure returns false with errno telling why.
bool replace_file(const std::string& path, const std::string& content)
{
    const std::string target = rewrite_target(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;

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
        errno = saved;
        return false;
    }

    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// One line typed at the console, without its line end; false at the end of input with nothing
// typed. Only the first characters of an overlong line are kept, the rest is read and dropped.
bool read_console_line(std::string& line)
{
    constexpr std::size_t kept_most = 4096;
    line.clear();
    int c;
    bool any = false;
    while ((c = con_getchar()) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < kept_most)
            line.push_back(static_cast<char>(c));
    }
    return any;
}

// The number typed at "select loco", 1 to `count`. Blank lines are passed over; a line that does not
// begin with a number is answered with "Try again"; whatever follows the number on its line is
// dropped. The end of input ends the program, since no design can be chosen any more.
std::size_t read_selection(std::size_t count)
{
    std::string line;
    for (;;) {
        if (!read_console_line(line)) {
            con_printf("\ninput ended before a design was selected; the data file is unchanged\n");
            con_flush();
            std::exit(exit_code(ExitStatus::input_ended));
        }
        std::size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        if (start == line.size())
            continue;
        const char* begin = line.c_str() + start;
        char* end = nullptr;
        const long number = std::strtol(begin, &end, 10);
        if (end == begin) {
            con_printf("Try again\n");
            continue;
        }
        if (number < 1 || static_cast<unsigned long>(number) > count) {
            con_printf("selection doesn't exist, try again\t");
            continue;
        }
        return static_cast<std::size_t>(number);
    }
}

// The choice of design follows the preface, whose last words have no line end and are cleared away
// on a terminal. Written to a file or a pipe, where clearing writes nothing, the first words of the
// choice start on a line of their own instead of running on from the preface's last line.
void begin_on_fresh_line()
{
    std::FILE* out = console_out();
    if (::isatty(::fileno(out)) != 1)
        con_printf("\n");
}

void use_defaults_after(const char* first_line, const std::string& path)
{
    begin_on_fresh_line();
    con_printf(first_line, path.c_str());
    con_printf("default values will be used\n");
    wait_for_key();
    defaults();
}

// The designs still to choose from, numbered from 1 as `left` orders them: the first nine by title,
// then one line for the numbers of the rest.
void show_choice(const std::vector<locodata>& records, const std::vector<std::size_t>& left)
{
    con_printf("Files available are:-\n\n");
    for (std::size_t i = 0; i < left.size() && i < listed_most; ++i)
        con_printf("%d %s\n", static_cast<int>(i + 1), records[left[i]].name);
    if (left.size() > listed_most)
        con_printf("%zu-%zu: more designs, type the number\n", listed_most + 1, left.size());
    con_printf("\nselect loco\t");
    con_flush();
}

// `text` with its characters from `from` on put through `convert`.
std::string with_case(std::string text, std::size_t from, int (*convert)(int))
{
    for (std::size_t i = from; i < text.size(); ++i)
        text[i] = static_cast<char>(convert(static_cast<unsigned char>(text[i])));
    return text;
}

}  // namespace

void use_data_file(const std::string& path) { chosen_data_file = path; }

bool read_data_file(const std::string& path, std::string& text) { return read_file(path, text); }

std::string data_file_path(const char* filename)
{
    if (!chosen_data_file.empty())
        return chosen_data_file;
    const std::string name(filename);
    // Only the file's own name changes case, not the directories before it.
    const std::size_t slash = name.rfind('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    const std::string lower = with_case(name, from, [](int c) { return std::tolower(c); });
    const std::string upper = with_case(name, from, [](int c) { return std::toupper(c); });
    if (entry_exists(lower))
        return lower;
    if (entry_exists(upper))
        return upper;
    return lower;
}

void input(const char* filename)
{
    const std::string path = data_file_path(filename);
    std::string text;
    if (!read_file(path, text)) {
        use_defaults_after("cannot open file %s\n", path);
        return;
    }

    const RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    if (scan.records.empty()) {
        // Nothing to choose from; the file is left exactly as it is.
        use_defaults_after("file %s holds no readable design\n", path);
        return;
    }
    if (scan.records.size() == 1) {
        *x = scan.records.front();
        return;
    }

    // The designs not deleted, by their place in the file; the number the user types is the
    // place in this list.
    std::vector<std::size_t> left(scan.records.size());
    std::iota(left.begin(), left.end(), std::size_t{0});
    bool change = false;
    char answer = 0;
    std::size_t selected = 0;
    begin_on_fresh_line();
    for (;;) {
        show_choice(scan.records, left);
        selected = read_selection(left.size());
        con_printf("\nLoad or Delete?\n\n");
        con_flush();
        answer = choose("LD");
        if (answer == 'D') {
            change = true;
            const std::size_t deleted = left[selected - 1];
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(selected - 1));
            clrscr();
            con_printf("deleted %s\n", scan.records[deleted].name);
        }
        if (answer == 'L' || left.size() == 1)
            break;
    }
    *x = scan.records[answer == 'L' ? left[selected - 1] : left.front()];

    if (change) {
        // The designs that remain keep their text byte for byte, and whatever could not be read
        // stays after them unchanged.
        if (!replace_file(path, text_keeping(text, scan, left))) {
            con_printf("cannot rewrite file %s (%s): nothing was deleted from it\n", path.c_str(),
                       std::strerror(errno));
            wait_for_key();
        }
    }
}

namespace {

// A saved design is confirmed for this long rather than until a key: the dialogue ends with the
// save and the screen is cleared, and the keys the user types next are meant for the main loop.
constexpr unsigned saved_shown_ms = 2000;

// One line of the dialogue area under the title entry, for the outcome of a save.
void show_save_outcome(const std::string& text)
{
    outtextxy(0, 135, text.substr(0, 80).c_str());   // at most one line of the 640-pixel screen
}

// Saves `record` in front of the part of `text` from `at` on, which the reading cannot take, through
// a new file that replaces the file at `path`. False when the file could not be replaced.
bool insert_before_unreadable(const std::string& path, const std::string& text, std::size_t at,
                              const std::string& record)
{
    std::string content = text.substr(0, at);
    if (!content.empty() && content.back() != '\n')
        content += '\n';
    content += record;
    content.append(text, at, std::string::npos);
    return replace_file(path, content);
}

// Adds `record` at the end of the file at `path` (made if missing). False with errno telling why
// when it could not be written whole; a record written in part is taken back.
bool append_at_end(const std::string& path, std::string record)
{
    // Opened for reading too, to look at the last character; a file we may only write is still
    // appended to.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st;
    off_t size = 0;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular)
        size = st.st_size;
    // A hand-edited file may end without a line end; the new title must not join its last field.
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && !std::isspace(static_cast<unsigned char>(last)))
        record = '\n' + record;
    bool ok = write_all(fd, record) && flush_to_disk(fd);
    int saved = errno;
    if (!ok && regular)
        (void)::ftruncate(fd, size);   // take back a record written in part
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    errno = saved;
    return ok;
}

}  // namespace

AppendOutcome append_record(const std::string& path, const locodata& design)
{
    const std::string record = format_record(design);

    // The list offers the design next time as one more than the designs that read whole, when the
    // file is missing or is a regular file that reads. The reading stops at the first record that
    // cannot be read whole, so a design added after it would never be offered again: it goes in
    // front of that part instead, which follows it unchanged.
    struct stat st;
    std::string text;
    const bool missing = stat(path.c_str(), &st) != 0 && errno == ENOENT;
    const bool readable = !missing && S_ISREG(st.st_mode) && read_file(path, text);
    const RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    const std::string unread = unread_rest(text, scan.rest);
    const std::size_t number = scan.records.size() + 1;
    bool offered = missing || readable;

    AppendOutcome outcome;
    if (readable && !unread.empty()) {
        outcome.saved = insert_before_unreadable(path, text, text.size() - unread.size(), record);
        offered = outcome.saved;   // when it cannot be replaced, the design goes at the end after all
    }
    if (!outcome.saved && !append_at_end(path, record)) {
        outcome.error = errno;
        return outcome;
    }
    outcome.saved = true;
    outcome.number = offered ? number : 0;
    return outcome;
}

std::size_t append(const char* filename)
{
    const std::string path = data_file_path(filename);
    const AppendOutcome outcome = append_record(path, *x);
    if (!outcome.saved) {
        // Held until a key, since the screen is cleared as soon as the dialogue ends.
        show_save_outcome(formatted("design not saved: cannot write %s (%s), any key", path.c_str(),
                                    std::strerror(outcome.error)));
        getch();
        return 0;
    }
    if (outcome.number == 0)
        return 0;
    show_save_outcome(
        formatted("saved as %s in %s, design %zu", stored_title(*x).c_str(), path.c_str(), outcome.number));
    delay(saved_shown_ms);
    return outcome.number;
}
