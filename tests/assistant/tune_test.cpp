// The tuner through the program: with the default set the imbalance falls to a third or the note
// names what holds it, and the saved record, read back from the file, passes `design`'s checks,
// closes in `events` at every angle the tuner used, keeps mid gear and each end's lead, and gives
// the imbalance the tuner reported; the same run gives the same answer, in millimetres as in
// inches; --save appends one readable record and touches nothing else; the design dialogue walked
// over a tuned design keeps it; bad input gives one line and status 2. A progress line appears
// only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "assistant/runs.h"
#include "locodata/records.h"
#include "platform/gcc12_restrict.h"

namespace fs = std::filesystem;

namespace {

const std::string example_designs = ZOVK_EXAMPLE_DESIGNS;
const std::string tune_designs = std::string(ZOVK_TEST_DATA) + "/tune_designs";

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
        if (v["dimension"] == name) return v;
    throw std::runtime_error("not varied: " + name);
}

// The reasons of the note after "limited by: ", each checked against the figures of the answer;
// how many name a bound or a constraint.
int expect_limits_hold(const nlohmann::json& answer)
{
    const std::string note = answer["note"].get<std::string>();
    const std::string mark = "; limited by: ";
    const std::size_t at = note.find(mark);
    EXPECT_NE(at, std::string::npos) << "the note must say what limited the result: " << note;
    if (at == std::string::npos) return 0;
    const std::string rest = note.substr(at + mark.size());
    const nlohmann::json& after = answer["after"];
    int constraints = 0;
    for (std::size_t from = 0; from <= rest.size();) {
        std::size_t end = rest.find("; ", from);
        if (end == std::string::npos) end = rest.size();
        const std::string reason = rest.substr(from, end - from);
        from = end + 2;
        char name[8] = {};
        double figure = 0, limit = 0;
        if (std::sscanf(reason.c_str(), "%7s is at its lower bound %lf", name, &limit) == 2 ||
            std::sscanf(reason.c_str(), "%7s is at its upper bound %lf", name, &limit) == 2) {
            // At a bound: within 0.1 % of it.
            const nlohmann::json& v = varied_entry(answer, name);
            const double bound = v[reason.find("lower") != std::string::npos ? "low" : "high"].get<double>();
            EXPECT_NEAR(v["after"].get<double>(), bound, 1e-3 * std::fabs(bound)) << reason;
            ++constraints;
        } else if (double held = 0; std::sscanf(reason.c_str(), "mid gear, held within 0.05 degrees of %lf: it is %lf",
                                                &held, &figure) == 2) {
            EXPECT_NEAR(held, answer["mid_gear_held"].get<double>(), 5e-4) << reason;
            EXPECT_NEAR(after["mid_gear"].get<double>() - held, figure, 5e-4) << reason;
            ++constraints;
        } else if (reason.rfind("the lead tolerance (", 0) == 0) {
            EXPECT_NE(reason.find(" moved "), std::string::npos) << reason;
            ++constraints;
        } else if (std::sscanf(reason.c_str(), "the swing of dg (ab - af) / dg is %lf", &figure) == 1) {
            EXPECT_NEAR(after["checks"]["dg_swing"].get<double>(), figure, 1e-5) << reason;
            ++constraints;
        } else if (std::sscanf(reason.c_str(), "the lever swing af / gh is %lf", &figure) == 1) {
            EXPECT_NEAR(after["checks"]["lever_swing"].get<double>(), figure, 1e-5) << reason;
            ++constraints;
        } else if (std::sscanf(reason.c_str(), "the slide angle for 75 %% cut-off is %lf", &figure) == 1) {
            EXPECT_NEAR(after["checks"]["slide_angle_75"].get<double>(), figure, 1e-3) << reason;
            ++constraints;
        } else {
            EXPECT_EQ(reason.rfind("no bound or check: the method settled", 0), 0u)
                << "a reason the test does not know: " << reason;
        }
    }
    return constraints;
}

struct TunedDesign {
    const char* what;
    std::string file;  // the designs it is one of; empty for the built-in design
    std::string design;  // --design
};

void PrintTo(const TunedDesign& design, std::ostream* out) { *out << design.what; }

class TuneDefaultSet : public testing::TestWithParam<TunedDesign> {};

TEST_P(TuneDefaultSet, BalancesOrNamesTheLimitAndTheSavedRecordPassesReadBack)
{
    // The design's file copied, so that the tuned design is saved beside it.
    const std::string file = fresh_workdir("default-set") + "/designs";
    {
        std::ofstream(file, std::ios::binary) << (GetParam().file.empty() ? "" : read_text_file(GetParam().file));
    }
    const std::vector<std::string> design = {"--file", file, "--design", GetParam().design};
    const ProgramRun run = zovkcal(joined(joined({"tune", "--format", "json"}, design), {"--save", "Tuned"}), "tune");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress line when standard error is not a terminal";
    const nlohmann::json answer = json_of(run);
    ASSERT_TRUE(answer["found"].get<bool>());
    std::vector<std::string> names;
    for (const nlohmann::json& v : answer["varied"])
        names.push_back(v["dimension"].get<std::string>());
    const bool curved = answer["before"]["design"]["slide"].get<int>() == -1;
    std::vector<std::string> expected = {"af", "at", "gh", "mh", "dg", "fg", "cd"};
    if (curved) expected.push_back("rs");
    EXPECT_EQ(names, expected);
    EXPECT_LE(answer["evaluations"].get<int>(), 300);

    // At most 35 % of the start, or the note names what holds it.
    const double before = answer["before"]["imbalance_sum"].get<double>();
    const double after = answer["after"]["imbalance_sum"].get<double>();
    EXPECT_LT(after, before);
    const int limits = expect_limits_hold(answer);
    if (after > 0.35 * before) {
        EXPECT_GT(limits, 0) << answer["note"];
    }

    // The saved record read back: the three checks pass, and its imbalance is the one reported.
    const std::vector<std::string> saved = {"--file", file, "--design", "Tuned"};
    const ProgramRun checked = zovkcal(joined({"design", "--format", "json"}, saved), "design");
    ASSERT_EQ(checked.status, 0) << checked.err;
    const nlohmann::json checks = json_of(checked);
    for (const nlohmann::json& check : checks["checks"])
        EXPECT_TRUE(check["passes"].get<bool>()) << check;
    nlohmann::json judged = answer["after"]["design"];
    judged["title"] = "Tuned";
    EXPECT_EQ(checks["design"], judged) << "the record holds the design the tuner judged";
    const ProgramRun start = zovkcal(joined({"design", "--format", "json"}, design), "start");
    const double mid_before = json_of(start)["w_mid"].get<double>(), mid_after = checks["w_mid"].get<double>();
    EXPECT_LE(std::fabs(mid_after - mid_before), 0.05) << "mid gear kept";

    const ProgramRun cut_before = zovkcal(joined({"cutoff", "25", "50", "75", "--format", "json"}, design), "before");
    const ProgramRun cut_after = zovkcal(joined({"cutoff", "25", "50", "75", "--format", "json"}, saved), "after");
    ASSERT_EQ(cut_after.status, 0) << cut_after.err;
    const nlohmann::json rows_before = json_of(cut_before)["rows"], rows_after = json_of(cut_after)["rows"];
    ASSERT_EQ(rows_after.size(), 6u);
    EXPECT_EQ(rows_after, answer["after"]["cutoff"]);
    EXPECT_NEAR(summed_imbalance(rows_before), before, 1e-9);
    EXPECT_NEAR(summed_imbalance(rows_after), after, 1e-9);

    // It closes over the whole sweep at every mean angle, and each end's lead there is within 2 %
    // of the start's at its mean angle (or 1e-4 of the stroke where that is more).
    std::vector<double> angles_before, angles_after;
    for (std::size_t i = 0; i < 6; ++i) {
        angles_before.push_back(rows_before[i]["mean_angle"].get<double>());
        angles_after.push_back(rows_after[i]["mean_angle"].get<double>());
    }
    const ProgramRun ev_before =
        zovkcal(joined({"events", "--format", "json", "--angles", exact_list(angles_before)}, design), "ev-before");
    const ProgramRun ev_after =
        zovkcal(joined({"events", "--format", "json", "--angles", exact_list(angles_after)}, saved), "ev-after");
    ASSERT_EQ(ev_after.status, 0) << ev_after.err;
    const double stroke = 2 * answer["before"]["design"]["ab"].get<double>();
    const nlohmann::json events_before = json_of(ev_before)["rows"], events_after = json_of(ev_after)["rows"];
    for (std::size_t i = 0; i < 6; ++i) {
        const nlohmann::json& b = events_before[i];
        const nlohmann::json& a = events_after[i];
        EXPECT_TRUE(a["failure"].is_null()) << a;
        for (const char* end : {"front", "back"}) {
            const double lead = b[end]["lead"].get<double>();
            EXPECT_LE(std::fabs(a[end]["lead"].get<double>() - lead), std::fmax(0.02 * std::fabs(lead), 1e-4 * stroke))
                << end << " lead, row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, TuneDefaultSet,
                         testing::Values(TunedDesign{"built-in", "", "default"},
                                         TunedDesign{"example 1", example_designs, "1"},
                                         TunedDesign{"example 2", example_designs, "2"},
                                         TunedDesign{"example 3", example_designs, "3"},
                                         TunedDesign{"example 4", example_designs, "4"},
                                         TunedDesign{"quarter scale", tune_designs, "Quarter_scale"},
                                         TunedDesign{"straight slide", tune_designs, "Straight_slide"},
                                         TunedDesign{"600 mm in inches", tune_designs, "Straight_600mm_inch"}),
                         [](const testing::TestParamInfo<TunedDesign>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ' || c == '-') c = '_';
                             return name;
                         });

// The slide angle of 75 % cut-off as the cut-off solve finds it is held within the recommended 20
// degrees as the estimate is: a start beyond it is brought within it.
TEST(Tune, TheSolvedSlideAngleOf75PerCentCutOffIsHeldWithin20Degrees)
{
    const ProgramRun run = zovkcal({"tune", "--design", "default", "--set", "lap=0.95", "--format", "json"}, "solved");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json answer = json_of(run);
    const auto largest_75 = [](const nlohmann::json& rows) {
        double largest = 0;
        for (const nlohmann::json& row : rows)
            if (row["target"] == 75) largest = std::fmax(largest, std::fabs(row["mean_angle"].get<double>()));
        return largest;
    };
    EXPECT_GT(largest_75(answer["before"]["cutoff"]), 20);
    EXPECT_LE(largest_75(answer["after"]["cutoff"]), 20 * (1 - 1e-4));
    EXPECT_NE(answer["note"].get<std::string>().find("the slide angle of 75 % cut-off as solved is 20.618 degrees"),
              std::string::npos)
        << answer["note"];
}

// The millimetre example and the same design in inches give the same per-cent figures.
TEST(Tune, TheSameDesignInMillimetresAndInInchesTunesAlike)
{
    const ProgramRun mm = zovkcal({"tune", "--format", "json", "--file", example_designs, "--design", "4"}, "mm");
    const ProgramRun inch =
        zovkcal({"tune", "--format", "json", "--file", tune_designs, "--design", "Straight_600mm_inch"}, "inch");
    ASSERT_EQ(mm.status, 0) << mm.err;
    ASSERT_EQ(inch.status, 0) << inch.err;
    const nlohmann::json a = json_of(mm), b = json_of(inch);
    for (const char* when : {"before", "after"}) {
        EXPECT_NEAR(a[when]["imbalance_sum"].get<double>(), b[when]["imbalance_sum"].get<double>(), 1e-3) << when;
        EXPECT_NEAR(a[when]["mid_gear"].get<double>(), b[when]["mid_gear"].get<double>(), 1e-4) << when;
        const nlohmann::json &rows_a = a[when]["cutoff"], &rows_b = b[when]["cutoff"];
        ASSERT_EQ(rows_a.size(), rows_b.size());
        for (std::size_t i = 0; i < rows_a.size(); ++i)
            EXPECT_NEAR(rows_a[i]["imbalance"].get<double>(), rows_b[i]["imbalance"].get<double>(), 1e-3) << when;
    }
    // Each varied dimension moved by the same share of its value.
    for (std::size_t i = 0; i < a["varied"].size(); ++i) {
        const nlohmann::json &va = a["varied"][i], &vb = b["varied"][i];
        EXPECT_NEAR(va["after"].get<double>() / va["before"].get<double>(),
                    vb["after"].get<double>() / vb["before"].get<double>(), 1e-5)
            << va["dimension"];
    }
}

// The design dialogue, walked field by field with RETURN on a tuned design and saved again, writes
// the record the tuner saved: every tuned value is kept (a curved slide's mn is 0 already).
TEST(Tune, TheDialogueWalkedOverATunedDesignKeepsEveryValue)
{
    const std::string dir = fresh_workdir("walked");
    const std::string file = dir + "/zovkdat";
    {
        std::ofstream(file, std::ios::binary) << "";
    }
    const ProgramRun tuned = zovkcal({"tune", "--design", "default", "--file", file, "--save", "Tuned"}, "tuned");
    ASSERT_EQ(tuned.status, 0) << tuned.err;
    const std::string record = read_text_file(file);
    // Preface; design 1, load; Y to changes; RETURN on every field of a curved slide, a key after
    // the 75 % cut-off angle; no more changes; save as Walked; no diagrams.
    std::string keys = " 1\rLY";
    for (int field = 0; field < 13; ++field)
        keys += "\r";
    keys += " \r\r";
    // A key for a further wait after the pass, should the dialogue make one; "Any more changes?"
    // passes over it.
    keys += " NYWalked\rO99\r ";
    const ProgramRun walked = run_program(keys, dir, {"--file", file});
    ASSERT_EQ(walked.status, 0) << walked.err;
    const std::string after = read_text_file(file);
    ASSERT_EQ(after.rfind(record, 0), 0u) << after;
    const std::string again = after.substr(record.size());
    ASSERT_EQ(again.rfind("Walked\n", 0), 0u) << again;
    EXPECT_EQ(again.substr(again.find('\n')), record.substr(record.find('\n')));
}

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
    {
        std::ofstream(file, std::ios::binary) << readable << broken_tail;
    }

    // Without --save nothing is written.
    const std::vector<std::string> tune = {"tune",  "--file",      file, "--design", "Quarter_scale", "--vary",
                                           "af,gh", "--max-evals", "40", "--format", "json"};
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
    const ProgramRun run =
        zovkcal({"tune", "--design", "default", "--file", file, "--vary", "af", "--max-evals", "5", "--save", "Tuned"},
                "unwritable-run");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zovkcal: design not saved: cannot write " + file + " (No such file or directory)\n");
    EXPECT_FALSE(fs::exists(dir + "/no-such-folder"));
}

TEST(Tune, BadInputGivesOneLineAndStatus2)
{
    const std::vector<std::string> straight = {"--file", analysis_designs, "--design", "Straight_slide"};
    const std::vector<std::string> cases[] = {
        {"tune", "--vary", "xy"},
        {"tune", "--vary", "pw"},
        {"tune", "--vary", "slide"},
        {"tune", "--vary", "af,af"},
        {"tune", "--vary", "mn"},
        joined({"tune", "--vary", "rs"}, straight),
        {"tune", "--set", "mn=0.25"},
        {"tune", "--set", "gh=5"},
        {"tune", "--vary", "af", "--bounds", "af=6:7"},
        {"tune", "--vary", "af", "--bounds", "af=6:5"},
        {"tune", "--vary", "af", "--bounds", "af=5"},
        {"tune", "--vary", "af", "--bounds", "gh=10:20"},
        {"tune", "--max-evals", "0"},
        {"tune", "--max-evals", "-3"},
        {"tune", "--gears", "sideways"},
        {"tune", "--cutoffs", "0"},
        {"tune", "--lead-tolerance", "0"},
        {"tune", "--lead-tolerance", "-2"},
        {"tune", "--lead-tolerance", "101"},
        {"tune", "--lead-tolerance", "nan"},
        {"tune", "--lead-tolerance", "2", "--no-keep-lead"},
        {"tune", "--keep-lead", "--no-keep-lead"},
        {"tune", "--save", ""},
        {"tune", "--save", "A title of twenty ch"},
        {"tune", "--format", "csv"},
        {"sensitivity", "--angles", "5", "--cutoffs", "25"},
        {"sensitivity", "--cutoffs", "101"},
    };
    for (const auto& args : cases)
        expect_refused_in_one_line(args);
    // The messages name what is wrong, and why the tuner does not move mn or rs there.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } said[] = {
        {{"tune", "--vary", "pw"}, "'pw' is not a dimension the tuner can move"},
        {{"tune", "--vary", "af", "--bounds", "af=6:7"}, "does not hold the starting value af=5.5"},
        {{"tune", "--vary", "mn"}, "--vary mn: on a curved slide mn is 0, as the design dialogue sets it"},
        {joined({"tune", "--vary", "rs"}, straight), "--vary rs: the slide radius is used only on a curved slide"},
        {{"tune", "--set", "gh=5"}, "the design has no mid gear by its formula"},
        {{"tune", "--lead-tolerance", "0"}, "--lead-tolerance is a per cent of the starting lead above 0"},
    };
    for (const auto& c : said)
        EXPECT_NE(zovkcal(c.args, "said").err.find(c.says), std::string::npos) << c.says;
}

// Values and bounds far beyond the design's scale are refused at once, never left to spin in the
// optimiser; an optimiser failure would be one line too.
TEST(Tune, HugeValuesAndBoundsAreRefusedAtOnce)
{
    const std::vector<std::string> cases[] = {
        {"tune", "--design", "default", "--vary", "af,at,gh,mh", "--bounds", "af=-1e308:1e308"},
        {"tune", "--design", "default", "--vary", "af", "--set", "af=1e200"},
        {"tune", "--design", "default", "--vary", "af", "--set", "af=1e300"},
        {"tune", "--design", "default", "--set", "rs=-1e300"},
        {"tune", "--design", "default", "--vary", "af", "--bounds", "af=1:1e200"},
        {"tune", "--design", "default", "--vary", "af", "--bounds", "af=-1e300:6"},
    };
    for (const auto& args : cases) {
        const auto began = std::chrono::steady_clock::now();
        expect_refused_in_one_line(args);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
    }
    EXPECT_NE(zovkcal(cases[0], "huge")
                  .err.find("-1e+308 is beyond 1e+06 times the largest dimension the tuner "
                            "holds (cb=43)"),
              std::string::npos);
}

// tune --help shows each option once, plainly.
TEST(Tune, HelpShowsTheOptionsPlainly)
{
    const ProgramRun help = zovkcal({"tune", "--help"}, "help");
    ASSERT_EQ(help.status, 0);
    for (const char* option :
         {"--vary", "--lead-tolerance", "--free-mid-gear", "--keep-lead", "--no-keep-lead", "--max-evals", "--save"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.out.find('{'), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("Excludes"), std::string::npos) << help.out;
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
        exec_program(args);
    }
    std::string text;
    if (child < 0) return text;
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
    const std::string shown = terminal_stderr({"tune", "--vary", "af", "--max-evals", "3"}, out, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown.rfind("\rtune: 1 of 3 evaluations, best objective 42.3217 ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\rtune: 3 of 3 evaluations, best objective "), std::string::npos) << shown;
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
