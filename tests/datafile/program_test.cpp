// The choice of design in the whole program, run headless as a user's script would: the preface
// key, then the lines and keys typed at the list, and what the data file holds afterwards. The
// script ends after the choice, so the program stops wherever it next waits for a key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "record_text.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

// Keys of the design dialogue that change nothing and save the design: Y to "Any changes?", RETURN
// for every field of the pass (spare ones are ignored by the questions), N to "Any more changes?",
// Y to saving, then the title typed and RETURN.
std::string save_unchanged_as(const std::string& title)
{
    return "Y" + std::string(30, '\r') + "NY" + title + "\r";
}

bool drawn(const ProgramRun& run, const std::string& text)
{
    for (const std::string& line : run.transcript)
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

// The program ended normally or because the script ran dry, never by a fault.
void expect_clean_end(const ProgramRun& run)
{
    EXPECT_TRUE(run.status == 0 || run.status == 3) << "status " << run.status << "\n" << run.err;
}

const std::string preface_text =
    "Outside Joy valve gear\n"
    "programmed for Amiga\n"
    "translated and rewritten for PC october '96\n\n"
    "doesn't cope with piston valves\n\n"
    "any key to continue";

// Written to a pipe, where clearing the screen writes nothing, the first words of the choice of
// design start on a line of their own instead of running on from the preface's last line.
TEST(DataFileProgram, OnPlainOutputTheChoiceOfDesignStartsOnTheLineAfterThePreface)
{
    const struct {
        const char* what;
        std::string file;     // the data file, none when empty
        std::string keys;
        std::string shown;    // what follows the preface
    } cases[] = {
        {"no data file", "", "q",
         "\ncannot open file zovkdat\ndefault values will be used\nany key to continue"},
        {"no readable design", "Broken\n", "q",
         "\nfile zovkdat holds no readable design\ndefault values will be used\nany key to continue"},
        {"a list", record("One", 1) + record("Two", 2), "q",
         "\nFiles available are:-\n\n1 One\n2 Two\n\nselect loco\t\n"
         "input ended before a design was selected; the data file is unchanged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = fresh_workdir("datafile-plain-output");
        if (!c.file.empty())
            std::ofstream(dir + "/zovkdat") << c.file;
        const ProgramRun run = run_program(c.keys, dir);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(run.out, preface_text + c.shown);
        // Nothing is written: no file is made, and one that is there stays as it was.
        if (c.file.empty())
            EXPECT_FALSE(fs::exists(dir + "/zovkdat"));
        else
            EXPECT_EQ(read_text_file(dir + "/zovkdat"), c.file);
    }
}

TEST(DataFileProgram, DeletingTheMiddleDesignOfThreeThenLoadingRewritesTheFile)
{
    const std::string dir = fresh_workdir("datafile-delete");
    std::ofstream(dir + "/zovkdat") << record("One", 1) << record("Two", 2) << record("Three", 3);
    const ProgramRun run = run_program("k2\nd2\nL", dir);
    expect_clean_end(run);
    EXPECT_NE(run.out.find("1 One\n2 Two\n3 Three\n\nselect loco\t\nLoad or Delete?\n\n"
                           "deleted Two\nFiles available are:-\n\n1 One\n2 Three\n\nselect loco\t"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_text_file(dir + "/zovkdat"), record("One", 1) + record("Three", 3));
}

// A file of twelve designs: nine listed by title and a line for the rest, the eleventh loaded by its
// number, or deleted with the other eleven kept byte for byte (some of them laid out by hand).
TEST(DataFileProgram, TwelveDesignsAreAllWithinReach)
{
    std::vector<std::string> records;
    for (int i = 1; i <= 12; ++i) {
        const std::string title = "Loco" + std::to_string(i);
        const std::string ab = std::to_string(i) + ".1234567";
        records.push_back(i % 2 == 0 ? record(title, i) : hand_record(title, ab.c_str()));
    }
    std::string content, without_eleventh;
    for (std::size_t i = 0; i < records.size(); ++i) {
        content += records[i];
        if (i != 10)
            without_eleventh += records[i];
    }
    const std::string listed =
        "\nFiles available are:-\n\n1 Loco1\n2 Loco2\n3 Loco3\n4 Loco4\n5 Loco5\n6 Loco6\n7 Loco7\n8 Loco8\n"
        "9 Loco9\n10-12: more designs, type the number\n\nselect loco\t";

    const std::string load_dir = fresh_workdir("datafile-twelve-load");
    std::ofstream(load_dir + "/zovkdat") << content;
    const ProgramRun load = run_program("k11\nL", load_dir);
    expect_clean_end(load);
    EXPECT_EQ(load.out.substr(0, preface_text.size() + listed.size()), preface_text + listed);
    EXPECT_TRUE(drawn(load, "50 345 1 Loco11"));
    EXPECT_TRUE(drawn(load, "50 360 1 ab=  11.123  cb=  43.000  cd=  21.250  dg=   3.750  fg=  21.938"));
    EXPECT_EQ(read_text_file(load_dir + "/zovkdat"), content);

    const std::string delete_dir = fresh_workdir("datafile-twelve-delete");
    std::ofstream(delete_dir + "/zovkdat") << content;
    const ProgramRun removal = run_program("k11\nD1\nL", delete_dir);
    expect_clean_end(removal);
    EXPECT_NE(removal.out.find("\nLoad or Delete?\n\ndeleted Loco11\nFiles available are:-\n"),
              std::string::npos)
        << removal.out;
    EXPECT_NE(removal.out.find("9 Loco9\n10-11: more designs, type the number\n"), std::string::npos)
        << removal.out;
    EXPECT_TRUE(drawn(removal, "50 345 1 Loco1"));
    EXPECT_EQ(read_text_file(delete_dir + "/zovkdat"), without_eleventh);
}

TEST(DataFileProgram, EndOfInputAtSelectLocoEndsTheProgramWithAMessageAndTheFileUnchanged)
{
    const std::string dir = fresh_workdir("datafile-eof");
    const std::string content = record("One", 1) + record("Two", 2);
    std::ofstream(dir + "/ZOVKDAT") << content;
    const ProgramRun run = run_program("k\nabc\n", dir);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("Try again\n\ninput ended before a design was selected; the data file is "
                           "unchanged\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_text_file(dir + "/ZOVKDAT"), content);
    EXPECT_FALSE(fs::exists(dir + "/zovkdat"));
}

TEST(DataFileProgram, DesignSavedInTheDialogueIsListedLastInTheNextRun)
{
    const std::string dir = fresh_workdir("datafile-save");
    // The design loaded and saved again is the default one, which passes the dialogue's checks.
    const std::string content = record("One", 1) + record("Two", 8);
    std::ofstream(dir + "/ZOVKDAT") << content;
    const ProgramRun first = run_program("k2\nL" + save_unchanged_as("Dyak"), dir);
    expect_clean_end(first);
    EXPECT_TRUE(drawn(first, "50 345 1 Two"));
    // Confirmed under the title entry, naming the file that was written.
    EXPECT_TRUE(drawn(first, "0 460 1 saved as Dyak in ZOVKDAT, design 3"));
    EXPECT_EQ(read_text_file(dir + "/ZOVKDAT"), content + record("Dyak", 8));
    EXPECT_FALSE(fs::exists(dir + "/zovkdat"));

    const ProgramRun second = run_program("k3\nL", dir);
    EXPECT_NE(second.out.find("1 One\n2 Two\n3 Dyak\n\nselect loco\t"), std::string::npos) << second.out;
    EXPECT_TRUE(drawn(second, "50 345 1 Dyak"));
}

TEST(DataFileProgram, DefaultDesignSavedUnderItsOwnTitleMakesTheFileAndIsLoadedNextTime)
{
    const std::string dir = fresh_workdir("datafile-save-default");
    const ProgramRun first = run_program("kk" + save_unchanged_as(""), dir);
    expect_clean_end(first);
    std::string saved = record("Lynton_&_Barnstaple", 8);
    EXPECT_EQ(read_text_file(dir + "/zovkdat"), saved);
    EXPECT_TRUE(drawn(first, "0 460 1 saved as Lynton_&_Barnstaple in zovkdat, design 1"));

    // The only design of the file is loaded without a list or a question.
    const ProgramRun second = run_program("k", dir);
    EXPECT_EQ(second.out.find("select loco"), std::string::npos);
    EXPECT_TRUE(drawn(second, "50 345 1 Lynton_&_Barnstaple"));
}

TEST(DataFileProgram, SaveThatCannotBeWrittenIsReportedOnTheScreenAndTheRunGoesOn)
{
    const std::string dir = fresh_workdir("datafile-save-refused");
    fs::create_directory(dir + "/zovkdat");
    const ProgramRun run = run_program("kk" + save_unchanged_as("Dyak") + "k", dir);
    expect_clean_end(run);
    EXPECT_NE(run.out.find("cannot open file zovkdat\n"), std::string::npos) << run.out;
    EXPECT_TRUE(drawn(run, "design not saved: cannot write zovkdat (Is a directory), any key"));
    // After the key the main loop starts with the design in memory.
    EXPECT_TRUE(drawn(run, "oval diagrams (O) or moving picture (M)"));
    EXPECT_TRUE(fs::is_empty(dir + "/zovkdat"));
}

}  // namespace
