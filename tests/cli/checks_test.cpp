// The checks and inputs by what they mean: each dimension's sign rule as the dimension table states
// it and the README lists it, --set refusing a value against it, the swings judged by their size.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kinematics/failure.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    return run_command(args, "", fresh_workdir(name));
}

const std::string examples = ZOVK_EXAMPLE_DESIGNS;

std::string source_file(const std::string& path)
{
    const std::string root = examples.substr(0, examples.rfind("/examples/"));
    return read_text_file(root + "/" + path);
}

}  // namespace

// The README's table of sign rules is the dimension table's: every dimension once, in its order,
// with the words of its rule and of its sign.
TEST(SignRules, TheReadmeTableIsTheDimensionTable)
{
    std::istringstream readme(source_file("README.md"));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::size_t from = 1;
        for (std::size_t bar; (bar = line.find(" |", from)) != std::string::npos; from = bar + 2)
            cells.push_back(line.substr(from + 1, bar - from - 1));
        if (cells.size() == 3 && dimension_field(cells[0].substr(1, cells[0].size() - 2))) rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), std::size(dimension_fields));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DimensionField& field = dimension_fields[i];
        const std::string quoted = std::string("`").append(field.name).append("`");
        EXPECT_EQ(rows[i][0], quoted);
        EXPECT_EQ(rows[i][1], sign_rule_words(field.sign)) << field.name;
        EXPECT_EQ(rows[i][2], field.sign_meaning) << field.name;
    }
}

// Every length refuses 0 and a negative value in one line naming the rule; the others refuse only
// what their rule refuses, and take the rest.
TEST(SignRules, SetRefusesAValueAgainstItsRuleInOneLine)
{
    for (const DimensionField& field : dimension_fields) {
        for (const char* value : {"-1", "0", "-0"}) {
            const std::string set = std::string(field.name) + "=" + value;
            std::vector<std::string> args = {"design", "--set", set};
            if (field.member == &locodata::rs) args.insert(args.end(), {"--set", "slide=-1"});
            const ProgramRun run = zovkcal(args, "sign");
            if (keeps_sign_rule(field, std::stod(value))) {
                EXPECT_NE(run.status, 2) << set << ": " << run.err;
                continue;
            }
            EXPECT_EQ(run.status, 2) << set;
            EXPECT_EQ(run.out, "") << set;
            EXPECT_EQ(run.err,
                      "zovkcal: --set " + std::string(field.name) + " must be " + sign_rule_words(field.sign) +
                          ", not " + value + "\n");
        }
    }
    // The example of the task: an over-travel figure before, a refusal now, for every subcommand.
    const ProgramRun events =
        zovkcal({"events", "--file", examples, "--design", "2", "--set", "pw=-1", "--angles", "13"}, "pw");
    EXPECT_EQ(events.status, 2);
    EXPECT_EQ(events.err, "zovkcal: --set pw must be above 0, not -1\n");
    const ProgramRun compare = zovkcal({"compare", "--with", "default", "--with-set", "lap=-0.1"}, "lap");
    EXPECT_EQ(compare.err, "zovkcal: --with-set lap must be 0 or more, not -0.1\n");
    for (const char* allowed : {"af=-1", "aq=-2", "at=-1", "mh=-0.5", "mn=-0.3", "cd=0", "lap=0"}) {
        const ProgramRun run = zovkcal({"design", "--set", allowed}, "allowed");
        EXPECT_NE(run.status, 2) << allowed << ": " << run.err;
    }
}

// A swing is judged by its size: af beyond ab swings dg the other way, as far.
TEST(SignRules, TheSwingChecksJudgeTheSizeOfTheSwing)
{
    const ProgramRun af = zovkcal({"design", "--set", "af=11", "--format", "json"}, "af11");
    const nlohmann::json checks = nlohmann::json::parse(af.out)["checks"];
    ASSERT_EQ(checks[0]["check"], "dg swing");
    EXPECT_NEAR(checks[0]["value"].get<double>(), -0.8, 1e-12);
    EXPECT_FALSE(checks[0]["passes"].get<bool>());
    const ProgramRun text = zovkcal({"design", "--set", "af=11"}, "af11-text");
    EXPECT_NE(text.out.find("(ab - af) / dg   -0.8000   0.7071  fails"), std::string::npos) << text.out;
    // The lever swing the same way: af / gh of -0.4867.
    const ProgramRun lever = zovkcal({"design", "--set", "af=-8", "--format", "json"}, "af-8");
    const nlohmann::json lever_checks = nlohmann::json::parse(lever.out)["checks"];
    ASSERT_EQ(lever_checks[1]["check"], "lever swing");
    EXPECT_LT(lever_checks[1]["value"].get<double>(), -0.4226);
    EXPECT_FALSE(lever_checks[1]["passes"].get<bool>());
}

// Tuning the tuned design again holds mid gear within 0.05 degrees of the angle asked for, where
// each tune used to move it up to 0.05 further.
TEST(Tune, ASecondTuneHoldsMidGearToTheAngleAskedFor)
{
    const std::string dir = fresh_workdir("tune-twice");
    const ProgramRun first = run_command({"tune", "--max-evals", "60", "--save", "Tuned1"}, "", dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("(held within 0.05 degrees of 3.103)"), std::string::npos) << first.out;
    const ProgramRun second =
        run_command({"tune", "--design", "1", "--max-evals", "60", "--mid-gear", "3.103", "--format", "json"}, "", dir);
    ASSERT_EQ(second.status, 0) << second.err;
    const nlohmann::json answer = nlohmann::json::parse(second.out);
    EXPECT_EQ(answer["mid_gear_held"].get<double>(), 3.103);
    EXPECT_GT(answer["before"]["mid_gear"].get<double>(), 3.15);
    EXPECT_LE(std::fabs(answer["after"]["mid_gear"].get<double>() - 3.103), 0.05 + 1e-9);
    EXPECT_NE(answer["note"].get<std::string>().find("mid gear, held within 0.05 degrees of 3.103: it is"),
              std::string::npos)
        << answer["note"];
    expect_refused_in_one_line({"tune", "--mid-gear", "3", "--free-mid-gear"});
    expect_refused_in_one_line({"tune", "--mid-gear", "95"});
}

namespace {

// Every text of a JSON answer, keys and values, but for the screen's own lines that `design` gives
// as the sketch and the dialogue show them, laid out in columns ("table", "cutoff_75_text").
void texts_of(const nlohmann::json& j, std::vector<std::string>& out)
{
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_object())
        for (const auto& [key, value] : j.items()) {
            out.push_back(key);
            if (key != "table" && key != "cutoff_75_text") texts_of(value, out);
        }
    if (j.is_array())
        for (const nlohmann::json& value : j)
            texts_of(value, out);
}

}  // namespace

// The failing example and test designs through every subcommand: no answer names a routine of the
// solver or holds a doubled blank, in JSON or on standard error.
TEST(PlainWords, NoAnswerOnAFailingDesignHoldsASolverNameOrADoubledBlank)
{
    const std::string designs = std::string(ZOVK_TEST_DATA) + "/analysis_designs";
    const std::vector<std::vector<std::string>> sources = {
        {"--file", designs, "--design", "FailsPast25"}, {"--file", designs, "--design", "Closes_not"},
        {"--design", "default", "--set", "cb=1"},       {"--file", examples, "--design", "3", "--set", "gh=6"},
        {"--design", "default", "--set", "pn=3"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"design"},
        {"events", "--range", "-30:30:2"},
        {"cutoff"},
        {"sensitivity"},
        {"sensitivity", "--angles", "-28,0,20"},
        {"tolerance", "--samples", "40"},
        {"tolerance", "--angles", "-28,0,20", "--samples", "40", "--pin-play", "0.01"},
        {"setting"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7"},
        {"compare", "--with", "default", "--range", "-30:30:5"},
    };
    int failing = 0;
    for (const auto& source : sources)
        for (const auto& command : commands) {
            std::vector<std::string> args = command;
            args.insert(args.begin() + 1, source.begin(), source.end());
            args.insert(args.end(), {"--format", "json"});
            const ProgramRun run = zovkcal(args, "plain");
            ASSERT_NE(run.status, 2) << args[0] << " " << source.back() << ": " << run.err;
            failing += run.status == 1;
            std::vector<std::string> texts{run.err};
            texts_of(nlohmann::json::parse(run.out), texts);
            for (const std::string& text : texts) {
                for (const char* name : {"SEEKER", "CIRCLINE", "RTSEC", "RTBIS"})
                    EXPECT_EQ(text.find(name), std::string::npos) << args[0] << " " << source.back() << ": " << text;
                EXPECT_EQ(text.find("  "), std::string::npos) << args[0] << " " << source.back() << ": " << text;
            }
        }
    EXPECT_GT(failing, 10);  // the designs do fail where the words are looked at
    for (const auto& source : sources) {
        std::vector<std::string> args = {"report", "-o", "page.pdf"};
        args.insert(args.end(), source.begin(), source.end());
        const ProgramRun run = zovkcal(args, "plain-report");
        if (run.status == 0) continue;
        EXPECT_EQ(run.status, 1) << source.back();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const char* name : {"SEEKER", "CIRCLINE", "RTSEC", "RTBIS", "  "})
            EXPECT_EQ(run.err.find(name), std::string::npos) << run.err;
    }
}

// report --set cb=1: the cut-off table meets a failing gear, and one line says so with status 1.
TEST(PlainWords, AReportThatMeetsAFailingGearSaysSoInOneLine)
{
    const ProgramRun run = zovkcal({"report", "--set", "cb=1", "-o", "x.pdf"}, "cb1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("zovkcal: x.pdf: the gear fails (slide angle ", 0), 0u) << run.err;
    // At the dead centres, which are solved first, the rod reaches the line of stroke but the anchor
    // link cannot then be assembled.
    EXPECT_NE(run.err.find(": link fg too long at crank 0 of the dead-centre pair"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // A gear that fails only in the cut-off table names its row.
    const ProgramRun table = zovkcal({"report", "--file", std::string(ZOVK_TEST_DATA) + "/analysis_designs", "--design",
                                      "FailsPast25", "--angles", "10", "--cutoffs", "95", "-o", "t.pdf"},
                                     "cutoff-fails");
    EXPECT_EQ(table.status, 1) << table.err;
    EXPECT_EQ(table.err.rfind("zovkcal: t.pdf: the gear fails (cut-off 95 % ", 0), 0u) << table.err;
}

// compare --format json gives B - A of every figure its text differences: the die block's travel
// up and down, the valve travel and both over-travels too, each B's figure less A's as `events`
// gives them (null where a design has no over-travel).
TEST(Compare, TheJsonDifferencesHoldTheTravelFiguresAsTheTextDoes)
{
    const ProgramRun run = zovkcal({"compare", "--design", "default", "--with", "default", "--with-set", "cd=22",
                                    "--angles", "25,5", "--format", "json"},
                                   "compare-json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    const nlohmann::json &a = answer["A"]["events"], &b = answer["B"]["events"];
    const nlohmann::json& d = answer["differences"]["events"];
    ASSERT_EQ(d.size(), 2u);
    for (std::size_t k = 0; k < d.size(); ++k)
        for (const char* name : {"max_die", "die_up", "die_down", "travel", "front_overtravel", "back_overtravel"}) {
            if (a[k][name].is_null() || b[k][name].is_null()) {
                EXPECT_TRUE(d[k][name].is_null()) << name;
                continue;
            }
            EXPECT_EQ(d[k][name].get<double>(), b[k][name].get<double>() - a[k][name].get<double>()) << name;
        }
    // At 25 degrees both over-travel; at 5 neither does.
    EXPECT_FALSE(d[0]["front_overtravel"].is_null());
    EXPECT_TRUE(d[1]["front_overtravel"].is_null());
}

// sensitivity --per percent: each change per 1 % of the dimension is the change per unit times
// |value| / 100, ranked again by the imbalance; a dimension of 0 has no per cent.
TEST(Sensitivity, PerPercentIsThePerUnitChangeTimesAHundredthOfTheValue)
{
    const auto rows_of = [](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"sensitivity", "--angles", "14", "--format", "json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun run = zovkcal(args, "per");
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    };
    const nlohmann::json unit = rows_of({}), percent = rows_of({"--per", "percent"});
    EXPECT_EQ(unit["per"], "unit");
    EXPECT_EQ(percent["per"], "percent");
    std::map<std::string, nlohmann::json> by_name;
    for (const nlohmann::json& row : unit["rows"])
        by_name[row["dimension"].get<std::string>()] = row;
    double last = INFINITY;
    for (const nlohmann::json& row : percent["rows"]) {
        const nlohmann::json& per_unit = by_name.at(row["dimension"].get<std::string>());
        const double value = row["value"].get<double>();
        if (value == 0) {
            EXPECT_TRUE(row["d_imbalance"].is_null()) << row["dimension"];
            EXPECT_NE(row["note"].get<std::string>().find("a value of 0 has no per cent"), std::string::npos);
            continue;
        }
        for (const char* figure : {"d_front_lead", "d_front_cutoff", "d_back_port", "d_imbalance"})
            EXPECT_NEAR(row[figure].get<double>(), per_unit[figure].get<double>() * std::fabs(value) / 100,
                        1e-12 * std::fabs(per_unit[figure].get<double>() * value))
                << row["dimension"] << " " << figure;
        const double size = std::fabs(row["d_imbalance"].get<double>());
        EXPECT_LE(size, last) << row["dimension"];
        last = size;
    }
    const ProgramRun text = zovkcal({"sensitivity", "--angles", "14", "--per", "percent"}, "per-text");
    EXPECT_NE(text.out.find("change per 1 % change of the dimension"), std::string::npos) << text.out;
}

// The indicator names the unit of its work per stroke and tractive effort.
TEST(Indicator, TheWorkUnitIsNamed)
{
    const std::vector<std::string> args = {"indicator",       "--bore", "11.5",      "--pressure", "174.7",
                                           "--back-pressure", "17.7",   "--cutoffs", "25"};
    const ProgramRun text = zovkcal(args, "unit-text");
    EXPECT_EQ(text.out.rfind("pressures absolute; work per stroke in the pressure unit x the design unit cubed "
                             "(lbf\u00b7in for psi and inches)",
                             0),
              0u)
        << text.out;
    std::vector<std::string> json_args = args;
    json_args.insert(json_args.end(), {"--format", "json"});
    const nlohmann::json answer = nlohmann::json::parse(zovkcal(json_args, "unit-json").out);
    EXPECT_EQ(answer["work_unit"], "pressure unit x design unit cubed");
    EXPECT_EQ(answer["tractive_effort_unit"], "pressure unit x design unit squared");
}

// No default row of any example design lies beyond its full gear: the list runs from full
// backward gear (the 75 % mean cut-off angle) to full forward gear, mid gear first.
TEST(FullGear, TheDefaultRowsOfEveryExampleRunBetweenItsFullGears)
{
    for (const char* n : {"1", "2", "3", "4"}) {
        const ProgramRun events = zovkcal({"events", "--file", examples, "--design", n, "--format", "json"}, "fg");
        ASSERT_EQ(events.status, 0) << n << ": " << events.err;
        const ProgramRun cutoff =
            zovkcal({"cutoff", "75", "--file", examples, "--design", n, "--format", "json"}, "fg-cutoff");
        const nlohmann::json rows = nlohmann::json::parse(events.out)["rows"];
        const nlohmann::json full = nlohmann::json::parse(cutoff.out)["rows"];
        const double forward = full[0]["mean_angle"].get<double>(), backward = full[1]["mean_angle"].get<double>();
        EXPECT_EQ(rows[0]["note"], "mid gear") << n;
        EXPECT_EQ(rows[1]["slide_angle"].get<double>(), backward) << n;
        EXPECT_EQ(rows.back()["slide_angle"].get<double>(), forward) << n;
        for (std::size_t k = 2; k + 1 < rows.size(); ++k) {
            const double w = rows[k]["slide_angle"].get<double>();
            EXPECT_EQ(std::fmod(w, 5), 0) << n << ": " << w;
            EXPECT_GT(w, backward);
            EXPECT_LT(w, forward);
        }
        for (const nlohmann::json& row : rows)
            EXPECT_EQ(row["note"].get<std::string>().find("beyond full gear"), std::string::npos) << n;
    }
    // An angle asked for beyond full gear is marked.
    const ProgramRun asked = zovkcal({"events", "--angles", "25,14", "--format", "csv"}, "fg-asked");
    EXPECT_NE(asked.out.find(",beyond full gear\n14.000000,"), std::string::npos) << asked.out;
}

// The one table of failure reasons: every reason once, each plain wording free of the solver's
// routine names and of doubled blanks; a reason in plain words already is its own wording.
TEST(PlainWords, TheTableOfReasonsHoldsEachOnceInPlainWords)
{
    std::set<std::string> seen;
    for (const FailureWording& row : failure_wordings) {
        EXPECT_TRUE(seen.insert(row.program).second) << row.program;
        const std::string plain = row.plain;
        for (const char* name : {"SEEKER", "CIRCLINE", "RTSEC", "RTBIS", "  ", "any key"})
            EXPECT_EQ(plain.find(name), std::string::npos) << plain;
        EXPECT_EQ(plain_reason(row.program), plain);
        EXPECT_EQ(plain_reason(plain), plain) << "plain words map to themselves";
    }
    EXPECT_EQ(plain_reason("a reason of its own"), "a reason of its own");
}
