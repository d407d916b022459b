// What stands at the data file's place is not always a designs file the program may change: a FIFO,
// a device, a huge or a read-only file, a directory, a loop of links, titles that hold terminal
// controls. Each is met here as the user would meet it at the choice of design or at a save, and
// the designs that are there are never harmed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile_session.h"
#include "design/design.h"
#include "analysis/dimension_table.h"
#include "flow/datafile.h"
#include "flow/shared_values.h"
#include "locodata/filestore.h"
#include "locodata/records.h"
#include "record_text.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

using DataFileChecks = DataFileSession;

const std::string default_title = "Lynton & Barnstaple";

// What the console shows when the data file is not used, with the reason's line when there is one.
std::string defaults_announced(const std::string& reason)
{
    return "\ncannot open file zovkdat\n" + (reason.empty() ? "" : reason + "\n") +
           "default values will be used\nany key to continue\n";
}

std::string lines_of(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::size_t entries_here() { return static_cast<std::size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator())); }

// A FIFO would hold the program in its open for ever, /dev/zero would be read until memory runs out,
// a sparse file of 2 GB would cost 2 GB: none is read, the default design is used, and a save writes
// nothing into any of them.
TEST_F(DataFileChecks, OnlyARegularFileOfAtMost16MBIsReadAndNoOtherIsWritten)
{
    const struct {
        const char* what;
        void (*prepare)();
        const char* line;      // the reason under "cannot open file zovkdat"
        const char* refusal;   // in the refused save's brackets
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("zovkdat", 0644), 0); }, "zovkdat is not a regular file", "not a regular file"},
        {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "zovkdat"); }, "zovkdat is not a regular file",
         "not a regular file"},
        {"a sparse file of 2 GB",
         [] {
             write_file("zovkdat", record("Big"));
             fs::resize_file("zovkdat", 1ULL << 31);
         },
         "zovkdat is too large: 2147483648 bytes, more than 16 MB", "too large"},
        {"one byte over 16 MB", [] { write_file("zovkdat", record("Big") + std::string((16 << 20) + 1 - record("Big").size(), ' ')); },
         "zovkdat is too large: 16777217 bytes, more than 16 MB", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        c.prepare();
        struct stat before;
        ASSERT_EQ(stat("zovkdat", &before), 0);

        restart("k");
        design() = locodata{};
        input("zovkdat");
        EXPECT_EQ(output(), defaults_announced(c.line));
        EXPECT_EQ(design().name, default_title);

        restart("k", true);
        append("ZOVKDAT");
        EXPECT_EQ(lines_of(transcript()),
                  std::string("0 135 15 design not saved: cannot write zovkdat (") + c.refusal + "), any key\n");
        EXPECT_FALSE(keys_left());

        struct stat after;
        ASSERT_EQ(stat("zovkdat", &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(entries_here(), 1u);
    }
}

// The reason goes on a line of its own under the message of a missing file, which has none.
TEST_F(DataFileChecks, AFileThatCannotBeOpenedIsAnnouncedWithItsReason)
{
    const struct {
        const char* what;
        void (*prepare)();
        const char* line;
    } cases[] = {
        {"no file", [] {}, ""},
        {"a directory", [] { fs::create_directory("zovkdat"); }, "Is a directory"},
        {"a loop of links", [] { fs::create_symlink("zovkdat", "zovkdat"); }, "Too many levels of symbolic links"},
        {"a dangling link", [] { fs::create_symlink("gone", "zovkdat"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        c.prepare();
        restart("k");
        design() = locodata{};
        input("zovkdat");
        EXPECT_EQ(output(), defaults_announced(c.line));
        EXPECT_EQ(design().name, default_title);
        EXPECT_FALSE(keys_left());
    }

    // A file the user may not read.
    fresh_directory();
    write_file("zovkdat", record("One"));
    fs::permissions("zovkdat", fs::perms::none);
    const std::string shown = as_unprivileged_user([this] {
        restart("k");
        input("zovkdat");
        return output();
    });
    EXPECT_EQ(shown, defaults_announced("Permission denied"));
}

// A deleted record takes nothing else with it: the others are carried over as they were written,
// not as the program would write them (a long title, more decimals, a number that six decimals
// would turn into a zero, one record on one line).
TEST_F(DataFileChecks, ADeletionCarriesEveryOtherRecordOverByteForByte)
{
    const std::string first = hand_record("A_Title_Of_Twenty_Five_Ch", "43.12345678");
    const std::string second = record("Two", 2);
    const std::string third = record("Tiny", 0.0000004).replace(std::strlen("Tiny\n-1\n"), 8, "0.0000004");
    const std::string rest = "Broken\n1\n2.0\n";
    write_file("zovkdat", "\n" + first + second + "  " + third + rest);
    keys("2\nD2\nL");
    input("zovkdat");
    // The blanks after the second record went with it.
    EXPECT_EQ(read_file("zovkdat"), "\n" + first + third + rest);
    EXPECT_STREQ(design().name, "Tiny");
    EXPECT_EQ(design().ab, 0.0000004);
    EXPECT_EQ(entries_here(), 1u);
}

// A file that may not be written is not replaced by a deletion either, though its directory would
// let a new file be renamed over it.
TEST_F(DataFileChecks, AReadOnlyFileIsNotRewrittenByADeletion)
{
    const std::string content = record("One", 1) + record("Two", 2) + record("Three", 3);
    write_file("zovkdat", content);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions("zovkdat", read_only);
    const std::string shown = as_unprivileged_user([this] {
        restart("1\nD2\nLk");
        input("zovkdat");
        return std::string(design().name) + "|" + output() + (keys_left() ? "keys left" : "");
    });
    EXPECT_NE(shown.find("Three|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\ncannot rewrite file zovkdat (Permission denied): nothing was deleted from it\n"
                         "any key to continue\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("keys left"), std::string::npos);
    EXPECT_EQ(read_file("zovkdat"), content);
    EXPECT_EQ(fs::status("zovkdat").permissions() & fs::perms::all, read_only);
    EXPECT_EQ(entries_here(), 1u);
}

// Saved into a file whose reading stops at an unreadable record, a design must go in front of that
// record to be offered again. In a directory that takes no new file the rewrite cannot be done, and
// the design is not saved at all rather than after the unreadable part.
TEST_F(DataFileChecks, ASaveThatNeedsARewriteItCannotDoWritesNothingAndSaysSo)
{
    const std::string content = record("A") + record("B") + "Broken\n1\n2.0\n";
    write_file("zovkdat", content);
    const std::string shown = as_unprivileged_user([this] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        restart("k", true);
        defaults();
        std::strcpy(design().name, "Dyak");
        append("ZOVKDAT");
        fs::permissions(".", fs::perms::owner_all);
        return lines_of(transcript()) + (keys_left() ? "keys left" : "");
    });
    EXPECT_EQ(shown, "0 135 15 design not saved: cannot rewrite zovkdat (Permission denied), any key\n");
    EXPECT_EQ(read_file("zovkdat"), content);
    EXPECT_EQ(entries_here(), 1u);
}

// A deletion chosen from the list is done on the file as it is when the deletion is written: the
// record goes where exactly one record has its text, every other record and the unread rest stay as
// the file has them now; with none or several such records nothing is written.
TEST_F(DataFileChecks, ADeletionAfterAnotherProgramsChangeTakesOutOnlyTheOneRecordOfItsText)
{
    const std::string one = record("One", 1), two = record("Two", 2), three = record("Three", 3);
    const std::string shown = one + two + three;
    const RecordScan scan = scan_records(shown, static_cast<std::size_t>(-1));
    const struct {
        const char* what;
        std::string now;                 // the file when the deletion is written
        std::vector<std::size_t> gone;   // the records deleted from the list, by their place
        Deletion outcome;
        std::string after;
    } cases[] = {
        {"unchanged", shown, {1}, Deletion::done, one + three},
        {"a design saved meanwhile", shown + record("Four", 4), {1}, Deletion::done, one + three + record("Four", 4)},
        {"saved in front of an unreadable rest", one + two + three + record("Four", 4) + "Broken 1 2\n", {0, 2},
         Deletion::done, two + record("Four", 4) + "Broken 1 2\n"},
        {"another deletion meanwhile", one + three, {1}, Deletion::changed_meanwhile, one + three},
        {"the same design saved again", shown + two, {1}, Deletion::changed_meanwhile, shown + two},
        {"the file removed", "", {1}, Deletion::changed_meanwhile, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        if (std::string(c.what) != "the file removed")
            write_file("zovkdat", c.now);
        FileTrouble trouble;
        EXPECT_EQ(delete_records("zovkdat", shown, scan, c.gone, trouble), c.outcome) << trouble.reason();
        EXPECT_EQ(read_file("zovkdat"), c.after);
        EXPECT_EQ(entries_here(), c.now.empty() ? 0u : 1u);
    }
}

// In a directory the user may not write no lock file can be made beside the data file; a save
// into a file that may be written still appends, without the lock (one write keeps the record
// whole), and leaves nothing beside it.
TEST_F(DataFileChecks, ASaveInADirectoryThatTakesNoLockFileAppends)
{
    const std::string content = record("A") + record("B");
    write_file("zovkdat", content);
    fs::permissions("zovkdat", fs::perms::all);
    const std::string shown = as_unprivileged_user([this] {
        fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        restart("", true);
        defaults();
        std::strcpy(design().name, "Dyak");
        append("ZOVKDAT");
        fs::permissions(".", fs::perms::owner_all);
        return lines_of(transcript());
    });
    EXPECT_EQ(shown, "0 135 15 saved as Dyak in zovkdat, design 3\n");
    EXPECT_EQ(read_file("zovkdat"), content + record("Dyak"));
    EXPECT_EQ(entries_here(), 1u);
}

// Titles from a file are shown with every control character as '?': the list on the console and
// the table drawn under the sketch. The record keeps its bytes.
TEST_F(DataFileChecks, ControlCharactersOfATitleAreShownAsQuestionMarks)
{
    const std::string evil = "Evil\033]0;owned\007\033[2J";
    const std::string eight_bit = "C1\x9b" "1m\x7f" "x\x80\xa0\xe9";
    write_file("zovkdat", record(evil, 1) + record(eight_bit, 2));
    keys("1\nL");
    input("zovkdat");
    EXPECT_EQ(output(), "\nFiles available are:-\n\n1 Evil?]0;owned??[2J\n2 C1?1m?x?\xa0\xe9\n\nselect loco\t"
                        "\nLoad or Delete?\n\n");
    EXPECT_EQ(design().name, evil);
    EXPECT_EQ(table_lines(Design::as_held(design(), false, 0, 0)).front(), "Evil?]0;owned??[2J");
    EXPECT_EQ(read_file("zovkdat"), record(evil, 1) + record(eight_bit, 2));
}

// The new file of a rewrite that a killed run left behind is removed at the next start once it is
// older than an hour; nothing else near the data file is touched.
TEST_F(DataFileChecks, NewFilesOfRewritesLeftByAKilledRunAreRemovedAtTheNextStartOnceOld)
{
    write_file("zovkdat", record("One", 1) + record("Two", 2));
    const auto made = [](const std::string& name, bool old) {
        write_file(name, "Half\n1\n");
        if (old)
            fs::last_write_time(name, fs::last_write_time(name) - std::chrono::hours(2));
    };
    made("zovkdat.tmp-Ab3dE9", true);   // left by a killed run: removed
    made("zovkdat.tmp-Young1", false);  // may be being written now: kept
    made("zovkdat.tmp-backup2", true);  // not the name of such a file
    made("zovkdat.backup", true);
    made("ZOVKDAT.tmp-Ab3dE9", true);   // the other file's
    fs::create_directory("zovkdat.tmp-dir123");
    fs::create_symlink("zovkdat", "zovkdat.tmp-link12");
    const auto two_hours_ago = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - 7200;
    const timespec times[2] = {{two_hours_ago, 0}, {two_hours_ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "zovkdat.tmp-link12", times, AT_SYMLINK_NOFOLLOW), 0);

    keys("1\nL");
    input("zovkdat");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ZOVKDAT.tmp-Ab3dE9", "zovkdat", "zovkdat.backup", "zovkdat.tmp-Young1",
                                               "zovkdat.tmp-backup2", "zovkdat.tmp-dir123", "zovkdat.tmp-link12"}));
    EXPECT_STREQ(design().name, "One");
}

}  // namespace

namespace {

// The lock file is never made through a link of its name: a link that points out of the folder, or
// nowhere, makes the save refuse in one line, and nothing is written where it points.
TEST(DataFileLockLinks, ALinkOfTheLocksNameIsNotFollowed)
{
    const std::string dir = fresh_workdir("lock_links");
    fs::create_directories(dir + "/folder");
    const std::string data = dir + "/folder/zovkdat";
    for (const std::string& pointed : {dir + "/outside.lock", std::string("/dev/null")}) {
        std::ofstream(data, std::ios::binary | std::ios::trunc) << record("A");
        fs::remove(data + ".lock");
        fs::create_symlink(pointed, data + ".lock");
        FileTrouble trouble;
        EXPECT_EQ(save_record(data, record("B"), trouble), 0u) << pointed;
        EXPECT_NE(trouble.reason().find("lock file"), std::string::npos) << trouble.reason();
        EXPECT_EQ(read_text_file(data), record("A"));
        EXPECT_TRUE(fs::is_symlink(data + ".lock"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/outside.lock")));
}

// The saves of the subcommands and the live view go only into a designs file: one that is empty or
// missing, or holds a design that reads; notes or any other text are refused and left as they are.
// The interactive dialogue's save keeps its rule, in front of whatever it cannot read.
TEST(SaveIntoDesigns, AFileWithTextAndNoReadableDesignIsRefusedAndLeftAsItIs)
{
    const std::string dir = fresh_workdir("save_into_designs");
    const std::string path = dir + "/file";
    const std::string notes = "# notes\nsome text, not a design\n";
    const struct {
        std::string content;
        bool taken;
    } cases[] = {
        {notes, false},
        {"1 2 3\n", false},
        {"", true},
        {"\n  \n", true},
        {record("A"), true},
        {record("A") + "torn tail 1 2", true},   // saved in front of the tail
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        FileTrouble trouble;
        const std::size_t number = save_record_into_designs(path, record("B"), trouble);
        EXPECT_EQ(number != 0, c.taken) << trouble.reason();
        if (!c.taken) {
            EXPECT_EQ(read_text_file(path), c.content);
            EXPECT_EQ(trouble.reason(), "not a designs file: it holds no design that can be read");
        } else {
            EXPECT_NE(read_text_file(path).find(record("B")), std::string::npos);
        }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << notes;
    FileTrouble trouble;
    EXPECT_EQ(save_record(path, record("B"), trouble), 1u);
    EXPECT_EQ(read_text_file(path), record("B") + notes);
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_EQ(save_record_into_designs(dir + "/missing", record("B"), trouble), 1u);
}

}  // namespace
