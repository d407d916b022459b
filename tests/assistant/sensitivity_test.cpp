// The sensitivity table checked against the program itself: every figure is the difference of two
// `events` runs made with --set at the two steps, the default slide angles are those `cutoff`
// finds, and a step or a design at which the gear fails says so instead of giving a number.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "analysis/analysis.h"
#include "assistant/runs.h"
#include "locodata/locodata.h"

namespace {

const char* const figures[] = {"front_lead", "front_port",  "front_cutoff", "back_lead",
                               "back_port",  "back_cutoff", "imbalance"};
// A curved slide's mn is 0, as the design dialogue sets it: it is not listed.
const std::vector<std::string> curved_dimensions = {"ab", "cb", "fg", "af", "lap", "aq", "pn",
                                                    "at", "dg", "gh", "mh", "rs",  "cd"};

// The seven figures of one events row by name; the imbalance is front less back cut-off.
std::map<std::string, double> events_figures(const nlohmann::json& row)
{
    std::map<std::string, double> f;
    for (const char* end : {"front", "back"})
        for (const auto& [name, key] :
             {std::pair{"lead", "lead"}, std::pair{"port", "port"}, std::pair{"cutoff", "cutoff"}})
            f[std::string(end) + "_" + name] = row[end][key].get<double>();
    f["imbalance"] = f["front_cutoff"] - f["back_cutoff"];
    return f;
}

// The events rows of `angles` with one dimension set to `value`.
nlohmann::json events_at(const std::vector<std::string>& design, const std::string& name, double value,
                         const std::vector<double>& angles)
{
    const ProgramRun run = zovkcal(
        joined({"events", "--format", "json", "--angles", exact_list(angles), "--set", name + "=" + exact(value)},
               design),
        "events");
    EXPECT_EQ(run.status, 0) << run.err;
    return json_of(run)["rows"];
}

void expect_same(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::fmax(1, std::fabs(expected))) << what;
}

TEST(Sensitivity, EveryFigureOfTheDefaultDesignIsTheDifferenceOfTwoEventsRuns)
{
    const ProgramRun run = zovkcal({"sensitivity", "--format", "json"}, "sensitivity");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json answer = json_of(run);

    // The default angles are the mean-cut-off angles of 25 and 75 % that cutoff finds, both gears.
    const nlohmann::json cutoff = json_of(zovkcal({"cutoff", "25", "75", "--format", "json"}, "cutoff"));
    std::vector<double> angles;
    ASSERT_EQ(answer["angles"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(answer["angles"][i]["slide_angle"], cutoff["rows"][i]["mean_angle"]);
        EXPECT_EQ(answer["angles"][i]["gear"], cutoff["rows"][i]["gear"]);
        angles.push_back(answer["angles"][i]["slide_angle"].get<double>());
    }

    // One row per angle and dimension, each angle's rows ranked by the size of their imbalance change.
    const nlohmann::json& rows = answer["rows"];
    ASSERT_EQ(rows.size(), angles.size() * curved_dimensions.size());
    std::map<std::pair<std::size_t, std::string>, nlohmann::json> by_angle_and_name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t a = i / curved_dimensions.size();
        EXPECT_EQ(rows[i]["slide_angle"].get<double>(), angles[a]);
        EXPECT_FALSE(rows[i]["one_sided"].get<bool>() || rows[i]["fails"].get<bool>()) << rows[i];
        if (i % curved_dimensions.size() != 0) {
            EXPECT_GE(std::fabs(rows[i - 1]["d_imbalance"].get<double>()),
                      std::fabs(rows[i]["d_imbalance"].get<double>()))
                << "ranked at " << rows[i];
        }
        by_angle_and_name[{a, rows[i]["dimension"].get<std::string>()}] = rows[i];
    }

    for (const std::string& name : curved_dimensions) {
        const nlohmann::json& first = by_angle_and_name.at({0, name});
        const double value = first["value"].get<double>(), step = first["step"].get<double>();
        EXPECT_EQ(step, 1e-4 * std::fmax(std::fabs(value), 1)) << name;
        const nlohmann::json up = events_at({}, name, value + step, angles);
        const nlohmann::json down = events_at({}, name, value - step, angles);
        ASSERT_EQ(up.size(), angles.size());
        ASSERT_EQ(down.size(), angles.size());
        for (std::size_t a = 0; a < angles.size(); ++a) {
            const nlohmann::json& row = by_angle_and_name.at({a, name});
            std::map<std::string, double> plus = events_figures(up[a]), minus = events_figures(down[a]);
            for (const char* figure : figures)
                expect_same(row[std::string("d_") + figure].get<double>(), (plus[figure] - minus[figure]) / (2 * step),
                            name + " " + figure + " at " + exact(angles[a]));
        }
    }
}

TEST(Sensitivity, TheCsvHasItsHeaderAndOneRowPerAngleAndDimensionOfAStraightSlide)
{
    const ProgramRun run = zovkcal({"sensitivity", "--format", "csv", "--file", analysis_designs, "--design",
                                    "Straight_slide", "--angles", "10,-5"},
                                   "csv");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "slide_angle,dimension,value,d_front_lead,d_front_port,d_front_cutoff,d_back_lead,d_back_port,"
              "d_back_cutoff,d_imbalance,note");
    std::map<std::string, int> seen;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;
        const std::size_t comma = line.find(',');
        seen[line.substr(comma + 1, line.find(',', comma + 1) - comma - 1)]++;
        EXPECT_EQ(line.back(), ',') << "no note: " << line;
    }
    // The slide radius does not enter a straight slide's solve; its mn is listed.
    EXPECT_EQ(count, 26);
    EXPECT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen.count("rs"), 0u);
    EXPECT_EQ(seen["mn"], 2);
    EXPECT_EQ(seen.count("pw"), 0u);
}

// The anchor link at which the default design just closes at slide angle 10: the gear fails for
// any shorter link, so the step down from it fails and the step up does not.
double shortest_closing_fg()
{
    const locodata design = default_design();
    const auto closes = [&](double fg) {
        locodata trial = design;
        trial.fg = fg;
        return analyse_slide_angle(Design(trial), 10).ok();
    };
    double fails = 18, works = design.fg;
    EXPECT_FALSE(closes(fails));
    EXPECT_TRUE(closes(works));
    while (works - fails > 1e-6) {
        const double middle = (fails + works) / 2;
        (closes(middle) ? works : fails) = middle;
    }
    return works;
}

TEST(Sensitivity, AStepAtWhichTheGearFailsGivesAOneSidedDifference)
{
    const double fg = shortest_closing_fg();
    const std::vector<std::string> design = {"--set", "fg=" + exact(fg)};
    const ProgramRun run = zovkcal(joined({"sensitivity", "--format", "json", "--angles", "10"}, design), "one-sided");
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json row;
    const nlohmann::json rows = json_of(run)["rows"];
    for (const nlohmann::json& r : rows)
        if (r["dimension"] == "fg") row = r;
    ASSERT_FALSE(row.is_null());
    EXPECT_TRUE(row["one_sided"].get<bool>());
    EXPECT_FALSE(row["fails"].get<bool>());
    EXPECT_EQ(row["note"].get<std::string>().rfind("one-sided: the gear fails at fg=", 0), 0u) << row["note"];

    // The difference is the forward one, from the design itself and the step up.
    const double step = row["step"].get<double>();
    const nlohmann::json at = events_at({}, "fg", fg, {10}), up = events_at({}, "fg", fg + step, {10});
    const ProgramRun down = zovkcal({"events", "--angles", "10", "--set", "fg=" + exact(fg - step)}, "down");
    EXPECT_EQ(down.status, 1) << "the step down fails";
    std::map<std::string, double> centre = events_figures(at[0]), plus = events_figures(up[0]);
    for (const char* figure : figures)
        expect_same(row[std::string("d_") + figure].get<double>(), (plus[figure] - centre[figure]) / step, figure);
}

TEST(Sensitivity, ADesignThatCannotCloseGivesFailsForEveryDimension)
{
    const ProgramRun run = zovkcal(
        {"sensitivity", "--format", "csv", "--file", analysis_designs, "--design", "Closes_not", "--angles", "10"},
        "fails");
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // Seven empty figures, then the note.
        EXPECT_NE(line.find(",,,,,,,fails: link fg too short at crank 0 of the dead-centre pair"), std::string::npos)
            << line;
    }
    EXPECT_EQ(count, 13);
}

}  // namespace
