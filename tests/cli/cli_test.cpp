// The subcommands as a user runs them: the program's answers compared with its own screen, the
// cut-off solve checked with the events it names, a notching table through failing slide angles,
// and every kind of bad input. No display is set for any of these runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "flow/datafile.h"
#include "flow/shared_values.h"
#include "locodata/design_text.h"
#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/gcc12_restrict.h"
#include "support/program.h"

namespace {

const std::string fixture = std::string(ZOVK_TEST_DATA) + "/analysis_designs";

// Every run of this file happens without a display.
class NoDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }
};
const auto* const no_display = testing::AddGlobalTestEnvironment(new NoDisplay);

ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    return run_command(args, "", fresh_workdir(name));
}

nlohmann::json json_of(const ProgramRun& run)
{
    return nlohmann::json::parse(run.out);
}

// The list built as "," + number draws GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
std::string angles_list(const std::vector<double>& angles)
{
    std::string list;
    for (double w : angles)
        list += (list.empty() ? "" : ",") + std::to_string(w);
    return list;
}
GCC12_FALSE_RESTRICT_END

// The seven columns of the screen's event row, formatted from the figures of one events row as the
// screen formats them ("---" for a figure not found).
std::string screen_columns(const nlohmann::json& row)
{
    std::string text = "     ";
    char column[64];
    for (const char* end : {"front", "back"})
        for (const auto& [figure, decimals] : {std::pair{"lead", 3}, std::pair{"port", 3}, std::pair{"cutoff", 1}}) {
            const nlohmann::json& value = row[end][figure];
            if (value.is_null())
                std::snprintf(column, sizeof column, "%9s", "---");
            else
                std::snprintf(column, sizeof column, "%9.*f", decimals, value.get<double>());
            text += column;
        }
    std::snprintf(column, sizeof column, "%9.3f", row["max_die"].get<double>());
    return text + column;
}

// The event rows the headless program draws at (50, 335), (50, 350), ... for `angles`.
std::vector<std::string> screen_rows(const std::string& choose_design, const std::vector<double>& angles,
                                     const std::vector<std::string>& extra, const std::string& name)
{
    std::string keys = " " + choose_design + "NO";
    for (double w : angles)
        keys += std::to_string(w) + "\r";
    keys += "99\rq";
    const ProgramRun run = run_program(keys, fresh_workdir(name), extra);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const std::string place = "50 " + std::to_string(335 + 15 * i) + " 1 ";
        std::string last;
        for (const std::string& line : run.transcript)
            if (line.rfind(place, 0) == 0)
                last = line.substr(place.size());
        rows.push_back(last);
    }
    return rows;
}

TEST(Events, EqualTheScreenRowOfTheSameDesignAndAngle)
{
    const std::vector<double> angles = {25, 12, 3.5, 0, -10};
    struct Design {
        const char* what;
        std::string choose;                  // keys after the preface key that pick the design
        std::vector<std::string> program;    // options of the interactive run
        std::vector<std::string> events;     // design options of the events run
    } designs[] = {
        {"built-in design", " ", {}, {}},
        {"quarter scale", "2\rL", {"--file", fixture}, {"--file", fixture, "--design", "2"}},
        {"straight slide", "4\rL", {"--file", fixture}, {"--file", fixture, "--design", "Straight_slide"}},
        {"fails past 25 degrees", "3\rL", {"--file", fixture}, {"--file", fixture, "--design", "3"}},
    };
    for (const Design& d : designs) {
        const std::vector<std::string> shown = screen_rows(d.choose, angles, d.program, "screen");
        std::vector<std::string> args = {"events", "--format", "json", "--angles", angles_list(angles)};
        args.insert(args.end(), d.events.begin(), d.events.end());
        const ProgramRun run = zovkcal(args, "events");
        ASSERT_EQ(run.status, 0) << d.what << run.err;
        const nlohmann::json rows = json_of(run)["rows"];
        ASSERT_EQ(rows.size(), angles.size()) << d.what;
        for (std::size_t i = 0; i < angles.size(); ++i)
            EXPECT_EQ(screen_columns(rows[i]), shown[i]) << d.what << " at " << angles[i];
    }
}

// The lines of a CSV answer, each as its fields (RFC 4180: a quoted field may hold commas and
// doubled quotes).
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    return rows;
}

// A curved slide is solved as it always was: events of curved designs equal, cell for cell, the
// answers the program gave before a straight slide was solved as a straight line (committed in
// tests/data/curved_events), in every column those answers have.
TEST(Events, ACurvedSlideGivesTheFiguresItAlwaysGave)
{
    const std::string data = std::string(ZOVK_TEST_DATA);
    const std::string examples = data + "/../../examples/zovkdat", designs = data + "/analysis_designs";
    const struct {
        const char* file;
        std::vector<std::string> args;
    } cases[] = {
        {"example_1.csv", {"--file", examples, "--design", "1"}},
        {"example_2.csv", {"--file", examples, "--design", "2"}},
        {"example_3_notching.csv", {"--file", examples, "--design", "3", "--range", "-30:30:1"}},
        {"quarter_scale.csv", {"--file", designs, "--design", "Quarter_scale"}},
        {"fails_past_25_notching.csv", {"--file", designs, "--design", "FailsPast25", "--range", "-30:30:1"}},
        {"offset_near_straight.csv", {"--design", "default", "--set", "mn=0.75", "--set", "rs=2000"}},
    };
    // The fixtures were made when the default angles ran from -25 to 25 by 5 and before the failures
    // had their plain words and the rows beyond full gear their note: the rows of the angles both
    // lists hold (all of them for a range) give those figures, with the failures as now worded.
    const auto as_now = [](std::string text) {
        for (const auto& [old_words, plain] : {std::pair{"set points too far apart in SEEKER",
                                                         "lever gh cannot reach the slide arc"},
                                               std::pair{"link  fg too short", "link fg too short"}})
            for (std::size_t at; (at = text.find(old_words)) != std::string::npos;)
                text.replace(at, std::string(old_words).size(), plain);
        return text;
    };
    const auto without_full_gear_note = [](std::string note) {
        for (const char* words : {"; beyond full gear", "beyond full gear"})
            if (const std::size_t at = note.find(words); at != std::string::npos)
                note.erase(at, std::string(words).size());
        return note;
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"events", "--format", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const bool range = std::find(c.args.begin(), c.args.end(), "--range") != c.args.end();
        const auto now = csv_rows(zovkcal(args, "curved").out);
        const auto before = csv_rows(read_text_file(data + "/curved_events/" + c.file));
        if (range) {
            ASSERT_EQ(now.size(), before.size()) << c.file;
        }
        ASSERT_FALSE(before.empty()) << c.file;
        std::size_t matched = 0;
        for (std::size_t row = 1; row < before.size(); ++row) {
            const auto same = std::find_if(now.begin() + 1, now.end(),
                                           [&](const std::vector<std::string>& r) { return r[0] == before[row][0]; });
            if (same == now.end()) continue;
            ++matched;
            for (std::size_t column = 0; column < before[0].size(); ++column) {
                const auto found = std::find(now[0].begin(), now[0].end(), before[0][column]);
                ASSERT_NE(found, now[0].end()) << c.file << ": no column " << before[0][column];
                const auto at = static_cast<std::size_t>(found - now[0].begin());
                const std::string figure = before[0][column] == "note" ? without_full_gear_note(same->at(at))
                                                                        : same->at(at);
                EXPECT_EQ(figure, as_now(before[row].at(column)))
                    << c.file << ", " << before[0][column] << " at slide angle " << before[row][0];
            }
        }
        // All but the two full-gear angles of the default list are in the old one.
        EXPECT_GE(matched + (range ? 0 : 2), now.size() - 1) << c.file;
    }
}

TEST(Events, ANotchingTableGivesARowForEveryAngleAndFailsWhereTheGearDoes)
{
    const ProgramRun run = zovkcal({"events", "--file", fixture, "--design", "FailsPast25", "--range", "-30:30:1",
                                    "--format", "json"},
                                   "notching");
    EXPECT_EQ(run.status, 1);
    const nlohmann::json rows = json_of(run)["rows"];
    ASSERT_EQ(rows.size(), 61u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double w = -30.0 + static_cast<double>(i);
        EXPECT_EQ(rows[i]["slide_angle"].get<double>(), w);
        if (w <= -26) {
            ASSERT_FALSE(rows[i]["failure"].is_null()) << w;
            EXPECT_EQ(rows[i]["failure"]["reason"], "lever gh cannot reach the slide arc") << w;
            EXPECT_TRUE(rows[i]["front"]["cutoff"].is_null()) << w;
        } else {
            EXPECT_TRUE(rows[i]["failure"].is_null()) << w << " " << rows[i]["failure"];
            EXPECT_FALSE(rows[i]["front"]["cutoff"].is_null()) << w;
        }
    }
    EXPECT_EQ(zovkcal({"events", "--range", "-30:30:1"}, "notching-default").status, 0);

    // The failing row of the CSV names its reason and the crank angle.
    const ProgramRun csv = zovkcal({"events", "--file", fixture, "--design", "3", "--angles", "-27", "--format", "csv"},
                                   "notching-csv");
    EXPECT_EQ(csv.status, 1);
    EXPECT_NE(csv.out.find(",lever gh cannot reach the slide arc at crank -229,beyond full gear\n"), std::string::npos)
        << csv.out;
}

TEST(Events, ADesignThatCannotCloseAtDeadCentreFailsEveryRow)
{
    const ProgramRun run = zovkcal({"events", "--file", fixture, "--design", "Closes_not", "--range", "-25:25:5",
                                    "--format", "json"},
                                   "dead-centre");
    EXPECT_EQ(run.status, 1);
    const nlohmann::json rows = json_of(run)["rows"];
    ASSERT_EQ(rows.size(), 11u);
    for (const nlohmann::json& row : rows) {
        EXPECT_EQ(row["failure"]["reason"], "link fg too short");
        EXPECT_TRUE(row["failure"]["at_dead_centres"].get<bool>());
    }
    // Its full gear is where it fails already, mid gear: the default list is that one row.
    const ProgramRun defaults = zovkcal({"events", "--file", fixture, "--design", "Closes_not", "--format", "json"},
                                        "dead-centre-default");
    EXPECT_EQ(defaults.status, 1);
    EXPECT_EQ(json_of(defaults)["rows"].size(), 1u);
}

// Runs cutoff, then events at every angle it found, and checks that each angle gives its target.
// Its list of angles joined as "," + number draws GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
void expect_cutoffs_met(const std::vector<std::string>& design, const std::vector<std::string>& extra,
                        const std::string& name)
{
    std::vector<std::string> args = {"cutoff", "--format", "json"};
    args.insert(args.end(), design.begin(), design.end());
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun cutoff = zovkcal(args, name);
    ASSERT_TRUE(cutoff.status == 0 || cutoff.status == 1) << cutoff.err;
    struct Found {
        double angle, target;
        const char* end;
    };
    std::vector<Found> found;
    const nlohmann::json answer = json_of(cutoff);
    for (const nlohmann::json& row : answer["rows"])
        for (const auto& [key, end] : {std::pair{"front_angle", "front"}, std::pair{"back_angle", "back"},
                                       std::pair{"mean_angle", "mean"}})
            if (!row[key].is_null())
                found.push_back({row[key].get<double>(), row["target"].get<double>(), end});
    ASSERT_FALSE(found.empty());

    std::vector<double> angles;
    for (const Found& f : found)
        angles.push_back(f.angle);
    char list[64];
    std::string joined;
    for (double w : angles) {
        std::snprintf(list, sizeof list, "%.17g", w);
        joined += (joined.empty() ? "" : ",") + std::string(list);
    }
    std::vector<std::string> events_args = {"events", "--format", "json", "--angles", joined};
    events_args.insert(events_args.end(), design.begin(), design.end());
    const ProgramRun events = zovkcal(events_args, name + "-events");
    const nlohmann::json rows = json_of(events)["rows"];
    ASSERT_EQ(rows.size(), found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const nlohmann::json& row = rows[i];
        const double front = row["front"]["cutoff"].get<double>(), back = row["back"]["cutoff"].get<double>();
        const double cut = std::string(found[i].end) == "front" ? front
                           : std::string(found[i].end) == "back" ? back
                                                                  : (front + back) / 2;
        EXPECT_NEAR(cut, found[i].target, 1e-4) << found[i].end << " at " << found[i].angle;
    }
}
GCC12_FALSE_RESTRICT_END

TEST(Cutoff, EveryAngleFoundGivesItsTargetInBothGears)
{
    expect_cutoffs_met({}, {}, "cutoff-default");
    expect_cutoffs_met({"--file", fixture, "--design", "2"}, {"20", "50", "75"}, "cutoff-quarter");
}

TEST(Cutoff, TargetsBeyondReachAndAGearThatFailsPartWaySaySo)
{
    const ProgramRun far = zovkcal({"cutoff", "99.9", "--format", "json"}, "cutoff-far");
    EXPECT_EQ(far.status, 0);
    const nlohmann::json far_rows = json_of(far)["rows"];
    ASSERT_EQ(far_rows.size(), 2u);
    for (const nlohmann::json& row : far_rows) {
        EXPECT_TRUE(row["mean_angle"].is_null());
        EXPECT_NE(row["note"].get<std::string>().find("mean reaches at most"), std::string::npos) << row["note"];
        EXPECT_NE(row["note"].get<std::string>().find("within 30 degrees"), std::string::npos) << row["note"];
    }

    // This design fails from about -25.9 degrees on (mid gear 3.10275 less 116 steps of 0.25 is the
    // first angle that fails): 95 % backward is not reached before it.
    const ProgramRun part = zovkcal({"cutoff", "50", "95", "--file", fixture, "--design", "3", "--format", "json"},
                                    "cutoff-part");
    EXPECT_EQ(part.status, 1);
    const nlohmann::json rows = json_of(part)["rows"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3]["gear"], "backward");
    EXPECT_TRUE(rows[3]["mean_angle"].is_null());
    EXPECT_NE(rows[3]["note"].get<std::string>().find("before the gear fails at slide angle -25.897 (lever gh cannot reach the slide arc"), std::string::npos)
        << rows[3]["note"];
    EXPECT_FALSE(rows[2]["mean_angle"].is_null()) << "50 % backward comes before the failure";
}

// design gives the slide angles of 75 % mean cut-off that cutoff 75 finds, as checks against 20
// degrees, and beside the lever's lead the leads of the events row at mid gear (at 0 without one).
TEST(Design, MeasuredCutoffAnglesAndMidGearLeadsAreThoseOfCutoffAndEvents)
{
    const std::string examples = std::string(ZOVK_TEST_DATA) + "/../../examples/zovkdat";
    const std::vector<std::vector<std::string>> designs = {
        {"--file", examples, "--design", "1"},
        {"--file", examples, "--design", "2"},
        {"--file", examples, "--design", "3"},
        {"--file", examples, "--design", "4"},
        {"--design", "default", "--set", "lap=2"},     // backward gear never reaches 75 %
        {"--design", "default", "--set", "af=11.9"},   // no mid gear
        {"--design", "default", "--set", "fg=20"},     // fails at dead centre
        {"--design", "default", "--set", "fg=23.5"},   // fg reaches past dg's circle from crank 139 to 221
    };
    for (const auto& design : designs) {
        const std::string what = design.back();
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), design.begin(), design.end());
            return args;
        };
        const nlohmann::json answer = json_of(zovkcal(with({"design", "--format", "json"}), "design"));
        const nlohmann::json cutoff = json_of(zovkcal(with({"cutoff", "75", "--format", "json"}), "cutoff"));
        // The events row of mid gear comes first in its default list; without a mid gear, slide angle 0.
        const nlohmann::json events = json_of(zovkcal(
            with(answer["w_mid"].is_null() ? std::vector<std::string>{"events", "--format", "json", "--angles", "0"}
                                           : std::vector<std::string>{"events", "--format", "json"}),
            "events"));
        ASSERT_EQ(cutoff["rows"].size(), 2u) << what;
        ASSERT_EQ(answer["checks"].size(), 6u) << what;
        const nlohmann::json& mid = events["rows"][0];
        // The gear assembles through a turn where events finds no failure at mid gear and at both
        // full gears found.
        bool assembles = mid["failure"].is_null();
        for (std::size_t i = 0; i < 2; ++i) {
            const nlohmann::json& mean = cutoff["rows"][i]["mean_angle"];
            const std::string gear = cutoff["rows"][i]["gear"];
            EXPECT_EQ(answer["cutoff_75_solved"][gear]["slide_angle"], mean) << what << " " << gear;
            const nlohmann::json& check = answer["checks"][3 + i];
            EXPECT_EQ(check["value"], mean) << what << " " << gear;
            EXPECT_EQ(check["passes"], !mean.is_null() && std::fabs(mean.get<double>()) <= 20) << what << " " << gear;
            if (!mean.is_null()) {
                const nlohmann::json at_full_gear = json_of(
                    zovkcal(with({"events", "--format", "json", "--angles", formatted("%.17g", mean.get<double>())}),
                            "events-full-gear"));
                assembles = assembles && at_full_gear["rows"][0]["failure"].is_null();
            }
        }
        const nlohmann::json& turn = answer["checks"][5];
        EXPECT_EQ(turn["check"], "assembles through a turn") << what;
        EXPECT_EQ(turn["passes"], assembles) << what;
        EXPECT_EQ(turn["value"] == 1, assembles) << what;
        if (what == "fg=23.5") {
            EXPECT_EQ(turn["value"], 0) << "it fails in the dead-centre pair, at crank 180";
        }
        EXPECT_EQ(answer["mid_gear_lead"]["slide_angle"], mid["slide_angle"]) << what;
        EXPECT_EQ(answer["mid_gear_lead"]["front"], mid["front"]["lead"]) << what;
        EXPECT_EQ(answer["mid_gear_lead"]["back"], mid["back"]["lead"]) << what;
        EXPECT_EQ(answer["mid_gear_lead"]["failure"].is_null(), mid["failure"].is_null()) << what;
    }
    const ProgramRun text = zovkcal({"design", "--design", "default"}, "design-text");
    EXPECT_NE(text.out.find("lead      0.106464  (af * mh / gh - lap); at mid gear: front 0.105807, back 0.106862\n"
                            "Slide angle for 75% cutoff is       11.9\n"
                            "solved for 75% mean cut-off: 14.545 forward, -9.132 backward\n"),
              std::string::npos)
        << text.out;
}

// The indicator's figures by the ideal diagram's formula, worked here from the figures `events`
// gives for the same design, slide angle and exhaust lap.
double net_work(const nlohmann::json& end, double e, double p1, double p0)
{
    const double c = end["cutoff"].get<double>() / 100, r = end["release"].get<double>() / 100,
                 k = end["compression"].get<double>() / 100;
    return p1 * c + p1 * (e + c) * std::log((e + r) / (e + c)) + p0 * (1 - r) - p0 * k -
           p0 * (e + 1 - k) * std::log((e + 1 - k) / e);
}

// Its list of angles joined as "," + number draws GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
TEST(Indicator, EveryMeanEffectivePressureIsTheFormulaOnTheSameEndsEvents)
{
    struct Design {
        const char* what;
        std::vector<std::string> options;   // design options and the notches
    } designs[] = {
        {"built-in design by cut-off", {"--exhaust-lap", "0.05"}},
        {"quarter scale", {"--file", fixture, "--design", "2", "--angles", "25,12,3.5,0,-10"}},
        {"straight slide", {"--file", fixture, "--design", "4", "--angles", "20,-20", "--exhaust-lap", "-0.02"}},
    };
    for (const Design& d : designs) {
        std::vector<std::string> args = {"indicator", "--format", "json", "--bore", "11.5", "--pressure", "174.7",
                                         "--back-pressure", "17.7", "--clearance", "6", "--wheel", "33.5"};
        args.insert(args.end(), d.options.begin(), d.options.end());
        const ProgramRun indicator = zovkcal(args, "indicator");
        ASSERT_EQ(indicator.status, 0) << d.what << indicator.err;
        const nlohmann::json answer = json_of(indicator);
        std::string angles;
        char number[64];
        for (const nlohmann::json& row : answer["rows"]) {
            std::snprintf(number, sizeof number, "%.17g", row["slide_angle"].get<double>());
            angles += (angles.empty() ? "" : ",") + std::string(number);
        }
        std::snprintf(number, sizeof number, "%.17g", answer["exhaust_lap"].get<double>());
        std::vector<std::string> events_args = {"events", "--format", "json", "--angles", angles, "--exhaust-lap",
                                                number};
        for (std::size_t i = 0; i + 1 < d.options.size(); ++i)
            if (d.options[i] == "--file" || d.options[i] == "--design")
                events_args.insert(events_args.end(), {d.options[i], d.options[i + 1]});
        const nlohmann::json rows = json_of(zovkcal(events_args, "indicator-events"))["rows"];
        ASSERT_EQ(rows.size(), answer["rows"].size()) << d.what;
        const double stroke = answer["stroke"].get<double>();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const nlohmann::json& row = answer["rows"][i];
            double sum = 0;
            for (const char* end : {"front", "back"}) {
                const double work = net_work(rows[i][end], 0.06, 174.7, 17.7);
                EXPECT_NEAR(row[end]["mep"].get<double>(), work, 1e-6 * std::fabs(work)) << d.what << " " << end;
                EXPECT_NEAR(row[end]["work"].get<double>(), work * 3.141592653589793 * 11.5 * 11.5 / 4 * stroke,
                            1e-6 * std::fabs(work) * 104 * stroke)
                    << d.what;
                EXPECT_EQ(row[end]["cutoff"], rows[i][end]["cutoff"]) << d.what;
                sum += work;
            }
            EXPECT_NEAR(row["tractive_effort"].get<double>(), sum / 2 * 11.5 * 11.5 * stroke / 33.5,
                        1e-6 * std::fabs(sum) * 11.5 * 11.5 * stroke / 33.5)
                << d.what;
            if (!row["target"].is_null()) {
                EXPECT_NEAR((rows[i]["front"]["cutoff"].get<double>() + rows[i]["back"]["cutoff"].get<double>()) / 2,
                            row["target"].get<double>(), 1e-4);
            }
        }
    }
}
GCC12_FALSE_RESTRICT_END

// The setting sheet against `events` at the same slide angles, `cutoff 75` for full gear and the
// sensitivity table for the dimension strongest on the lead difference.
TEST(Setting, TheSheetIsTheEventsAtFullAndMidGearAndNamesTheStrongestDimension)
{
    struct Design {
        const char* what;
        std::vector<std::string> options;
    } designs[] = {
        {"built-in design", {}},
        {"quarter scale, full gear given", {"--file", fixture, "--design", "2", "--angles", "20,-14"}},
    };
    for (const Design& d : designs) {
        std::vector<std::string> args = {"setting", "--format", "json"};
        args.insert(args.end(), d.options.begin(), d.options.end());
        const ProgramRun setting = zovkcal(args, "setting");
        ASSERT_EQ(setting.status, 0) << d.what << setting.err;
        const nlohmann::json sheet = json_of(setting);
        const nlohmann::json& rows = sheet["rows"];
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]["gear"], "full forward");
        EXPECT_EQ(rows[1]["gear"], "mid gear");
        EXPECT_EQ(rows[2]["gear"], "full backward");
        std::vector<std::string> design;
        for (std::size_t i = 0; i + 1 < d.options.size(); ++i)
            if (d.options[i] == "--file" || d.options[i] == "--design")
                design.insert(design.end(), {d.options[i], d.options[i + 1]});
        if (d.options.empty() || d.options.back() != "20,-14") {
            std::vector<std::string> cutoff_args = {"cutoff", "75", "--format", "json"};
            cutoff_args.insert(cutoff_args.end(), design.begin(), design.end());
            const nlohmann::json cut = json_of(zovkcal(cutoff_args, "setting-cutoff"))["rows"];
            EXPECT_EQ(rows[0]["slide_angle"], cut[0]["mean_angle"]);
            EXPECT_EQ(rows[2]["slide_angle"], cut[1]["mean_angle"]);
        } else {
            EXPECT_EQ(rows[0]["slide_angle"].get<double>(), 20);
            EXPECT_EQ(rows[2]["slide_angle"].get<double>(), -14);
        }
        char list[128];
        std::snprintf(list, sizeof list, "%.17g,%.17g,%.17g", rows[0]["slide_angle"].get<double>(),
                      rows[1]["slide_angle"].get<double>(), rows[2]["slide_angle"].get<double>());
        std::vector<std::string> events_args = {"events", "--format", "json", "--angles", list};
        events_args.insert(events_args.end(), design.begin(), design.end());
        const nlohmann::json events = json_of(zovkcal(events_args, "setting-events"))["rows"];
        const double lap = sheet["design"]["lap"].get<double>();
        for (std::size_t i = 0; i < 3; ++i) {
            for (const char* end : {"front", "back"}) {
                EXPECT_EQ(rows[i][std::string(end) + "_lead"], events[i][end]["lead"]) << d.what << i;
                EXPECT_EQ(rows[i][std::string(end) + "_port"], events[i][end]["port"]) << d.what << i;
                // At each dead centre the valve stands lap plus lead from its mid position.
                EXPECT_NEAR(std::fabs(rows[i][std::string("valve_") + end].get<double>()),
                            lap + events[i][end]["lead"].get<double>(), 1e-12);
            }
            EXPECT_EQ(rows[i]["travel"], events[i]["travel"]);
            EXPECT_EQ(rows[i]["direction"], events[i]["direction"]);
        }
        // The two dead centres lie on opposite sides of the mid position.
        EXPECT_GT(rows[1]["valve_front"].get<double>() * rows[1]["valve_back"].get<double>() * -1, 0);
        EXPECT_EQ(sheet["crosshead"]["front"].get<double>(), -sheet["design"]["ab"].get<double>());
        EXPECT_EQ(sheet["crosshead"]["back"].get<double>(), sheet["design"]["ab"].get<double>());

        const nlohmann::json& difference = sheet["lead_difference"];
        EXPECT_EQ(difference["front"].get<double>(),
                  rows[0]["front_lead"].get<double>() - rows[2]["front_lead"].get<double>());
        EXPECT_EQ(difference["back"].get<double>(),
                  rows[0]["back_lead"].get<double>() - rows[2]["back_lead"].get<double>());
        // The strongest dimension: the largest change of the forward lead less the backward lead in
        // the sensitivity table at the two full-gear angles.
        std::snprintf(list, sizeof list, "%.17g,%.17g", rows[0]["slide_angle"].get<double>(),
                      rows[2]["slide_angle"].get<double>());
        std::vector<std::string> sensitivity_args = {"sensitivity", "--format", "json", "--angles", list};
        sensitivity_args.insert(sensitivity_args.end(), design.begin(), design.end());
        const nlohmann::json table = json_of(zovkcal(sensitivity_args, "setting-sensitivity"))["rows"];
        for (const char* end : {"front", "back"}) {
            std::string strongest;
            double largest = -1, rate = 0;
            for (const nlohmann::json& f : table)
                for (const nlohmann::json& b : table)
                    if (f["slide_angle"] == rows[0]["slide_angle"] && b["slide_angle"] == rows[2]["slide_angle"] &&
                        f["dimension"] == b["dimension"]) {
                        const double change = f[std::string("d_") + end + "_lead"].get<double>() -
                                              b[std::string("d_") + end + "_lead"].get<double>();
                        if (std::fabs(change) > largest) {
                            largest = std::fabs(change);
                            rate = change;
                            strongest = f["dimension"];
                        }
                    }
            const nlohmann::json& named = difference[std::string("strongest_") + end];
            EXPECT_EQ(named["dimension"], strongest) << d.what << end;
            EXPECT_NEAR(named["rate"].get<double>(), rate, 1e-9) << d.what << end;
        }
    }
}

// Every subcommand the command line registers is named in the usage line, has its line in --help
// and its part of the manual page: the table of subcommands makes the first two, so a new one in
// the table and not in the page is caught here.
TEST(CommandLine, EverySubcommandIsInTheUsageLineTheHelpAndTheManualPage)
{
    CLI::App app;
    std::set<std::string> registered;
    for (const Subcommand& subcommand : subcommands) {
        registered.insert(subcommand.add(app).app->get_name());
        EXPECT_EQ(registered.count(subcommand.name), 1u) << "registered under another name than the table's";
    }
    std::set<std::string> parsed;
    for (const CLI::App* command : app.get_subcommands({}))
        parsed.insert(command->get_name());
    EXPECT_EQ(registered, parsed);
    EXPECT_EQ(registered.size(), std::size(subcommands));

    const ProgramRun help = zovkcal({"--help"}, "help-subcommands");
    ASSERT_EQ(help.status, 0);
    const std::string usage = help.out.substr(0, help.out.find('\n'));
    std::ifstream page_file(std::string(ZOVK_TEST_DATA) + "/../../doc/zovkcal.1.in");
    ASSERT_TRUE(page_file.good());
    std::stringstream page;
    page << page_file.rdbuf();
    for (const std::string& name : registered) {
        SCOPED_TRACE(name);
        EXPECT_NE(("|" + subcommand_names() + "|").find("|" + name + "|"), std::string::npos);
        EXPECT_NE(usage.find(" zovkcal " + subcommand_names() + " [OPTIONS]"), std::string::npos);
        EXPECT_NE(help.out.find("\n  " + name + " "), std::string::npos);
        EXPECT_NE(page.str().find("\n.SS zovkcal " + name + " "), std::string::npos);
    }
}

TEST(CommandLine, BadInputGivesOneLineAndStatus2AndTheFileIsNeverWritten)
{
    const std::string before = read_text_file(fixture);
    const std::vector<std::string> cases[] = {
        {"events", "--bogus"},
        {"events", "--angles", "ten"},
        {"events", "--range", "1:2"},
        {"events", "--range", "5:1:1"},
        {"events", "--format", "xml"},
        {"events", "--file", "/nonexistent/zovkdat"},
        {"events", "--file", fixture, "--design", "9"},
        {"events", "--file", fixture, "--design", "Nobody"},
        {"events", "--set", "xy=3"},
        {"events", "--set", "ab=nan"},
        {"events", "--set", "ab"},
        {"events", "--set", "slide=2"},
        // A radius for a slide that stays straight, given before or after the slide kind.
        {"events", "--file", fixture, "--design", "Straight_slide", "--set", "rs=30"},
        {"design", "--design", "default", "--set", "rs=30", "--set", "slide=1"},
        {"cutoff", "--limit", "0"},
        {"indicator", "--pressure", "174.7", "--back-pressure", "17.7"},
        {"indicator", "--bore", "-11.5", "--pressure", "174.7", "--back-pressure", "17.7"},
        {"indicator", "--bore", "11.5", "--pressure", "-174.7", "--back-pressure", "17.7"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "180"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "-1"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7", "--clearance", "0"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7", "--wheel", "0"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7", "--angles", "5",
         "--cutoffs", "25"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7", "--gears", "sideways"},
        {"cutoff", "150"},
        {"setting", "--angles", "14"},
        {"report", "-o", "page.pdf", "--bore", "11.5"},
        {"report", "-o", "page.pdf", "--indicator", "--bore", "11.5", "--pressure", "174.7"},
        {"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure", "17.7", "-o", "page.txt"},
        {"setting", "--angles", "14,-9,3"},
        {"design", "--file", fixture, "--design", "0"},
        {"design", "--set", "gh=0"},
        {"events", "--set", "mh=-16.4375"},   // mh + gh = 0 with the built-in gh
        {"report", "-o", "page.pdf", "--set", "gh=0"},
        {"designs", "--file", std::string(ZOVK_TEST_DATA)},
        {"events", "--design-text", "zovk1 T -1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 NaN 21.25 0"},
        {"events", "--design-text", "zovk1 T -1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 21.25"},
        {"events", "--design-text", "", "--design", "1"},
        {"compare", "--with-design-text", "zovk1"},
        {"events", "--set", "pw=3/0"},
        {"--headless", "events"},
    };
    for (const auto& args : cases)
        expect_refused_in_one_line(args);
    EXPECT_EQ(read_text_file(fixture), before);
}

// A title from a file edited by hand may hold terminal controls or bytes of another encoding: the
// text answers show the controls as '?', and the JSON ones stay valid JSON.
TEST(CommandLine, TitlesWithControlsOrBytesThatAreNotUTF8AreAnsweredSafely)
{
    const std::string dir = fresh_workdir("odd-titles");
    const std::string file = dir + "/zovkdat";
    const std::string dimensions = "-1 8 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 21.25\n";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(("Evil\033]0;owned\007 " + dimensions + "Caf\xe9 " + dimensions).c_str(), out);
        std::fclose(out);
    }
    const ProgramRun text = zovkcal({"designs", "--file", file}, "odd-titles-text");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Evil?]0;owned?\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\033'), std::string::npos) << text.out;

    const ProgramRun json = zovkcal({"designs", "--file", file, "--format", "json"}, "odd-titles-json");
    EXPECT_EQ(json.status, 0) << json.err;
    ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    EXPECT_EQ(json_of(json)["designs"][1]["title"], "Caf\xef\xbf\xbd");

    // Something that is no regular file is refused at once, without waiting for a FIFO's writer.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    const ProgramRun fifo = zovkcal({"designs", "--file", dir + "/fifo"}, "odd-titles-fifo");
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(fifo.err, "zovkcal: " + dir + "/fifo: not a regular file\n");
}

// Dimensions whose products overflow: no answer shows inf or nan, and the check whose value
// cannot be computed fails as such.
TEST(CommandLine, FiguresThatCannotBeComputedAreShownAsSuchAndFailTheirCheck)
{
    const ProgramRun text = zovkcal({"design", "--set", "gh=1e308"}, "huge-text");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Slide angle for 75% cutoff is        ---\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("slide angle for 75% cut-off                  degrees     ---  20.0000  fails: cannot be computed\n"),
              std::string::npos)
        << text.out;
    const ProgramRun json = zovkcal({"design", "--set", "af=1e308", "--format", "json"}, "huge-json");
    EXPECT_TRUE(json_of(json)["lead"].is_null()) << json.out;
    const ProgramRun csv = zovkcal({"design", "--set", "gh=1e308", "--format", "csv"}, "huge-csv");
    EXPECT_NE(csv.out.find("\nslide angle for 75% cut-off,,20.000000,fail\n"), std::string::npos) << csv.out;
    for (const char* set : {"gh=1e308", "af=1e308", "cb=-1e308", "cd=1e308", "dg=1e-308", "lap=1e308"})
        for (const char* command : {"design", "events", "cutoff"})
            for (const char* format : {"text", "csv", "json"}) {
                const ProgramRun run = zovkcal({command, "--set", set, "--format", format}, "huge");
                for (const char* word : {"nan", "inf"})
                    EXPECT_EQ(run.out.find(word), std::string::npos) << command << " --set " << set << " " << format;
            }
}

TEST(CommandLine, DesignOptionsPickAndChangeTheDesign)
{
    // --set changes only the analysis; the file's record stays as it is.
    const ProgramRun changed = zovkcal({"design", "--file", fixture, "--design", "1", "--set", "lap=0.4",
                                        "--format", "json"},
                                       "set");
    ASSERT_EQ(changed.status, 0) << changed.err;
    const nlohmann::json d = json_of(changed);
    EXPECT_EQ(d["design"]["lap"], 0.4);
    EXPECT_EQ(d["changes"]["lap"], 0.4);
    EXPECT_NEAR(d["lead"].get<double>(), 5.5 * 1.8125 / 16.4375 - 0.4, 1e-12);
    EXPECT_EQ(d["source"].get<std::string>(), fixture + ", design 1");

    // Without --file: the data file in the working directory, else the built-in design.
    const ProgramRun builtin = zovkcal({"design", "--format", "json"}, "builtin");
    EXPECT_EQ(json_of(builtin)["source"], "built-in design");
    EXPECT_NEAR(json_of(builtin)["w_mid"].get<double>(), 3.103, 0.0005);

    const ProgramRun list = zovkcal({"designs", "--file", fixture, "--format", "json"}, "designs");
    const nlohmann::json designs = json_of(list)["designs"];
    ASSERT_EQ(designs.size(), 5u);
    EXPECT_EQ(designs[3]["title"], "Straight_slide");
    EXPECT_TRUE(json_of(list)["unreadable_from_line"].is_null());

    // A straight slide's radius is shown as not used; made curved, the design takes a radius.
    const ProgramRun straight = zovkcal({"design", "--file", fixture, "--design", "Straight_slide", "--format", "json"},
                                        "straight");
    ASSERT_EQ(straight.status, 0) << straight.err;
    EXPECT_TRUE(json_of(straight)["design"]["rs"].is_null());
    const ProgramRun curved = zovkcal({"design", "--file", fixture, "--design", "Straight_slide", "--set", "rs=30",
                                       "--set", "slide=-1", "--format", "json"},
                                      "made-curved");
    ASSERT_EQ(curved.status, 0) << curved.err;
    EXPECT_EQ(json_of(curved)["design"]["rs"], 30);
}

// A design shared as one line of text is the design the data file holds: every subcommand that
// takes a design takes it with --design-text (and compare's B with --with-design-text), and its
// answers are those of the record it came from. A --set value may be a fraction of an inch.
TEST(CommandLine, ADesignTextIsTheDesignItWasMadeOf)
{
    const std::string examples = ZOVK_EXAMPLE_DESIGNS;
    const RecordScan scan = scan_records(read_text_file(examples), 9);
    ASSERT_EQ(scan.records.size(), 4u);
    for (std::size_t k = 0; k < scan.records.size(); ++k) {
        const std::string text = design_text(scan.records[k], 12.5), number = std::to_string(k + 1);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"events", "--format", "csv"}, {"cutoff", "--format", "csv"},
              {"design", "--format", "csv"}, {"setting", "--format", "csv"}}) {
            std::vector<std::string> by_text = command, by_file = command;
            by_text.insert(by_text.end(), {"--design-text", text});
            by_file.insert(by_file.end(), {"--file", examples, "--design", number});
            const ProgramRun a = zovkcal(by_text, "text"), b = zovkcal(by_file, "file");
            EXPECT_EQ(a.status, b.status) << a.err;
            EXPECT_EQ(a.out, b.out) << command[0] << " of design " << number;
        }
    }
    const std::string text = design_text(scan.records[2], 0);
    const ProgramRun source = zovkcal({"design", "--design-text", text, "--format", "json"}, "source");
    EXPECT_EQ(json_of(source)["source"], "design text");
    const ProgramRun both = zovkcal({"compare", "--file", examples, "--design", "3", "--with-design-text", text,
                                     "--format", "csv"},
                                    "compare");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, zovkcal({"compare", "--file", examples, "--design", "3", "--with", "3", "--format", "csv"},
                                "compare-file")
                            .out);
    const ProgramRun twice = zovkcal({"compare", "--with", "1", "--with-design-text", text}, "twice");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "zovkcal: --with-design-text and --with both name the design: give one of them\n");
    const ProgramRun hostile = zovkcal({"events", "--design-text", text + "\033[2J"}, "hostile");
    EXPECT_EQ(hostile.status, 2);
    EXPECT_EQ(hostile.err, "zovkcal: the design text holds a control character: it is one line of printable "
                           "characters\n");

    // The view starts at the slide angle the text ends with, unless --angle says otherwise.
    for (const auto& [angle, shown] : {std::pair{"", "slide_angle=12.50 "}, std::pair{"-3", "slide_angle=-3.00 "}}) {
        const std::string dir = fresh_workdir("view-text");
        std::vector<std::string> args = {"view", "--design-text", design_text(scan.records[0], 12.5), "--headless",
                                         "--transcript", dir + "/view.txt"};
        if (*angle) args.insert(args.end(), {"--angle", angle});
        const ProgramRun view = run_command(args, "frames 1\n", dir);
        ASSERT_EQ(view.status, 0) << view.err;
        EXPECT_NE(read_text_file(dir + "/view.txt").find(shown), std::string::npos) << angle;
    }

    // Fractions: 3/16 is 0.1875, 1 1/2 is 1.5.
    const ProgramRun fractions = zovkcal({"design", "--design", "default", "--set", "pw=3/16", "--set", "lap=1 1/2",
                                          "--set", "mn=-1/8", "--format", "json"},
                                         "fractions");
    ASSERT_EQ(fractions.status, 0) << fractions.err;
    EXPECT_EQ(json_of(fractions)["changes"], nlohmann::json::parse(R"({"pw": 0.1875, "lap": 1.5, "mn": -0.125})"));
}

TEST(CommandLine, TheInteractiveProgramUsesTheFileGiven)
{
    const ProgramRun run = run_program(" 2\rLN", fresh_workdir("file-option"), {"--file", fixture});
    bool shown = false;
    for (const std::string& line : run.transcript)
        shown = shown || line == "50 345 1 Quarter_scale";
    EXPECT_TRUE(shown) << "the table shows the second design of the file given";
}

TEST(CommandLine, TheDialogueSavesToTheFileGiven)
{
    // The dialogue saves under the capitalised name; with --file both names stand for the file given.
    const std::string path = fresh_workdir("file-save") + "/my designs";
    use_data_file(path);
    locodata design{};
    locodata* const saved = x;
    x = &design;
    defaults();
    append("ZOVKDAT");
    x = saved;
    use_data_file("");
    EXPECT_EQ(read_text_file(path).rfind("Lynton_&_Barnstaple\n-1\n8.000000\n", 0), 0u) << read_text_file(path);
    EXPECT_EQ(data_file_path("zovkdat"), "zovkdat");
}

// One limit on what a command may ask for, over all its lists and ranges together: a million slide
// angles and cut-offs. Beyond it the command is refused before any work; within it, a machine that
// runs out of memory gets one line, not an abort.
TEST(CommandLine, AMillionAnglesInAllIsTheMostAndRunningOutOfMemoryIsOneLine)
{
    const char* const beyond = "zovkcal: the command asks for more than 1,000,000 slide angles and cut-offs in all; ask for fewer\n";
    const std::vector<std::string> cases[] = {
        {"events", "--range", "0:1000000:1"},
        {"events", "--range", "0:999999:1", "--angles", "5"},
        {"events", "--range", "-30:30:0.00005"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        expect_refused_in_one_line(args);
        EXPECT_EQ(zovkcal(args, "beyond").err, beyond);
    }

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit of this case allows";
#else
    // The program's own need of address space, found by running it under rising limits; then a
    // million slide angles, whose list alone takes 8 MB, with 4 MB to spare.
    const std::string dir = fresh_workdir("memory");
    const auto run_limited = [&dir](rlim_t bytes, const std::vector<std::string>& args) {
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{bytes, bytes};
            const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = open("/dev/null", O_WRONLY);
            if (setrlimit(RLIMIT_AS, &limit) != 0 || err < 0 || out < 0)
                _exit(126);
            dup2(out, 1);
            dup2(err, 2);
            exec_program(args);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    constexpr rlim_t megabyte = 1 << 20, most = 1024 * megabyte;
    rlim_t enough = 8 * megabyte;
    while (enough < most && run_limited(enough, {"events", "--angles", "1", "--format", "csv"}) != 0)
        enough += 2 * megabyte;
    ASSERT_LT(enough, most) << read_text_file(dir + "/stderr.txt");
    const int status = run_limited(enough + 4 * megabyte, {"events", "--range", "0:999999:1", "--format", "csv"});
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_text_file(dir + "/stderr.txt"),
              "zovkcal: not enough memory for what the command asks; ask for fewer slide angles or cut-offs\n");
#endif
}

// A loop of symbolic links at the data file's place is a file that cannot be read, as the
// interactive program names it, not a missing one that would quietly give the built-in design.
TEST(CommandLine, ALoopOfLinksAtTheDataFilesPlaceIsNamed)
{
    const std::string dir = fresh_workdir("loop");
    ASSERT_EQ(symlink("zovkdat", (dir + "/zovkdat").c_str()), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"designs"}, {"events"}, {"design", "--format", "json"}}) {
        const ProgramRun run = run_command(args, "", dir);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err, "zovkcal: zovkdat: Too many levels of symbolic links\n") << args[0];
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace

namespace {

// An answer that cannot be written is a failed run: standard output on /dev/full or into a pipe
// whose reader has gone gives one line with the reason and status 4, for a short answer (failing
// at the last flush) and a long one (failing at a write on the way), for --help and --version,
// and for tune --save, whose design is saved all the same.
TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithStatus4)
{
    const std::string dir = fresh_workdir("full");
    const std::string file = dir + "/zovkdat";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(read_text_file(fixture).substr(0, 200).c_str(), out);   // design 1 and a torn tail
        std::fclose(out);
    }
    const std::vector<std::string> cases[] = {
        {"events"},
        {"events", "--range", "-30:30:0.01", "--format", "csv"},
        {"designs", "--file", fixture},
        {"design", "--format", "json"},
        {"cutoff", "50"},
        {"sensitivity", "--angles", "10", "--format", "csv"},
        {"tune", "--vary", "cd", "--cutoffs", "50", "--max-evals", "5", "--format", "json"},
        {"tune", "--vary", "cd", "--cutoffs", "50", "--max-evals", "5", "--file", file, "--save", "Tuned"},
        {"--help"},
        {"--version"},
        {"events", "--help"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        for (const auto output : {StandardOutput::full, StandardOutput::broken_pipe, StandardOutput::closed}) {
            const char* reason = output == StandardOutput::full          ? "No space left on device"
                                 : output == StandardOutput::broken_pipe ? "Broken pipe"
                                                                         : "Bad file descriptor";
            RunningProgram run(args, "", dir, dir + "/out", output);
            EXPECT_EQ(run.wait(120), 4) << shown << run.err();
            EXPECT_EQ(run.err(), std::string("zovkcal: standard output: ") + reason + "\n") << shown;
        }
    }
    // The three runs of tune --save saved their design, in front of the torn tail.
    const std::string saved = read_text_file(file);
    const std::size_t first = saved.find("\nTuned\n");
    ASSERT_NE(first, std::string::npos) << saved;
    EXPECT_NE(saved.find("\nTuned\n", first + 1), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\nTuned\n", saved.find("\nQuarter_scale\n")), std::string::npos) << saved;
}

}  // namespace
