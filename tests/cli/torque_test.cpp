// zovkcal torque and the card at speed of zovkcal indicator through the program: the CSV and JSON
// read back against indicator's own figures, the turn in JSON against its own least, and the
// refusals of the card at speed's input in one line with status 2.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

// Runs the program with one shared set of steam and wheel options and compares what comes out of
// different commands and output formats, so no torque figure is written down here as a constant.
// Each run's status is asserted before its output is parsed, since a refused run has no table to
// read. Cases add their own options to the shared set, and engine files are written to disk first
// and handed over by path. The last two tests cover the extremes: input that overflows still
// succeeds with a note, while unusable input must be refused.
ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    return run_command(args, "", fresh_workdir(name));
}

// Splits at every comma with no notion of quoting, so it suits only cells that hold no comma. The
// header stays as row 0, which puts the JSON's row k at index k + 1.
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        // getline yields no cell after a final comma: "a,b," gives two cells, and this adds the
        // empty third. Without it a row whose last column, the note, is empty would come out one
        // field short.
        if (!line.empty() && line.back() == ',') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// A file in a work folder of its own, by its absolute path.
std::string written(const std::string& name, const std::string& text)
{
    const std::string path = fresh_workdir("torque-files") + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "w");
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the test below keeps a null stream from being written to.
    EXPECT_NE(out, nullptr);
    if (out) {
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
    return path;
}

// Four cut-offs, which the row counts below rely on. The wheel's 33.5 is repeated by hand where a
// torque is turned into an effort and where rpm is turned into mph, so those change with it.
const std::vector<std::string> steam = {"--bore", "11.5",    "--pressure", "174.7",     "--back-pressure",
                                        "17.7",   "--wheel", "33.5",       "--cutoffs", "15,25,50,75"};

// Takes the head by value and extends that copy, so shared lists such as steam stay unchanged and
// calls can be nested.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(Torque, TheMeanTractiveEffortOfTwoCylindersIsTheIndicatorsAndTheLeastIsTheTurnsOwn)
{
    const ProgramRun indicator = zovkcal(with({"indicator", "--format", "json"}, steam), "torque-indicator");
    ASSERT_EQ(indicator.status, 0) << indicator.err;
    const ProgramRun csv = zovkcal(with({"torque", "--format", "csv"}, steam), "torque-csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const ProgramRun json = zovkcal(with({"torque", "--format", "json"}, steam), "torque-json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json ideal = nlohmann::json::parse(indicator.out);
    const nlohmann::json turns = nlohmann::json::parse(json.out);
    const auto rows = csv_rows(csv.out);
    ASSERT_EQ(rows.size(), 1 + ideal["rows"].size());
    // The columns are read by position below, so the header is pinned whole: index 11 is
    // mean_tractive_effort and 12 is min_tractive_effort.
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "target,gear,slide_angle,rpm,mean_mep,mean_torque,min_torque,min_crank,max_torque,max_crank,ratio,"
              "mean_tractive_effort,min_tractive_effort,note");
    for (std::size_t k = 0; k < ideal["rows"].size(); ++k) {
        const double effort = ideal["rows"][k]["tractive_effort"];
        const double mean = std::stod(rows[k + 1][11]), least = std::stod(rows[k + 1][12]);
        // A relative tolerance of one part in a thousand: an effort of 5000 may differ by 5.
        EXPECT_NEAR(mean, effort, 1e-3 * effort) << k;
        EXPECT_LT(least, mean);
        const nlohmann::json& row = turns["rows"][k];
        EXPECT_NEAR(row["mean_tractive_effort"].get<double>(), mean, 1e-5 * mean);
        // The least torque is the engine's own at its crank angle, the sum of the two cylinders.
        const std::vector<double> engine = row["engine_torque"];
        // One sample for each degree of crank. It is an ASSERT because min_crank is used directly
        // as an index into this array.
        ASSERT_EQ(engine.size(), 360u);
        const int at = row["min_crank"];
        EXPECT_DOUBLE_EQ(engine[at], row["min_torque"].get<double>());
        EXPECT_DOUBLE_EQ(engine[at],
                         row["cylinder_torque"][0][at].get<double>() + row["cylinder_torque"][1][at].get<double>());
        // Greater or equal, since other angles may share the least value and the least is compared
        // with itself.
        for (double t : engine)
            EXPECT_GE(t, engine[at]);
        // Effort at the rim is torque over the wheel's radius, 33.5 / 2 = 16.75: a torque of 16750
        // gives 1000.
        EXPECT_NEAR(row["min_tractive_effort"].get<double>(), engine[at] / (33.5 / 2), 1e-9 * mean * 33.5);
    }
}

TEST(Torque, TheCardAtSpeedGivesATableForEveryNotchAndSpeedAndAPage)
{
    const std::string engine = written("ports.engine", "unit = in\nport_length = 9\n");
    const ProgramRun csv = zovkcal(with({"indicator", "--format", "csv", "--engine", engine, "--rpm", "50:200:50",
                                         "--pressure-unit", "psi", "--gears", "forward"},
                                        steam),
                                   "speed-csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = csv_rows(csv.out);
    // The range 50:200:50 includes its end, giving 50, 100, 150 and 200; with four cut-offs in
    // forward gear alone that is 16 rows and the header.
    ASSERT_EQ(rows.size(), 1 + 4 * 4u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Columns 5, 6 and 9 are the ideal pressure, the one at speed and the second as a
        // percentage of the first: 80 against 100 must read 80.
        const double ideal = std::stod(rows[r][5]), mep = std::stod(rows[r][6]), share = std::stod(rows[r][9]);
        EXPECT_NEAR(share, 100 * mep / ideal, 1e-5);
        // 50 rpm of a 33.5 in wheel: 50 x 60 x pi x 33.5 / 63360 = 4.983113 mph.
        if (rows[r][3] == "50.000000") {
            EXPECT_NEAR(std::stod(rows[r][4]), 4.983113, 1e-6);
        }
    }
    // Both drawings are named by relative path and read back from this folder, so run_command is
    // called directly with a folder the test holds on to.
    const std::string dir = fresh_workdir("speed-page");
    const ProgramRun page = run_command(
        with({"torque", "--engine", engine, "--rpm", "150", "--pressure-unit", "psi", "-o", "torque.svg"}, steam), "",
        dir);
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(read_text_file(dir + "/torque.svg").find("Tractive effort round the turn"), std::string::npos);
    // The report's page of the same turn.
    const ProgramRun report = run_command({"report", "-o", "report.svg", "--torque", "--bore", "11.5", "--pressure",
                                           "174.7", "--back-pressure", "17.7", "--cutoffs", "25,75"},
                                          "", dir);
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(read_text_file(dir + "/report.svg").find("Torque round the turn"), std::string::npos);
}

TEST(Torque, DimensionsThatOverflowTheSumsGiveANoteAndNoInfinities)
{
    // The area goes with the square of the bore, and 1e200 squared is beyond a double's range of
    // about 1.8e308. The options are listed afresh instead of taken from steam, so that one
    // cut-off in one gear gives the single row read below, both without a speed and with one.
    const std::string ports = written("ports.engine", "unit = in\nport_length = 9\n");
    const std::vector<std::string> base = {"torque",          "--bore",   "1e200",     "--pressure", "174.7",
                                           "--back-pressure", "17.7",     "--cutoffs", "25",         "--gears",
                                           "forward",         "--format", "json"};
    for (const std::vector<std::string>& tail :
         {std::vector<std::string>{},
          std::vector<std::string>{"--engine", ports, "--rpm", "100", "--pressure-unit", "psi"}}) {
        const ProgramRun run = zovkcal(with(base, tail), "overflow");
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json row = nlohmann::json::parse(run.out)["rows"][0];
        // JSON has no infinity, so a figure that overflowed must appear as null, with the note
        // giving the reader a reason while the status stays 0.
        EXPECT_TRUE(row["mean_torque"].is_null());
        EXPECT_TRUE(row["engine_torque"].is_null());
        EXPECT_NE(row["note"].get<std::string>(), "");
    }
}

TEST(Torque, BadInputToTheCardAtSpeedGivesOneLineAndStatus2)
{
    const std::string ports = written("ports.engine", "unit = in\nport_length = 9\n");
    const std::string no_unit = written("no_unit.engine", "port_length = 9\n");
    const std::string no_ports = written("no_ports.engine", "unit = mm\n");
    const std::string negative = written("negative.engine", "unit = in\nport_length = -9\n");
    // These follow steam on the command line, and a second --cutoffs adds to the first: the 21
    // listed in the last case leave out 15 and 25 because steam already has them, making 25 with
    // its four. The 1:1000:1 case likewise comes to 4 cut-offs x 2 gears x 1000 speeds = 8000
    // cards.
    const std::vector<std::string> cases[] = {
        {"--engine", negative, "--rpm", "100", "--pressure-unit", "psi"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--discharge", "1.5"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--discharge", "0"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--discharge", "-0.2"},
        {"--engine", ports, "--rpm", "inf", "--pressure-unit", "psi"},
        {"--engine", ports, "--rpm", "nan", "--pressure-unit", "psi"},
        {"--engine", ports, "--rpm", "-5", "--pressure-unit", "psi"},
        {"--engine", ports, "--speed", "inf", "--pressure-unit", "psi"},
        {"--engine", ports, "--rpm", "10:inf:10", "--pressure-unit", "psi"},
        {"--engine", no_unit, "--rpm", "100", "--pressure-unit", "psi"},
        {"--rpm", "100", "--pressure-unit", "psi"},
        {"--engine", no_ports, "--rpm", "100", "--pressure-unit", "bar"},
        {"--engine", ports, "--rpm", "100"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "atm"},
        {"--engine", ports, "--rpm", "100", "--speed", "20", "--pressure-unit", "psi"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--exponent", "0.5"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--superheat", "-10"},
        {"--engine", ports, "--rpm", "100", "--pressure-unit", "psi", "--superheat", "900"},
        {"--discharge", "0.7"},  // a speed option without a speed
        {"--engine", ports, "--rpm", "1:1000:1", "--pressure-unit", "psi"},
        // 25 cut-offs in two gears at 100 speeds: 5000 cards.
        {"--engine", ports, "--rpm", "1:100:1", "--pressure-unit", "psi", "--cutoffs",
         "10,11,12,13,14,16,17,18,19,20,21,22,23,24,26,27,28,29,30,31,32"},
    };
    for (const std::string command : {"indicator", "torque"})
        for (const auto& tail : cases) {
            std::vector<std::string> args = with({command}, steam);
            args.insert(args.end(), tail.begin(), tail.end());
            // The expectations fail inside a shared helper, so the trace is what ties a failure to
            // its command and case.
            SCOPED_TRACE(command + " " + tail.back());
            expect_refused_in_one_line(args);
        }
    // Refusals tried on torque alone. The last is a range of three speeds, a form that indicator
    // accepts above.
    for (const std::vector<std::string>& tail :
         {std::vector<std::string>{"--cylinders", "4"}, std::vector<std::string>{"--phase", "0"},
          std::vector<std::string>{"--phase", "nan"},
          std::vector<std::string>{"--engine", ports, "--rpm", "100:200:50", "--pressure-unit", "psi"}})
        expect_refused_in_one_line(with(with({"torque"}, steam), tail));
}

}  // namespace
