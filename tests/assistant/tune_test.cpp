// The tuner through the program: the imbalance falls by half or the note says from the figures
// why not, the tuned design passes `design` and closes in `events` with its leads kept, the same
// run gives the same answer, --save appends one readable record and touches nothing else, and bad
// input gives one line and status 2. A progress line appears only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "assistant/runs.h"
#include "locodata/records.h"
#include "platform/gcc12_restrict.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> varied = {"af", "at", "gh", "mh"};
constexpr double lead_tolerance = 0.002;

// --set NAME=VALUE for each varied dimension at its value after tuning.
std::vector<std::string> tuned_sets(const nlohmann::json& answer)
{
    std::vector<std::string> sets;
    for (const nlohmann::json& v : answer["varied"])
        sets.insert(sets.end(), {"--set", v["dimension"].get<std::string>() + "=" + exact(v["after"].get<double>())});
    return sets;
}

double summed_imbalance(const nlohmann::json& cutoff_rows)
{
    double sum = 0;
    for (const nlohmann::json& row : cutoff_rows)
        sum += std::fabs(row["imbalance"].get<double>());
    return sum;
}

const nlohmann::json& varied_entry(const nlohmann::json& answer, const std::string& name)
{
    for (const nlohmann::json& v : answer["varied"])
        if (v["dimension"] == name)
            return v;
    throw std::runtime_error("not varied: " + name);
}

// Each reason the note gives for an imbalance that did not halve, checked against the figures.
void expect_reasons_hold(const nlohmann::json& answer)
{
    const std::string note = answer["note"].get<std::string>();
    const std::string mark = ", less than half: ";
    const std::size_t at = note.find(mark);
    ASSERT_NE(at, std::string::npos) << "the note must say why the imbalance did not halve: " << note;
    std::string rest = note.substr(at + mark.size());
    const nlohmann::json& after = answer["after"];
    int reasons = 0;
    for (std::size_t from = 0; from <= rest.size();) {
        std::size_t end = rest.find("; ", from);
        if (end == std::string::npos)
            end = rest.size();
        const std::string reason = rest.substr(from, end - from);
        from = end + 2;
        ++reasons;
        char name[8] = {};
        double bound = 0;
        // "At" a bound: within 0.1 % of it.
        if (std::sscanf(reason.c_str(), "%7s is at its lower bound %lf", name, &bound) == 2) {
            const double low = varied_entry(answer, name)["low"].get<double>();
            EXPECT_NEAR(varied_entry(answer, name)["after"].get<double>(), low, 1e-3 * std::fabs(low)) << reason;
        } else if (std::sscanf(reason.c_str(), "%7s is at its upper bound %lf", name, &bound) == 2) {
            const double high = varied_entry(answer, name)["high"].get<double>();
            EXPECT_NEAR(varied_entry(answer, name)["after"].get<double>(), high, 1e-3 * std::fabs(high)) << reason;
        } else if (reason.rfind("a lead is held at its limit", 0) == 0) {
            EXPECT_GE(after["largest_lead_change"].get<double>(), 0.99 * lead_tolerance) << reason;
        } else if (reason.rfind("keeping the leads holds", 0) == 0) {
            EXPECT_GT(after["lead_term"].get<double>(), 0.25 * after["objective"].get<double>()) << reason;
        } else {
            ADD_FAILURE() << "a reason the test does not know: " << reason;
        }
    }
    EXPECT_GT(reasons, 0);
}

struct TunedDesign {
    const char* what;
    std::vector<std::string> design;   // the design options
};

void PrintTo(const TunedDesign& design, std::ostream* out) { *out << design.what; }

class TuneBalances : public testing::TestWithParam<TunedDesign> {};

TEST_P(TuneBalances, TheImbalanceHalvesOrTheNoteSaysWhyAndTheTunedDesignPassesWithItsLeads)
{
    const std::vector<std::string>& design = GetParam().design;
    const ProgramRun run = zovkcal(joined({"tune", "--vary", "af,at,gh,mh", "--format", "json"}, design), "tune");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress line when standard error is not a terminal";
    const nlohmann::json answer = json_of(run);
    ASSERT_TRUE(answer["found"].get<bool>());
    EXPECT_TRUE(answer["saved"].is_null());
    ASSERT_EQ(answer["varied"].size(), varied.size());
    const std::vector<std::string> sets = tuned_sets(answer);

    // The imbalances before and after are those cutoff finds for the start and the tuned design.
    const ProgramRun cut_before = zovkcal(joined({"cutoff", "25", "50", "75", "--format", "json"}, design), "before");
    const ProgramRun cut_after =
        zovkcal(joined(joined({"cutoff", "25", "50", "75", "--format", "json"}, design), sets), "after");
    ASSERT_EQ(cut_after.status, 0) << cut_after.err;
    const nlohmann::json rows_before = json_of(cut_before)["rows"], rows_after = json_of(cut_after)["rows"];
    ASSERT_EQ(rows_after.size(), 6u);
    EXPECT_EQ(rows_after, answer["after"]["cutoff"]);
    const double before = summed_imbalance(rows_before), after = summed_imbalance(rows_after);
    EXPECT_NEAR(answer["before"]["imbalance_sum"].get<double>(), before, 1e-9);
    EXPECT_NEAR(answer["after"]["imbalance_sum"].get<double>(), after, 1e-9);
    EXPECT_LT(after, before);
    if (after > before / 2)
        expect_reasons_hold(answer);

    // The tuned design passes the three angle checks of the design dialogue.
    const ProgramRun checked = zovkcal(joined(joined({"design", "--format", "json"}, design), sets), "design");
    ASSERT_EQ(checked.status, 0) << checked.err;
    const nlohmann::json checks = json_of(checked)["checks"];
    for (const nlohmann::json& check : checks)
        EXPECT_TRUE(check["passes"].get<bool>()) << check;

    // It closes over the whole sweep at every mean angle, and each end's lead there is within the
    // tolerance of the start's at its mean angle.
    std::vector<double> angles_before, angles_after;
    for (std::size_t i = 0; i < 6; ++i) {
        angles_before.push_back(rows_before[i]["mean_angle"].get<double>());
        angles_after.push_back(rows_after[i]["mean_angle"].get<double>());
    }
    const ProgramRun ev_before =
        zovkcal(joined({"events", "--format", "json", "--angles", exact_list(angles_before)}, design), "ev-before");
    const ProgramRun ev_after = zovkcal(
        joined(joined({"events", "--format", "json", "--angles", exact_list(angles_after)}, design), sets), "ev-after");
    ASSERT_EQ(ev_after.status, 0) << ev_after.err;
    const nlohmann::json events_before = json_of(ev_before)["rows"], events_after = json_of(ev_after)["rows"];
    for (std::size_t i = 0; i < 6; ++i) {
        const nlohmann::json& b = events_before[i];
        const nlohmann::json& a = events_after[i];
        EXPECT_TRUE(a["failure"].is_null()) << a;
        for (const char* end : {"front", "back"})
            EXPECT_LE(std::fabs(a[end]["lead"].get<double>() - b[end]["lead"].get<double>()), lead_tolerance + 1e-12)
                << end << " lead, row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, TuneBalances,
    testing::Values(TunedDesign{"built-in", {"--design", "default"}},
                    TunedDesign{"quarter scale", {"--file", analysis_designs, "--design", "Quarter_scale"}},
                    TunedDesign{"straight slide", {"--file", analysis_designs, "--design", "Straight_slide"}}),
    [](const testing::TestParamInfo<TunedDesign>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

TEST(Tune, TheSameDesignAndOptionsGiveTheSameAnswer)
{
    const std::vector<std::string> args = {"tune", "--vary", "af,gh,mh", "--cutoffs", "30,60", "--gears", "forward"};
    const ProgramRun first = zovkcal(args, "first"), second = zovkcal(args, "second");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("cut-off after:"), std::string::npos) << first.out;
}

// The designs after `rows` readable ones: everything from the first that cannot be read whole.
const std::string broken_tail = "Broken_tail\n-1\n8.000000\nnot-a-number\n";

TEST(Tune, SaveAppendsOneReadableRecordAfterTheReadableOnesAndLeavesTheRestAlone)
{
    const std::string dir = fresh_workdir("save");
    const std::string file = dir + "/designs";
    const std::string readable = read_text_file(analysis_designs);
    { std::ofstream(file, std::ios::binary) << readable << broken_tail; }

    // Without --save nothing is written.
    const std::vector<std::string> tune = {"tune", "--file", file, "--design", "Quarter_scale", "--vary", "af,gh",
                                           "--max-evals", "40", "--format", "json"};
    const ProgramRun dry = zovkcal(tune, "dry");
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(read_text_file(file), readable + broken_tail);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    const ProgramRun saved = zovkcal(joined(tune, {"--save", "Tuned_quarter"}), "saved");
    ASSERT_EQ(saved.status, 0) << saved.err;
    const nlohmann::json answer = json_of(saved);
    EXPECT_EQ(answer["saved"]["title"], "Tuned_quarter");
    EXPECT_EQ(answer["saved"]["file"], file);
    EXPECT_EQ(answer["saved"]["number"], 6);
    EXPECT_EQ(json_of(dry)["after"], answer["after"]) << "saving changes nothing of the tuning";

    // The old readable records byte for byte, the tuned design as the data file writes a record,
    // then the part that could not be read, untouched.
    const nlohmann::json& d = answer["after"]["design"];
    locodata record{};
    std::strcpy(record.name, "Tuned_quarter");
    record.slide = d["slide"].get<std::int16_t>();
    for (const DimensionField& field : dimension_fields)
        record.*field.member = d[field.name].get<double>();
    EXPECT_EQ(read_text_file(file), readable + format_record(record) + broken_tail);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no file left beside it";

    // The interactive program offers it as the sixth design.
    const ProgramRun listed = run_program(" ", fresh_workdir("listed"), {"--file", file});
    EXPECT_NE(listed.out.find("5 Closes_not\n6 Tuned_quarter\n\nselect loco"), std::string::npos) << listed.out;
}

// --save takes the titles the design dialogue takes, one word of the characters from 0 to z, and
// none that --design would take for a record number or the built-in design; a refused one writes
// nothing.
TEST(Tune, SaveTakesTheDialoguesTitlesAndNoneThatDesignWouldTakeForAnother)
{
    const std::string dir = fresh_workdir("titles");
    const std::string file = dir + "/zovkdat";
    const std::vector<std::string> tune = {"tune", "--file", file, "--design", "default", "--vary", "af",
                                           "--max-evals", "1", "--cutoffs", "50"};
    for (const std::string title : {"Tuned quarter", "1234", "default", "Tuned~", "Tuned\x1b[2J", "Tuned\xc3\xa9"}) {
        SCOPED_TRACE(title);
        expect_refused_in_one_line(joined(tune, {"--save", title}));
        EXPECT_FALSE(fs::exists(file));
    }
    const std::vector<std::string> taken = {"Q:1", "12a", "Default", "Z_[\\]^`", "A19characterTitle19"};
    for (const std::string& title : taken)
        EXPECT_EQ(zovkcal(joined(tune, {"--save", title}), "taken").status, 0) << title;
    const RecordScan scan = scan_records(read_text_file(file), 10);
    ASSERT_EQ(scan.records.size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(scan.records[i].name, taken[i]);
}

TEST(Tune, ASaveThatCannotBeWrittenSaysSoAndWritesNothing)
{
    const std::string dir = fresh_workdir("unwritable");
    const std::string file = dir + "/no-such-folder/zovkdat";
    const ProgramRun run = zovkcal({"tune", "--design", "default", "--file", file, "--vary", "af", "--max-evals", "5",
                                    "--save", "Tuned"},
                                   "unwritable-run");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zovkcal: design not saved: cannot write " + file + " (No such file or directory)\n");
    EXPECT_FALSE(fs::exists(dir + "/no-such-folder"));
}

TEST(Tune, BadInputGivesOneLineAndStatus2)
{
    const std::vector<std::string> straight = {"--file", analysis_designs, "--design", "Straight_slide"};
    const std::vector<std::string> cases[] = {
        {"tune"},
        {"tune", "--vary", "xy"},
        {"tune", "--vary", "pw"},
        {"tune", "--vary", "slide"},
        {"tune", "--vary", "rs", "--file", analysis_designs, "--design", "Straight_slide"},
        {"tune", "--vary", "af,af"},
        {"tune", "--vary", "mn"},
        {"tune", "--vary", "af", "--bounds", "af=6:7"},
        {"tune", "--vary", "af", "--bounds", "af=6:5"},
        {"tune", "--vary", "af", "--bounds", "af=5"},
        {"tune", "--vary", "af", "--bounds", "gh=10:20"},
        {"tune", "--vary", "af", "--max-evals", "0"},
        {"tune", "--vary", "af", "--max-evals", "-3"},
        {"tune", "--vary", "af", "--gears", "sideways"},
        {"tune", "--vary", "af", "--cutoffs", "0"},
        {"tune", "--vary", "af", "--save", ""},
        {"tune", "--vary", "af", "--save", "A title of twenty ch"},
        {"tune", "--vary", "af", "--format", "csv"},
        {"sensitivity", "--angles", "5", "--cutoffs", "25"},
        {"sensitivity", "--cutoffs", "101"},
    };
    for (const auto& args : cases)
        expect_refused_in_one_line(args);
    // The messages name what is wrong.
    EXPECT_NE(zovkcal({"tune", "--vary", "pw"}, "pw").err.find("'pw' is not a dimension the gear solver uses"),
              std::string::npos);
    EXPECT_NE(zovkcal({"tune", "--vary", "af", "--bounds", "af=6:7"}, "hold").err.find("does not hold the starting "
                                                                                        "value af=5.5"),
              std::string::npos);
}

// The program with standard error on a terminal (a pseudo-terminal), standard output in a file.
std::string terminal_stderr(const std::vector<std::string>& args, const std::string& out_path, int& status)
{
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        std::vector<std::string> all = joined({ZOVKCAL_PATH}, args);
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string text;
    if (child < 0)
        return text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(master, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(master);
    ::waitpid(child, &status, 0);
    return text;
}

// The cleared line expected as "\r" + blanks draws GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
TEST(Tune, OnATerminalOneProgressLineIsRewrittenAndClearedAtTheEnd)
{
    const std::string out = fresh_workdir("terminal") + "/stdout.txt";
    int status = -1;
    const std::string shown = terminal_stderr({"tune", "--vary", "af", "--max-evals", "5"}, out, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown.rfind("\rtune: 1 evaluations, best objective 42.3217 ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\rtune: 5 evaluations, best objective "), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, rewritten in place";
    // Cleared: the last line is overwritten with blanks and the cursor put back at its start.
    const std::size_t last = shown.rfind("\rtune: ");
    const std::size_t clear = shown.find('\r', last + 1);
    ASSERT_NE(clear, std::string::npos);
    EXPECT_EQ(shown.substr(clear), "\r" + std::string(shown.size() - clear - 2, ' ') + "\r");
    EXPECT_EQ(read_text_file(out).find("tune:"), std::string::npos);
    EXPECT_NE(read_text_file(out).find("cut-off after:"), std::string::npos);
}
GCC12_FALSE_RESTRICT_END

}  // namespace
