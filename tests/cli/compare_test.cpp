// zovkcal compare as a user runs it: every A and B figure against what events, cutoff and design
// print for that design alone, B - A against the printed figures, a design compared with itself,
// a B that cannot be placed at all, and bad input for B.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

// ZOVK_TEST_DATA has to be a string literal naming a folder. This is one file in it, passed to
// --file as it stands. The tests share it, so a test that saves works on a copy.
const std::string fixture = std::string(ZOVK_TEST_DATA) + "/analysis_designs";
// compare and events get this same list, so the rows of both outputs line up by index.
const std::string angles = "-25,-10,-2.5,0,3.1,10,25";

ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    return run_command(args, "", fresh_workdir(name));
}

// Joins argument lists left to right. The left list is taken by value and grown, so the lists kept
// in Pair stay unchanged and can be reused for the next run. A braced list cannot be an operand of
// +, which is why the callers spell out the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Splits on any run of white space, so rows can be compared without regard to column widths. A
// failure message comes out as several words, which changes the word count of its row.
std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The lines of `text` after the line `heading`, up to the next empty line.
std::vector<std::string> section(const std::string& text, const std::string& heading)
{
    std::vector<std::string> lines = lines_of(text), found;
    bool in = false;
    for (const std::string& line : lines) {
        // The order of the three tests matters: the end is looked for before the line is kept, and
        // the heading is matched last so that it is not part of the result. A heading that is
        // missing gives an empty list, which the size checks of the callers then catch.
        if (in && line.empty()) break;
        if (in) found.push_back(line);
        if (line == heading) in = true;
    }
    return found;
}

// The printed B - A of two printed figures, to the decimals of A's.
std::string printed_difference(const std::string& a, const std::string& b)
{
    // Counts the characters after the point: "1.250" has five with the point at index 1, so 5 - 1
    // - 1 = 3 decimals. A figure without a point gets none.
    const std::size_t point = a.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(a.size() - point - 1);
    char text[64];
    // Adding 0.0 turns a negative zero into a plain one, so "-0.000" less "0.000" prints as
    // "0.000". With A "1.250" and B "1.5" the result is "0.250".
    std::snprintf(text, sizeof text, "%.*f", decimals,
                  std::strtod(b.c_str(), nullptr) - std::strtod(a.c_str(), nullptr) + 0.0);
    return text;
}

// One comparison in two spellings. The compare command is a followed by with, so a --file in a
// serves B too unless --with-file is given; b has to describe the same design on its own.
struct Pair {
    const char* name;
    std::vector<std::string> a, b;  // the design options of A and of B, as events takes them
    std::vector<std::string> with;  // the same B as compare takes it
};

const Pair pairs[] = {
    {"higher slide centre",
     {"--file", fixture, "--design", "1"},
     {"--file", fixture, "--design", "1", "--set", "at=14"},
     {"--with", "1", "--with-set", "at=14"}},
    {"another record",
     {"--file", fixture, "--design", "Quarter_scale"},
     {"--file", fixture, "--design", "4"},
     {"--with", "4"}},
    {"built-in against a changed lap",
     {"--design", "default"},
     {"--design", "default", "--set", "lap=0.6", "--set", "slide=1"},
     {"--with", "default", "--with-file", fixture, "--with-set", "lap=0.6", "--with-set", "slide=1"}},
    {"B fails past 25 degrees",
     {"--file", fixture, "--design", "1"},
     {"--file", fixture, "--design", "FailsPast25"},
     {"--with", "FailsPast25"}},
};

TEST(Compare, EveryFigureOfAAndBIsWhatEventsCutoffAndDesignPrintForThatDesignAlone)
{
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const std::vector<std::string> compare =
            std::vector<std::string>{"compare"} + pair.a + pair.with + std::vector<std::string>{"--angles", angles};
        const ProgramRun json = zovkcal(compare + std::vector<std::string>{"--format", "json"}, "compare-json");
        const ProgramRun text = zovkcal(compare, "compare-text");
        const ProgramRun csv = zovkcal(compare + std::vector<std::string>{"--format", "csv"}, "compare-csv");
        // Status 1 is let through here because a design that fails somewhere still prints its
        // answer; the exact value is checked after both designs have run. Stopping on other
        // statuses keeps parse from throwing on output that is not JSON.
        ASSERT_TRUE(json.status == 0 || json.status == 1) << json.err;
        const nlohmann::json answer = nlohmann::json::parse(json.out);
        // Collects the highest exit status of the single-design runs over both A and B: one 1
        // among zeros makes it 1.
        int worst = 0;
        std::vector<std::string> event_lines, cutoff_lines;
        for (const auto& [which, options] : {std::pair{"A", pair.a}, std::pair{"B", pair.b}}) {
            SCOPED_TRACE(which);
            const nlohmann::json& mine = answer[which];
            const ProgramRun events = zovkcal(std::vector<std::string>{"events"} + options +
                                                  std::vector<std::string>{"--angles", angles, "--format", "json"},
                                              "events");
            const ProgramRun cutoff = zovkcal(
                std::vector<std::string>{"cutoff"} + options + std::vector<std::string>{"--format", "json"}, "cutoff");
            const ProgramRun design = zovkcal(
                std::vector<std::string>{"design"} + options + std::vector<std::string>{"--format", "json"}, "design");
            worst = std::max({worst, events.status, cutoff.status, design.status});
            const nlohmann::json e = nlohmann::json::parse(events.out), c = nlohmann::json::parse(cutoff.out),
                                 d = nlohmann::json::parse(design.out);
            // Whole JSON values are compared without a tolerance, so names, nulls and numbers must
            // all agree. The parsed answers are const, and operator[] on a const json needs the
            // key to exist.
            EXPECT_EQ(mine["events"], e["rows"]);
            EXPECT_EQ(mine["cutoffs"], c["rows"]);
            EXPECT_EQ(mine["design"], d["design"]);
            for (const char* key : {"w_mid", "lead", "cutoff_75_slide_angle", "checks"})
                EXPECT_EQ(mine[key], d[key]) << key;

            // The text rows are the events and cutoff subcommands' rows with the design's letter.
            const ProgramRun events_text =
                zovkcal(std::vector<std::string>{"events"} + options + std::vector<std::string>{"--angles", angles},
                        "events-text");
            const ProgramRun cutoff_text = zovkcal(std::vector<std::string>{"cutoff"} + options, "cutoff-text");
            const std::vector<std::string> alone_events = lines_of(events_text.out),
                                           alone_cutoffs = lines_of(cutoff_text.out);
            const std::vector<std::string> side_events = section(text.out, "valve events:");
            const std::vector<std::string> side_cutoffs = section(text.out, "slide angle for each cut-off:");
            // Each row of a single design becomes three in compare: A, B, then B - A. The offset
            // picks the design's row within its group.
            const std::size_t offset = which[0] == 'A' ? 0 : 1;
            // Two leading lines are kept once and every later line is tripled: 9 lines alone make
            // 2 + 3 * 7 = 23. It is an ASSERT because the loop below indexes by this layout.
            ASSERT_EQ(side_events.size(), 2 + 3 * (alone_events.size() - 2));
            for (std::size_t k = 2; k < alone_events.size(); ++k) {
                std::vector<std::string> expected = words_of(alone_events[k]);
                // The letter comes second in an event row, after the slide angle, but third in a
                // cut-off row below.
                expected.insert(expected.begin() + 1, which);
                EXPECT_EQ(words_of(side_events[2 + 3 * (k - 2) + offset]), expected);
            }
            ASSERT_EQ(side_cutoffs.size(), 2 + 3 * (alone_cutoffs.size() - 2));
            for (std::size_t k = 2; k < alone_cutoffs.size(); ++k) {
                std::vector<std::string> expected = words_of(alone_cutoffs[k]);
                expected.insert(expected.begin() + 2, which);
                EXPECT_EQ(words_of(side_cutoffs[2 + 3 * (k - 2) + offset]), expected);
            }

            // The long CSV holds the events CSV's fields, by slide angle and name.
            const ProgramRun events_csv = zovkcal(std::vector<std::string>{"events"} + options +
                                                      std::vector<std::string>{"--angles", angles, "--format", "csv"},
                                                  "events-csv");
            const std::vector<std::string> alone = lines_of(events_csv.out), long_form = lines_of(csv.out);
            std::vector<std::string> expected_rows, found_rows;
            std::vector<std::string> names;
            for (std::size_t k = 0; k < alone.size(); ++k) {
                // The fields hold no commas in these designs: a plain split reads them.
                std::vector<std::string> fields;
                std::stringstream in(alone[k]);
                for (std::string field; std::getline(in, field, ',');)
                    fields.push_back(field);
                // getline yields no field after a final comma, so "a,b," would give two fields.
                // The empty last one is added by hand.
                if (alone[k].back() == ',') fields.push_back("");
                // The first line holds the column names, which label each value in the rows that
                // follow.
                if (k == 0) {
                    names = fields;
                    continue;
                }
                // Turns one wide row into one long row per column. Field 0 is the slide angle and
                // is repeated in each of them, so the loop starts at 1.
                for (std::size_t f = 1; f < fields.size(); ++f) {
                    // A failure text with a space is expected in quotes in the long form; an empty
                    // one stays bare.
                    const std::string failure =
                        fields[f].find(' ') != std::string::npos ? "\"" + fields[f] + "\"" : fields[f];
                    // With an angle of -10 and no failure, A's row reads
                    // "events,A,-10,,,failure,". Two columns stay empty between the angle and the
                    // name.
                    expected_rows.push_back("events," + std::string(which) + "," + fields[0] + ",,," + names[f] + "," +
                                            (names[f] == "failure" ? failure : fields[f]));
                }
            }
            // Rows are kept in the order found, so the comparison checks their order and number as
            // well as their text.
            for (const std::string& line : long_form)
                if (line.rfind("events," + std::string(which) + ",", 0) == 0) found_rows.push_back(line);
            EXPECT_EQ(found_rows, expected_rows);
        }
        EXPECT_EQ(json.status, worst);

        // B - A is the difference of the printed A and B figures, wherever both rows are whole.
        const std::vector<std::string> side_events = section(text.out, "valve events:");
        // The difference is taken from the rounded figures, so that a reader can redo the sum. To
        // one decimal, 0.14 and 0.26 print as 0.1 and 0.3 and must show 0.2, while the unrounded
        // difference of 0.12 would show 0.1.
        for (std::size_t k = 2; k + 2 < side_events.size(); k += 3) {
            const std::vector<std::string> a = words_of(side_events[k]), b = words_of(side_events[k + 1]),
                                           d = words_of(side_events[k + 2]);
            // A whole row has 14 words: the angle, the letter, the direction and eleven figures.
            if (a.size() != 14 || b.size() != 14 || a[2] != b[2]) continue;  // a failure, or a direction apart
            // One word for the angle, three for "B - A" and eleven figures make 15. That puts
            // figure f of A and B at f + 1 in the difference row.
            ASSERT_EQ(d.size(), 15u) << side_events[k + 2];  // "B - A" is three words, the direction none
            for (std::size_t f = 3; f < 14; ++f)
                EXPECT_EQ(d[f + 1], printed_difference(a[f], b[f])) << side_events[k + 2];
        }
    }
}

TEST(Compare, TheBuiltInDesignWithItselfHasNoDifferences)
{
    const ProgramRun text = zovkcal({"compare", "--design", "default", "--with", "default"}, "same-text");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("summary: No differences: A and B have the same dimensions and the same figures.\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("dimensions that differ:\n  none\n"), std::string::npos);
    const ProgramRun json =
        zovkcal({"compare", "--design", "default", "--with", "default", "--format", "json"}, "same-json");
    const nlohmann::json answer = nlohmann::json::parse(json.out);
    // Equal as whole values, so dimensions, rows and checks of both sides must match, not just the
    // differences.
    EXPECT_EQ(answer["A"], answer["B"]);
    const nlohmann::json& d = answer["differences"];
    EXPECT_TRUE(d["dimensions"].empty());
    // A null would not equal 0.0, so each event difference must be a number here. In the cut-off
    // rows below a null is accepted.
    for (const nlohmann::json& row : d["events"])
        for (const char* end : {"front", "back"})
            for (const auto& [name, value] : row[end].items())
                EXPECT_EQ(value, 0.0) << name;
    for (const nlohmann::json& row : d["cutoffs"])
        for (const char* key : {"mean_angle", "imbalance", "front_lead", "back_lead"})
            if (!row[key].is_null()) {
                EXPECT_EQ(row[key], 0.0) << key;
            }
}

TEST(Compare, ABThatCannotBePlacedAtDeadCentreIsSaidAndAIsStillShown)
{
    const ProgramRun run =
        zovkcal({"compare", "--file", fixture, "--design", "1", "--with", "Closes_not", "--format", "json"}, "b-fails");
    EXPECT_EQ(run.status, 1);
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    for (const nlohmann::json& row : answer["A"]["events"])
        EXPECT_TRUE(row["failure"].is_null());
    for (const nlohmann::json& row : answer["B"]["events"])
        EXPECT_EQ(row["failure"]["reason"], "link fg too short");
    EXPECT_EQ(answer["summary"],
              "B cannot be swept at any slide angle: link fg too short at crank 0 of the "
              "dead-centre pair; B fails the 75% cut-off solved forward check; B fails the 75% cut-off "
              "solved backward check; B fails the assembles through a turn check.");
}

TEST(Compare, BadInputForEitherDesignIsRefusedInOneLine)
{
    // Most cases spoil an option of B; the last two spoil --angles and --cutoffs, which apply to
    // both designs. "inf" is a spelling that strtod accepts as a number, so reading it
    // successfully is not enough to let it in.
    const std::vector<std::string> cases[] = {
        {"compare", "--file", fixture},  // no B
        {"compare", "--file", fixture, "--with", ""},  // not record 1 by default
        {"compare", "--file", fixture, "--with", "9"},  // no such record
        {"compare", "--file", fixture, "--with", "Nobody"},
        {"compare", "--file", fixture, "--with", "1", "--with-file", "/nonexistent/zovkdat"},
        {"compare", "--file", fixture, "--with", "1", "--with-file", std::string(ZOVK_TEST_DATA)},  // a folder
        {"compare", "--file", fixture, "--with", "1", "--with-set", "xy=3"},
        {"compare", "--file", fixture, "--with", "1", "--with-set", "cd=inf"},
        {"compare", "--file", fixture, "--with", "1", "--angles", "ten"},
        {"compare", "--file", fixture, "--with", "1", "--cutoffs", "150"},
    };
    for (const auto& args : cases)
        expect_refused_in_one_line(args);
    // The message must begin with --with-set and not --set, so that the user can tell which design
    // the bad dimension belongs to.
    const ProgramRun unknown = zovkcal({"compare", "--file", fixture, "--with", "1", "--with-set", "xy=3"}, "unknown");
    EXPECT_EQ(unknown.err.rfind("zovkcal: --with-set: unknown dimension 'xy'", 0), 0u) << unknown.err;
}

// tune --save names the compare command that shows what it did; run by a shell it compares the
// starting design with the saved one, in a file whose name needs quoting.
TEST(Compare, TuneSavesAndSaysTheCommandThatComparesItsResult)
{
    const std::string dir = fresh_workdir("tune-save");
    const std::string file = dir + "/it's designs";
    {
        // Works on a copy because --save adds to the file. The unnamed stream is destroyed at the
        // end of the statement, which writes everything out before tune opens the file.
        std::ofstream(file, std::ios::binary) << read_text_file(fixture);
    }
    // The changed lap makes the start differ from record 2 as stored, so the printed command has
    // to repeat --set for A to be the true starting design. The limit on evaluations keeps the run
    // short.
    const ProgramRun tune = zovkcal({"tune", "--file", file, "--design", "2", "--set", "lap=0.13", "--vary", "af,gh",
                                     "--max-evals", "40", "--save", "Tuned", "--format", "json"},
                                    "tune");
    ASSERT_EQ(tune.status, 0) << tune.err;
    const nlohmann::json tuned = nlohmann::json::parse(tune.out);
    const std::string command = tuned["saved"]["compare"];
    EXPECT_EQ(command.rfind("zovkcal compare --file '", 0), 0u) << command;
    // The saved design is addressed by its number in the copied file, 6, and not by its title.
    EXPECT_NE(command.find(" --design 2 --set lap=0.13 --with 6"), std::string::npos) << command;

    // Replaces the leading word with the path of the program under test and leaves the rest as
    // printed, so the quoting the user would paste is what gets tried.
    const std::string line = "'" ZOVKCAL_PATH "'" + command.substr(std::string("zovkcal").size()) + " --format json";
    // A shell is needed here: the quotes around the file name mean something to it, while a plain
    // argument list would bypass them.
    FILE* pipe = popen(line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads until end of file, as the answer may be longer than the buffer, and before pclose,
    // which waits for the command to end.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose returns a wait status, not the exit code; on Linux an exit code of 1 arrives as 256.
    // Hence the macros below. A shell that cannot find the program exits with 127 and fails the
    // check.
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << line;
    const nlohmann::json compared = nlohmann::json::parse(out);
    // Exact, since A is rebuilt from the same record and the same --set as tune's start.
    EXPECT_EQ(compared["A"]["design"], tuned["before"]["design"]);
    // The file keeps six decimals of the tuned dimensions.
    const nlohmann::json &after = tuned["after"]["design"], &b = compared["B"]["design"];
    EXPECT_EQ(b["title"], "Tuned");
    // Text values are passed over; the title is checked above.
    for (const auto& [name, value] : after.items())
        if (value.is_number()) {
            // Rounding to six decimals moves a value by at most half a unit of the last one, 5e-7:
            // 1.23456789 is kept as 1.234568, about 1.1e-7 away.
            EXPECT_NEAR(b[name].get<double>(), value.get<double>(), 5e-7) << name;
        }
}

}  // namespace
