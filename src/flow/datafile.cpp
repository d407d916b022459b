// The designs file: choosing a design on the text console at start-up (load, or delete and rewrite
// the file), and saving the current design from the design dialogue. What reaches the disk, and how
// safely, is the file store's; here is what the user sees of it.
#include "flow/datafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "input/utlib.h"
#include "locodata/filestore.h"
#include "flow/shared_values.h"
#include "platform/exit_status.h"
#include "locodata/records.h"
#include "platform/console.h"
#include "platform/exits.h"
#include "platform/formatted.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "platform/shown_text.h"

namespace {

// The list names at most nine designs, one digit each; any further ones are offered by number.
constexpr std::size_t listed_most = 9;

void wait_for_key()
{
    con_printf("any key to continue");
    con_flush();
    getch();
    con_printf("\n");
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
            end_process(ExitStatus::input_ended);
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

// `reason`, when not empty, is a line of its own under the first.
void use_defaults_after(const char* first_line, const std::string& path, const std::string& reason = {})
{
    begin_on_fresh_line();
    con_printf(first_line, shown_text(path).c_str());
    if (!reason.empty())
        con_printf("%s\n", reason.c_str());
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
        con_printf("%d %s\n", static_cast<int>(i + 1), shown_title(records[left[i]].name).c_str());
    if (left.size() > listed_most)
        con_printf("%zu-%zu: more designs, type the number\n", listed_most + 1, left.size());
    con_printf("\nselect loco\t");
    con_flush();
}

}  // namespace

void input(const char* filename)
{
    const std::string path = data_file_path(filename);
    remove_stale_new_files(path, std::time(nullptr));
    std::string text;
    FileTrouble trouble;
    if (!read_data_file(path, text, trouble)) {
        use_defaults_after("cannot open file %s\n", path, trouble.missing() ? "" : trouble.line(path));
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
    std::vector<std::size_t> deleted;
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
            deleted.push_back(left[selected - 1]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(selected - 1));
            clrscr();
            con_printf("deleted %s\n", shown_title(scan.records[deleted.back()].name).c_str());
        }
        if (answer == 'L' || left.size() == 1)
            break;
    }
    *x = scan.records[answer == 'L' ? left[selected - 1] : left.front()];

    if (!deleted.empty()) {
        // The designs that remain keep their text byte for byte, and whatever could not be read
        // stays after them unchanged; designs another program saved meanwhile stay too.
        std::sort(deleted.begin(), deleted.end());
        switch (delete_records(path, text, scan, deleted, trouble)) {
        case Deletion::done: break;
        case Deletion::changed_meanwhile:
            con_printf("%s changed meanwhile, design%s not deleted\n", shown_text(path).c_str(), deleted.size() > 1 ? "s" : "");
            wait_for_key();
            break;
        case Deletion::failed:
            con_printf("cannot rewrite file %s (%s): nothing was deleted from it\n", shown_text(path).c_str(),
                       trouble.reason().c_str());
            wait_for_key();
            break;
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

}  // namespace

std::size_t append(const char* filename)
{
    const std::string path = data_file_path(filename);
    const AppendOutcome outcome = append_record(path, *x);
    if (!outcome.saved) {
        // Held until a key, since the screen is cleared as soon as the dialogue ends.
        show_save_outcome(why_not_saved(path, outcome) + ", any key");
        getch();
        return 0;
    }
    show_save_outcome(formatted("saved as %s in %s, design %zu", shown_title(stored_title(*x).c_str()).c_str(),
                                shown_text(path).c_str(), outcome.number));
    delay(saved_shown_ms);
    return outcome.number;
}
