// Choosing a design from the designs file at start-up, and saving one from the design dialogue, in
// a scratch directory: what the console shows for the keys typed, which design ends up current, and
// what the file holds afterwards.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_session.h"
#include "record_text.h"
#include "flow/datafile.h"
#include "flow/shared_values.h"
#include "platform/console.h"
#include "platform/harness.h"

namespace {

namespace fs = std::filesystem;

using DataFile = DataFileSession;

// The list of designs with these titles; with `count` above nine, the titles are the first nine
// and a line offers the numbers of the rest.
std::string list_of(const std::vector<std::string>& titles, std::size_t count = 0)
{
    std::string text = "Files available are:-\n\n";
    int n = 0;
    for (const std::string& title : titles)
        text += std::to_string(++n) + " " + title + "\n";
    if (count > 9)
        text += "10-" + std::to_string(count) + ": more designs, type the number\n";
    return text + "\nselect loco\t";
}

const std::string load_or_delete = "\nLoad or Delete?\n\n";

// The console of these tests is no terminal, so the first words of the choice of design start on a
// line of their own (after the preface's last words in a run of the program).
const std::string fresh_line = "\n";

// Files may grow to `bytes` at most in this process (RLIM_INFINITY: no limit again): a write beyond
// fails as on a full disk, for root too. The death test's own capture of standard error is a file as
// well, so the limit is lifted before the child reports.
void limit_file_size(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(DataFile, MissingFileAnnouncesTheDefaultDesignAndCreatesNothing)
{
    keys("k");
    input("zovkdat");
    EXPECT_EQ(output(),
              fresh_line + "cannot open file zovkdat\ndefault values will be used\nany key to continue\n");
    EXPECT_STREQ(design().name, "Lynton & Barnstaple");
    EXPECT_EQ(design().cd, 21.25);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_FALSE(keys_left());
}

// A file that opens but has no readable design: empty, blank, or a broken first record.
TEST_F(DataFile, FileWithoutAReadableDesignGivesTheDefaultsAndIsLeftAlone)
{
    for (const std::string& content : {std::string(), std::string("\n \n"), std::string("Broken\n-1\n8.0\nx\n"),
                                       "Lynton & Barnstaple\n" + record("Dyak").substr(5)}) {
        SCOPED_TRACE(content);
        write_file("zovkdat", content);
        restart("k");
        input("zovkdat");
        EXPECT_EQ(output(), fresh_line + "file zovkdat holds no readable design\ndefault values will be used\n"
                            "any key to continue\n");
        EXPECT_STREQ(design().name, "Lynton & Barnstaple");
        EXPECT_EQ(read_file("zovkdat"), content);
    }
}

TEST_F(DataFile, SingleRecordIsLoadedAtOnceWithoutAListEvenWithABrokenOneAfterIt)
{
    const std::string content = hand_record("Dyak", "7.25") + "Half\n1\n8.0\n";
    write_file("zovkdat", content);
    keys("");
    input("zovkdat");
    EXPECT_EQ(output(), "");
    EXPECT_STREQ(design().name, "Dyak");
    EXPECT_EQ(design().ab, 7.25);
    EXPECT_EQ(read_file("zovkdat"), content);
}

TEST_F(DataFile, LoadingWithoutDeletingLeavesTheFileByteForByte)
{
    const std::string content = hand_record("One", "1.1234567") + "\n\n" + hand_record("Two", "2.1234567");
    write_file("zovkdat", content);
    keys("2\nl");
    input("zovkdat");
    EXPECT_EQ(output(), fresh_line + list_of({"One", "Two"}) + load_or_delete);
    EXPECT_STREQ(design().name, "Two");
    EXPECT_EQ(design().ab, 2.1234567);
    EXPECT_EQ(read_file("zovkdat"), content);
}

// After a deletion, confirmed by its title, the list is shown again, renumbered, until a design is
// loaded or one is left; the file is then rewritten with the designs that remain, as they were.
TEST_F(DataFile, DeletingADesignRenumbersTheListAndTheFileIsRewrittenWithTheRest)
{
    const std::string cut_title = "ABCDEFGHIJKLMNOPQRS";
    const struct {
        const char* what;
        std::string file;
        const char* keys;
        std::vector<std::vector<std::string>> lists;   // each list shown, in turn
        const char* deleted;                           // after the first list
        std::string loaded;
        double ab;
        std::string rewritten;
    } cases[] = {
        {"one of two: the other is loaded without a question", record("One", 1) + record("Two", 2), "1\nD",
         {{"One", "Two"}}, "One", "Two", 2, record("Two", 2)},
        {"the middle of three, then a load", record("One", 1) + record("Two", 2) + record("Three", 3),
         "2\nd2\nL", {{"One", "Two", "Three"}, {"One", "Three"}}, "Two", "Three", 3,
         record("One", 1) + record("Three", 3)},
        // A title of 25 characters in a hand-edited file is listed and taken cut to 19; in the file
        // it stays whole, as do the records after it.
        {"a title cut to 19", record("ABCDEFGHIJKLMNOPQRSTUVWXY", 1) + record("Two", 2) + record("Three", 3),
         "3\nD1\nL", {{cut_title, "Two", "Three"}, {cut_title, "Two"}}, "Three", cut_title, 1,
         record("ABCDEFGHIJKLMNOPQRSTUVWXY", 1) + record("Two", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        write_file("zovkdat", c.file);
        restart(c.keys);
        input("zovkdat");
        std::string shown = fresh_line;
        for (const auto& titles : c.lists)
            shown += list_of(titles) + load_or_delete +
                     (&titles == &c.lists.front() ? "deleted " + std::string(c.deleted) + "\n" : "");
        EXPECT_EQ(output(), shown);
        EXPECT_EQ(design().name, c.loaded);
        EXPECT_EQ(design().ab, c.ab);
        EXPECT_EQ(read_file("zovkdat"), c.rewritten);
        EXPECT_FALSE(keys_left());
    }
}

// On a terminal the screen is cleared after a deletion, so the confirmation and the renumbered list
// stand alone.
TEST_F(DataFile, ListAfterADeletionIsShownOnAClearedTerminalScreen)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    std::FILE* screen = fdopen(terminal, "w");
    ASSERT_NE(screen, nullptr);

    write_file("zovkdat", record("One", 1) + record("Two", 2) + record("Three", 3));
    keys("2\nD1\nL");
    set_console_streams(console_in(), screen);
    input("zovkdat");
    std::fflush(screen);
    std::string shown(4096, '\0');
    const ssize_t got = ::read(master, shown.data(), shown.size());
    shown.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::fclose(screen);
    ::close(master);

    EXPECT_EQ(shown, list_of({"One", "Two", "Three"}) + load_or_delete + "\033[2J\033[H" + "deleted Two\n" +
                         list_of({"One", "Three"}) + load_or_delete);
    EXPECT_STREQ(design().name, "One");
}

TEST_F(DataFile, OtherKeysAtLoadOrDeleteAreIgnored)
{
    write_file("zovkdat", record("One", 1) + record("Two", 2));
    keys("1\nxq\r 1l");
    input("zovkdat");
    EXPECT_STREQ(design().name, "One");
    EXPECT_FALSE(keys_left());
}

// Twelve designs: the first nine listed by title, a line for the numbers 10 to 12, and every one
// of them within reach for Load and Delete. The records the list does not name are hand-written, so
// a rewrite is seen to carry each design that remains exactly as it was.
TEST_F(DataFile, TwelveRecordsListNineAndTheRestAreChosenByNumber)
{
    std::vector<std::string> records;
    std::vector<std::string> titles;
    for (int i = 1; i <= 12; ++i) {
        titles.push_back("Loco" + std::to_string(i));
        const std::string ab = std::to_string(i) + ".1234567";
        records.push_back(i <= 9 ? record(titles.back(), i) : hand_record(titles.back(), ab.c_str()));
    }
    const auto file_without = [&](std::size_t deleted) {
        std::string text;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (i + 1 != deleted)
                text += records[i];
        return text;
    };
    const std::vector<std::string> first_nine(titles.begin(), titles.begin() + 9);
    std::vector<std::string> nine_after_first = first_nine;
    nine_after_first.erase(nine_after_first.begin());
    nine_after_first.push_back("Loco10");

    const struct {
        const char* what;
        const char* keys;
        std::string shown;
        const char* loaded;
        double ab;
        std::string file;
    } cases[] = {
        {"the eleventh loaded", "11\nL", list_of(first_nine, 12) + load_or_delete, "Loco11", 11.1234567,
         file_without(0)},
        {"the eleventh deleted, then the first loaded", "11\nD1\nL",
         list_of(first_nine, 12) + load_or_delete + "deleted Loco11\n" + list_of(first_nine, 11) +
             load_or_delete,
         "Loco1", 1, file_without(11)},
        {"the first deleted: the tenth moves up into the list", "1\nD9\nL",
         list_of(first_nine, 12) + load_or_delete + "deleted Loco1\n" + list_of(nine_after_first, 11) +
             load_or_delete,
         "Loco10", 10.1234567, file_without(1)},
        {"a number beyond the count", "13\n12\nL",
         list_of(first_nine, 12) + "selection doesn't exist, try again\t" + load_or_delete, "Loco12",
         12.1234567, file_without(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        write_file("zovkdat", file_without(0));
        restart(c.keys);
        input("zovkdat");
        EXPECT_EQ(output(), fresh_line + c.shown);
        EXPECT_STREQ(design().name, c.loaded);
        EXPECT_EQ(design().ab, c.ab);
        EXPECT_EQ(read_file("zovkdat"), c.file);
        EXPECT_FALSE(keys_left());
    }
}

TEST_F(DataFile, BrokenRecordAndWhatFollowsItSurviveARewrite)
{
    const std::string broken = "Lynton & Barnstaple\n-1\n8.000000\n" + record("Later", 5);
    write_file("zovkdat", record("One", 1) + record("Two", 2) + broken);
    keys("2\nD");
    input("zovkdat");
    EXPECT_STREQ(design().name, "One");
    EXPECT_EQ(read_file("zovkdat"), record("One", 1) + broken);
}

TEST_F(DataFile, SelectLocoAsksAgainUntilANumberInRangeIsTyped)
{
    write_file("zovkdat", record("One", 1) + record("Two", 2) + record("Three", 3));
    keys("0\n4\nabc\n\n   \n-1\n3 abc 2\nL");
    input("zovkdat");
    EXPECT_EQ(output(), fresh_line + list_of({"One", "Two", "Three"}) + "selection doesn't exist, try again\t"
                            "selection doesn't exist, try again\tTry again\n"
                            "selection doesn't exist, try again\t" + load_or_delete);
    EXPECT_STREQ(design().name, "Three");
}

TEST_F(DataFile, EndOfInputAtSelectLocoEndsTheProgramAndLeavesTheFile)
{
    const std::string content = record("One", 1) + record("Two", 2) + record("Three", 3);
    write_file("zovkdat", content);
    // A deletion is not written before the choice is finished.
    EXPECT_EXIT(
        {
            keys("1\nD\n\nabc\n");
            input("zovkdat");
            std::exit(0);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(read_file("zovkdat"), content);
}

TEST_F(DataFile, SavedDesignIsListedLastAndReadsBackWithSixDecimals)
{
    write_file("zovkdat", record("One", 1));
    keys("");
    defaults();
    std::strcpy(design().name, "Dyak");
    design().ab = 12.3456789;
    append("ZOVKDAT");
    EXPECT_EQ(read_file("zovkdat"), record("One", 1) + record("Dyak", 12.345679));
    EXPECT_FALSE(fs::exists("ZOVKDAT"));

    restart("2\nL");
    input("zovkdat");
    EXPECT_EQ(output(), fresh_line + list_of({"One", "Dyak"}) + load_or_delete);
    EXPECT_EQ(design().ab, 12.345679);
}

TEST_F(DataFile, DefaultTitleWithBlanksIsSavedAsOneWordAndDoesNotHarmTheRecordsAfterIt)
{
    keys("");
    defaults();
    append("ZOVKDAT");
    std::strcpy(design().name, "After");
    append("ZOVKDAT");
    restart("1\nD");
    input("zovkdat");
    EXPECT_EQ(output(), fresh_line + list_of({"Lynton_&_Barnstaple", "After"}) + load_or_delete +
                            "deleted Lynton_&_Barnstaple\n");
    EXPECT_STREQ(design().name, "After");
    EXPECT_EQ(design().cd, 21.25);
}

// The lower- and upper-case names are one data file, whichever of them exists; the saves of the
// dialogue ("ZOVKDAT") and the choice at start-up ("zovkdat") both reach it.
TEST_F(DataFile, BothFormsOfTheNameReachTheOneDataFile)
{
    const struct {
        const char* what;
        bool lower, upper;    // which names exist beforehand, each holding a design of that name
        const char* used;
    } cases[] = {
        {"neither: made lower-case", false, false, "zovkdat"},
        {"lower-case only", true, false, "zovkdat"},
        {"upper-case only", false, true, "ZOVKDAT"},
        {"both: the lower-case one", true, true, "zovkdat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        if (c.lower)
            write_file("zovkdat", record("zovkdat", 1));
        if (c.upper)
            write_file("ZOVKDAT", record("ZOVKDAT", 1));
        const bool existed = c.lower || c.upper;

        restart("");
        defaults();
        std::strcpy(design().name, "Saved");
        append("ZOVKDAT");
        append("zovkdat");
        EXPECT_EQ(read_file(c.used), (existed ? record(c.used, 1) : "") + record("Saved") +
                                         record("Saved"));
        if (c.lower && c.upper) {
            EXPECT_EQ(read_file("ZOVKDAT"), record("ZOVKDAT", 1));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), c.lower + c.upper + !existed);

        restart("1\nL");
        input("zovkdat");
        EXPECT_EQ(output(), existed ? fresh_line + list_of({c.used, "Saved", "Saved"}) + load_or_delete
                                    : fresh_line + list_of({"Saved", "Saved"}) + load_or_delete);
        EXPECT_STREQ(design().name, existed ? c.used : "Saved");
    }
}

// The dialogue saves in graphics mode: a save that fails says so in one line of the dialogue area
// and waits for a key, since the screen is cleared when the dialogue ends.
TEST_F(DataFile, SaveThatCannotBeWrittenSaysSoOnTheScreenAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* reason;
    };
    const Case cases[] = {
        {"a directory in the file's place", [] { fs::create_directory("zovkdat"); }, "Is a directory"},
        // A device is no designs file, even one that takes writes (a full disk is the file size limit
        // case below).
        {"a device in the file's place", [] { fs::create_symlink("/dev/full", "zovkdat"); }, "not a regular file"},
        // Written, it would make every later start refuse the whole file.
        {"a file the design would take past 16 MB",
         [] { write_file("zovkdat", record("Big") + std::string(16 * 1024 * 1024 - 300, ' ')); },
         "past the 16 MB read limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        c.prepare();
        restart("k", true);
        defaults();
        append("ZOVKDAT");
        ASSERT_EQ(transcript().size(), 1u);
        EXPECT_EQ(transcript()[0], std::string("0 135 15 design not saved: cannot write zovkdat (") + c.reason +
                                       "), any key");
        EXPECT_FALSE(keys_left());
        if (fs::is_regular_file("zovkdat")) {
            EXPECT_EQ(fs::file_size("zovkdat"), 16u * 1024 * 1024 - 300 + record("Big").size());
        }
    }
}

TEST_F(DataFile, SaveThatFailsPartWayIsTakenBackSoTheFileStaysReadable)
{
    const std::string content = record("One", 1) + record("Two", 2);
    write_file("zovkdat", content);
    const auto save_with_little_room = [&] {
        limit_file_size(content.size() + 40);
        keys("k", true);
        defaults();
        append("ZOVKDAT");
        limit_file_size(RLIM_INFINITY);
        for (const std::string& line : transcript())
            std::fprintf(stderr, "%s\n", line.c_str());
        std::exit(keys_left() ? 2 : 0);
    };
    EXPECT_EXIT(save_with_little_room(), testing::ExitedWithCode(0), "^0 135 15 design not saved: cannot write zovkdat \\(File too large\\), any key\n$");
    EXPECT_EQ(read_file("zovkdat"), content);
}

// A save is confirmed in one line of the dialogue area with the title as stored, the file written
// and the number the list will give the design, and the line is held a while without taking a key
// (the next key is the main loop's). What the list could not read is not written to: the save is
// refused, and the refusal waits for a key.
TEST_F(DataFile, SaveThatSucceedsIsConfirmedWithTheTitleTheFileAndTheDesignsNumber)
{
    const struct {
        const char* what;
        const char* name;       // of the file there before the save, if any
        std::string before;
        const char* shown;
        std::size_t number;     // 0: not saved
    } cases[] = {
        {"no file yet", nullptr, "", "0 135 15 saved as Lynton_&_Barnstaple in zovkdat, design 1", 1},
        {"two designs", "zovkdat", record("One", 1) + record("Two", 2),
         "0 135 15 saved as Lynton_&_Barnstaple in zovkdat, design 3", 3},
        {"the upper-case file", "ZOVKDAT", record("One", 1),
         "0 135 15 saved as Lynton_&_Barnstaple in ZOVKDAT, design 2", 2},
        {"in front of an unreadable part", "zovkdat", record("One", 1) + "Half\n1\n8.0\n",
         "0 135 15 saved as Lynton_&_Barnstaple in zovkdat, design 2", 2},
        {"a link to a device the list cannot read", nullptr, "",
         "0 135 15 design not saved: cannot write zovkdat (not a regular file), any key", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        if (c.name != nullptr)
            write_file(c.name, c.before);
        else if (c.number == 0)
            fs::create_symlink("/dev/null", "zovkdat");
        restart("k", true);
        defaults();
        EXPECT_EQ(append("ZOVKDAT"), c.number);
        ASSERT_EQ(transcript().size(), 1u);
        EXPECT_EQ(transcript()[0], c.shown);
        if (c.number == 0) {
            EXPECT_FALSE(keys_left());
            continue;
        }
        EXPECT_TRUE(keys_left());
        EXPECT_TRUE(kbhit()) << "the confirmation is held for at least a key hold";

        // The number is the one the list gives the design at the next start.
        restart(c.number == 1 ? "" : std::to_string(c.number) + "\nL");
        input("zovkdat");
        EXPECT_STREQ(design().name, "Lynton_&_Barnstaple");
        EXPECT_FALSE(keys_left());
    }
}

TEST_F(DataFile, AppendToAFileThatEndsWithoutALineEndStartsTheRecordOnANewLine)
{
    std::string content = record("One", 1);
    content.pop_back();
    write_file("zovkdat", content);
    keys("");
    defaults();
    std::strcpy(design().name, "Two");
    append("ZOVKDAT");
    EXPECT_EQ(read_file("zovkdat"), record("One", 1) + record("Two"));
}

// The reading stops at a record that cannot be read whole, so a design saved after it would never
// be offered again: it goes in front of the unreadable part, which stays after it byte for byte.
TEST_F(DataFile, DesignSavedToAFileWithAnUnreadablePartGoesBeforeItAndIsOfferedNextTime)
{
    const std::string one = record("One", 1);
    const std::string one_unended = one.substr(0, one.size() - 1);
    const std::string dyak = record("Dyak");
    const struct {
        const char* what;
        std::string before, after;   // the file before the save and after it
        std::string listed;          // the list at the next start; empty: the design is loaded at once
        const char* loaded;          // the design loaded with the keys "2", L
    } cases[] = {
        {"two designs, then half a record", one + record("Two", 2) + "Half\n1\n8.0\n",
         one + record("Two", 2) + dyak + "Half\n1\n8.0\n",
         list_of({"One", "Two", "Dyak"}) + load_or_delete, "Two"},
        {"a broken first record", "\nBroken\n-1\nx\n" + record("Later", 5),
         "\n" + dyak + "Broken\n-1\nx\n" + record("Later", 5), "", "Dyak"},
        {"a broken last line without a line end", one + "Ha", one + dyak + "Ha",
         list_of({"One", "Dyak"}) + load_or_delete, "Dyak"},
        {"a broken record on the line of the last field", one_unended + " Ha\n",
         one_unended + " \n" + dyak + "Ha\n", list_of({"One", "Dyak"}) + load_or_delete, "Dyak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_directory();
        write_file("zovkdat", c.before);
        restart("");
        defaults();
        std::strcpy(design().name, "Dyak");
        append("ZOVKDAT");
        EXPECT_EQ(read_file("zovkdat"), c.after);
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);

        restart(c.listed.empty() ? "" : "2\nL");
        design() = locodata{};
        input("zovkdat");
        EXPECT_EQ(output(), c.listed.empty() ? "" : fresh_line + c.listed);
        EXPECT_STREQ(design().name, c.loaded);
    }
}

TEST_F(DataFile, RewriteKeepsTheFilesPermissionsAndASymbolicLinkToIt)
{
    fs::create_directory("store");
    write_file("store/designs", record("One", 1) + record("Two", 2));
    fs::permissions("store/designs", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("store/designs", "zovkdat");
    keys("1\nD");
    input("zovkdat");
    EXPECT_TRUE(fs::is_symlink("zovkdat"));
    EXPECT_EQ(read_file("store/designs"), record("Two", 2));
    EXPECT_EQ(fs::status("store/designs").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator("store"), fs::directory_iterator()), 1);
}

// The new file fills up part-way (a file size limit stands in for a full disk, and refuses root as
// well): the old file stays as it was, the user is told, and the design chosen is still loaded.
TEST_F(DataFile, RewriteThatFailsPartWayLeavesTheOldFileWhole)
{
    const std::string content = record("One", 1) + record("Two", 2) + record("Three", 3);
    write_file("zovkdat", content);
    const auto delete_with_little_room = [&] {
        limit_file_size(100);
        keys("1\nD2\nLk");
        input("zovkdat");
        limit_file_size(RLIM_INFINITY);
        std::fprintf(stderr, "[%s] %s", design().name, output().c_str());
        std::exit(keys_left() ? 2 : 0);
    };
    EXPECT_EXIT(delete_with_little_room(), testing::ExitedWithCode(0),
        "\\[Three\\] .*cannot rewrite file zovkdat \\(File too large\\): nothing was deleted from it\n"
        "any key to continue\n$");
    EXPECT_EQ(read_file("zovkdat"), content);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(DataFile, RewriteInADirectoryThatRefusesNewFilesLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not refuse root (the file size limit case covers it)";
    fs::create_directory("locked");
    const std::string content = record("One", 1) + record("Two", 2);
    write_file("locked/zovkdat", content);
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    keys("1\nDk");
    input("locked/zovkdat");
    fs::permissions("locked", fs::perms::owner_all);
    EXPECT_NE(output().find("cannot rewrite file locked/zovkdat (Permission denied): nothing was "
                            "deleted from it\nany key to continue\n"),
              std::string::npos);
    EXPECT_STREQ(design().name, "Two");
    EXPECT_EQ(read_file("locked/zovkdat"), content);
}

}  // namespace
