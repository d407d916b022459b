// Designs and arguments of absurd size through the subcommands: no text answer shows "nan" or "inf"
// (a figure that cannot be computed reads "---", as CSV and JSON leave it out), slide angles of 90
// degrees or more from the vertical are refused in one line, a subnormal dimension is taken, and a
// tune that varies every dimension says why it cannot be done.
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "support/figure_words.h"
#include "support/program.h"

namespace {

// Every text answer, of every subcommand that prints figures, for designs with one dimension far too
// large (or too large the other way) and for pairs of them.
TEST(HostileNumbers, NoTextAnswerShowsNanOrInf)
{
    const std::vector<std::vector<std::string>> commands = {
        {"events"}, {"design"}, {"setting"}, {"cutoff", "50"}, {"compare", "--with", "default"}, {"sensitivity"},
        {"indicator", "--bore", "10", "--pressure", "170", "--back-pressure", "17"}};
    std::vector<std::vector<std::string>> sets;
    for (const char* name : {"ab", "cb", "fg", "af", "lap", "aq", "pn", "at", "dg", "gh", "mh", "rs", "cd"})
        for (const char* value : {"1e200", "1e308", "-1e200"})
            sets.push_back({"--set", std::string(name) + "=" + value});
    sets.push_back({"--set", "cb=1e308", "--set", "fg=1e308"});
    sets.push_back({"--set", "ab=1e-308", "--set", "pn=1e308"});
    std::vector<std::vector<std::string>> runs;
    for (const auto& command : commands)
        for (const auto& set : sets) {
            std::vector<std::string> args = command;
            args.insert(args.end(), set.begin(), set.end());
            runs.push_back(args);
        }
    const std::string base = fresh_workdir("no_nan");
    std::mutex failures;
    in_parallel(static_cast<int>(runs.size()), [&](int i) {
        const ProgramRun run = run_command(runs[i], "", base + "/" + std::to_string(i));
        std::string found;
        const bool shows = shows_not_a_figure(run.out, found);
        const std::lock_guard<std::mutex> lock(failures);
        EXPECT_TRUE(run.status >= 0 && run.status <= 2) << joined(runs[i]) << run.status << "\n" << run.err;
        EXPECT_FALSE(shows) << joined(runs[i]) << ": \"" << found << "\"";
    });
}

TEST(HostileNumbers, SlideAnglesOf90DegreesOrMoreAreRefusedInOneLine)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"events", "--angles", "1e308"},
             {"events", "--angles", "90"},
             {"events", "--angles", "10,-90"},
             {"events", "--range", "80:100:5"},
             {"setting", "--angles", "95"},
             {"sensitivity", "--angles", "-1e300"},
             {"indicator", "--angles", "90"},
             {"compare", "--with", "default", "--angles", "90"},
             {"report", "-o", "r.pdf", "--angles", "120"},
         }) {
        SCOPED_TRACE(joined(args));
        expect_refused_in_one_line(args);
    }
    const ProgramRun run = run_command({"events", "--angles", "1e308"}, "", fresh_workdir("angle_1e308"));
    EXPECT_EQ(run.err, "zovkcal: a slide angle is less than 90 degrees from the vertical, not 1e+308\n");
    // Just inside is an angle still (at which this gear fails: status 1, not a refusal).
    EXPECT_EQ(run_command({"events", "--angles", "89.9,-89.9"}, "", fresh_workdir("angle_89")).status, 1);
}

TEST(HostileNumbers, ASubnormalDimensionIsAFiniteNumberAndTaken)
{
    for (const char* set : {"mn=1e-310", "lap=4.9e-324", "cd=1e-320", "aq=-1e-320", "aq=1e-400"}) {
        const ProgramRun run = run_command({"events", "--angles", "10", "--set", set}, "", fresh_workdir("subnormal"));
        EXPECT_TRUE(run.status == 0 || run.status == 1) << set << ": " << run.err;
        EXPECT_EQ(run.err, "") << set;
    }
    expect_refused_in_one_line({"events", "--set", "mn=1e309"});
}

TEST(HostileNumbers, TuningEveryDimensionSaysWhyItCannotBe)
{
    const std::vector<std::string> every{"tune", "--vary", "ab,cb,fg,af,lap,aq,pn,at,dg,gh,mh,rs,cd"};
    expect_refused_in_one_line(every);
    const ProgramRun run = run_command(every, "", fresh_workdir("tune_every"));
    EXPECT_NE(run.err.find("grow or shrink with no cut-off changing"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("(=0)"), std::string::npos) << run.err;
}

// What grows with a request has a cap, said in the refusal's one line; a save into a file that is
// not a designs file writes nothing.
TEST(Caps, AReportOfMoreThan1000SlideAnglesAndASaveIntoNotesAreRefusedInOneLine)
{
    std::string angles = "0";
    for (int k = 1; k <= 1000; ++k)
        angles.append(",").append(std::to_string(k * 0.01));
    expect_refused_in_one_line({"report", "-o", "r.pdf", "--angles", angles});
    const ProgramRun run = run_command({"report", "-o", "r.pdf", "--angles", angles}, "", fresh_workdir("report_cap"));
    EXPECT_EQ(run.err, "zovkcal: a report takes at most 1000 slide angles, not 1001; ask for fewer\n");

    const std::string dir = fresh_workdir("save_into_notes");
    const std::string notes = "# notes\nA plan for the gear.\n";
    std::ofstream(dir + "/notes.md", std::ios::binary) << notes;
    const ProgramRun save = run_command({"tune", "--save", "T", "--file", "notes.md", "--max-evals", "3"}, "", dir);
    EXPECT_EQ(save.status, 2);
    EXPECT_EQ(save.err, "zovkcal: design not saved: cannot write notes.md (not a designs file: it holds no design "
                        "that can be read)\n");
    EXPECT_EQ(read_text_file(dir + "/notes.md"), notes);
}

}  // namespace
