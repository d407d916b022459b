// The setting sheet, the as-built valve offset and the fit of measured marks, as an erector runs
// them: the sheet's marks against the solver's joints, the offset against the events, and the fit
// of leads made with a known offset or a known deviation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kinematics/gear.h"
#include "locodata/locodata.h"
#include "support/program.h"

namespace {

ProgramRun zovkcal(const std::vector<std::string>& args, const std::string& name)
{
    return run_command(args, "", fresh_workdir(name));
}

nlohmann::json json_answer(const std::vector<std::string>& args, const std::string& name)
{
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", "json"});
    const ProgramRun run = zovkcal(all, name);
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The leads `events` gives at the two angles, as --measured arguments.
std::vector<std::string> measured_leads(const nlohmann::json& events, double noise_front = 0, double noise_back = 0)
{
    const nlohmann::json& r = events["rows"];
    return {"front_lead_forward=" + number(r[0]["front"]["lead"].get<double>() + noise_front),
            "back_lead_forward=" + number(r[0]["back"]["lead"].get<double>() - noise_back),
            "front_lead_backward=" + number(r[1]["front"]["lead"].get<double>() - noise_front),
            "back_lead_backward=" + number(r[1]["back"]["lead"].get<double>() + noise_back)};
}

std::string angles_of(const nlohmann::json& sheet)
{
    return number(sheet["rows"][0]["slide_angle"].get<double>()) + "," +
        number(sheet["rows"][2]["slide_angle"].get<double>());
}

}  // namespace

// The offset moves the valve by S at every crank angle: the leads change by S equally and
// oppositely, the engine file's valve_offset does the same, and the option overrides the file.
TEST(ValveOffset, MovesBothLeadsBySEquallyAndOppositelyFromTheOptionOrTheEngineFile)
{
    const std::string dir = fresh_workdir("offset-engine");
    const std::string engine = dir + "/offset.engine";
    {
        std::FILE* out = std::fopen(engine.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("unit = in\nvalve_offset = 0.03\n", out);
        std::fclose(out);
    }
    const std::vector<std::string> angles = {"events", "--angles", "-20,3,14.5"};
    const nlohmann::json plain = json_answer(angles, "offset-none")["rows"];
    struct Case {
        std::vector<std::string> extra;
        double offset;
    } cases[] = {
        {{"--valve-offset", "0.012"}, 0.012},
        {{"--valve-offset", "-0.05"}, -0.05},
        {{"--engine", engine}, 0.03},
        {{"--engine", engine, "--valve-offset", "0.012"}, 0.012},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = angles;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const nlohmann::json rows = json_answer(args, "offset-some")["rows"];
        ASSERT_EQ(rows.size(), plain.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The valve sits on the front port's side (+) at crank 0 and the back's (-) at 180.
            EXPECT_NEAR(rows[i]["front"]["lead"].get<double>() - plain[i]["front"]["lead"].get<double>(), c.offset,
                        1e-12);
            EXPECT_NEAR(rows[i]["back"]["lead"].get<double>() - plain[i]["back"]["lead"].get<double>(), -c.offset,
                        1e-12);
            EXPECT_EQ(rows[i]["max_die"], plain[i]["max_die"]);
        }
    }
    // The indicator and the sheet take it too.
    const nlohmann::json sheet = json_answer({"setting", "--valve-offset", "0.012", "--cutoffs", "50"}, "offset-sheet");
    EXPECT_EQ(sheet["valve_offset"].get<double>(), 0.012);
    const ProgramRun indicator = zovkcal({"indicator", "--bore", "11.5", "--pressure", "174.7", "--back-pressure",
                                          "17.7", "--cutoffs", "50", "--valve-offset", "0.012"},
                                         "offset-indicator");
    EXPECT_EQ(indicator.status, 0) << indicator.err;
}

// The sheet's valve and crosshead positions against the solver's joints at the same crank angles,
// searched here afresh: the valve from the mid position of the dead centres at slide angle 0, the
// crosshead from its front dead centre where the valve passes the lap (cut-off, and admission
// before the dead centre) and the mark (release). The gear's own check is the events' lead
// difference between the gears.
TEST(SettingSheet, TheMarksAreTheSolvedJointsAndTheCheckIsTheEventsLeadDifference)
{
    const nlohmann::json sheet = json_answer({"setting", "--cutoffs", "25,75"}, "sheet-joints");
    const locodata design = default_design();
    const double mid = (solve_gear(design, 0, 0).xp + solve_gear(design, 0, 180).xp) / 2;
    EXPECT_NEAR(sheet["mid_position"].get<double>(), mid, 1e-12);
    const double ab = design.ab, lap = design.lap;
    for (std::size_t r : {0u, 1u, 2u}) {
        const nlohmann::json& row = sheet["rows"][r];
        const double w = row["slide_angle"].get<double>();
        const int step = row["direction"] == "forward" ? 1 : -1;
        const auto valve = [&](int k) { return solve_gear(design, w, static_cast<std::int16_t>(step * k)).xp - mid; };
        const auto crosshead = [&](int k) {
            return solve_gear(design, w, static_cast<std::int16_t>(step * (((k % 360) + 360) % 360))).xc + ab;
        };
        EXPECT_NEAR(row["valve_front"].get<double>(), valve(0), 1e-12) << r;
        EXPECT_NEAR(row["valve_back"].get<double>(), valve(180), 1e-12) << r;
        for (const auto& [end, d] : {std::pair{"front", 0}, std::pair{"back", 180}}) {
            const nlohmann::json& at = row["crosshead_at_events"][end];
            const double side = valve(d) > 0 ? 1 : -1;
            // Cut-off: after the largest opening, the first sample within the lap.
            int k = d + 1;
            while (std::fabs(valve(k)) > std::fabs(valve(k - 1)))
                ++k;
            while (std::fabs(valve(k)) > lap)
                ++k;
            const double cut = crosshead(k - 1) +
                (crosshead(k) - crosshead(k - 1)) * (std::fabs(valve(k - 1)) - lap) /
                    std::fabs(valve(k - 1) - valve(k));
            EXPECT_NEAR(at["cut-off"].get<double>(), cut, 1e-9) << end << r;
            // Release: on past cut-off, the valve crosses its mark.
            while (side * valve(k) > 0)
                ++k;
            const double release = crosshead(k - 1) +
                (crosshead(k) - crosshead(k - 1)) * (side * valve(k - 1)) / (side * (valve(k - 1) - valve(k)));
            EXPECT_NEAR(at["release"].get<double>(), release, 1e-9) << end << r;
            // Admission: the lead is positive, so the port opened before the dead centre.
            ASSERT_GT(side * valve(d) - lap, 0);
            int j = d;
            while (side * valve((j - 1 + 360) % 360) - lap > 0)
                --j;
            const int before = (j - 1 + 360) % 360, after = j % 360;
            const double fb = side * valve(before) - lap, fa = side * valve(after) - lap;
            const double admission = crosshead(before) + (crosshead(after) - crosshead(before)) * fb / (fb - fa);
            EXPECT_NEAR(at["admission"].get<double>(), admission, 1e-9) << end << r;
            EXPECT_NEAR(std::fabs(row["valve_at_events"][end]["cut-off"].get<double>()), lap, 1e-15);
        }
    }
    // The trammel table's 75 % forward row is full forward gear.
    bool found = false;
    for (const nlohmann::json& t : sheet["trammel"])
        if (t["target"] == 75 && t["gear"] == "forward") {
            EXPECT_EQ(t["front"], sheet["rows"][0]["crosshead_at_events"]["front"]);
            found = true;
        }
    EXPECT_TRUE(found);

    const nlohmann::json events = json_answer({"events", "--angles", angles_of(sheet)}, "sheet-events")["rows"];
    for (const char* end : {"front", "back"}) {
        EXPECT_EQ(sheet["lead_difference"][end].get<double>(),
                  events[0][end]["lead"].get<double>() - events[1][end]["lead"].get<double>());
        EXPECT_EQ(sheet["check"][end]["movement"].get<double>(),
                  sheet["rows"][0][std::string("valve_") + end].get<double>() -
                      sheet["rows"][2][std::string("valve_") + end].get<double>());
    }
}

// A lead difference that prints as 0.000 has no dimension to blame; one that does not names it.
TEST(SettingSheet, NamesNoStrongestDimensionWhereTheLeadDifferenceIsNil)
{
    const ProgramRun nil =
        zovkcal({"setting", "--file", ZOVK_EXAMPLE_DESIGNS, "--design", "2", "--cutoffs", "50"}, "sheet-nil");
    ASSERT_EQ(nil.status, 0) << nil.err;
    EXPECT_NE(nil.out.find("front 0.000, back 0.000"), std::string::npos) << nil.out;
    EXPECT_EQ(nil.out.find("moving it most"), std::string::npos) << nil.out;
    const ProgramRun some = zovkcal({"setting", "--cutoffs", "50"}, "sheet-some");
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_NE(some.out.find("the dimension moving it most: front dg"), std::string::npos) << some.out;
}

// Leads made with a valve offset of 0.012, fitted on the design without it: the offset is the first
// cause, 0.012 to the accuracy, also with noise within the accuracy, and the events predicted after
// the change are those of the design without the offset.
TEST(SettingFit, LeadsOfAKnownOffsetNameItFirstAndPredictTheDesignsEvents)
{
    const std::vector<std::string> design = {"--file", ZOVK_EXAMPLE_DESIGNS, "--design", "2"};
    std::vector<std::string> args = {"setting", "--cutoffs", "75"};
    args.insert(args.end(), design.begin(), design.end());
    const nlohmann::json sheet = json_answer(args, "fit-sheet");
    std::vector<std::string> events_args = {"events", "--angles", angles_of(sheet)};
    events_args.insert(events_args.end(), design.begin(), design.end());
    const nlohmann::json plain = json_answer(events_args, "fit-plain");
    events_args.insert(events_args.end(), {"--valve-offset", "0.012"});
    const nlohmann::json offset = json_answer(events_args, "fit-offset");

    const double accuracy = 1.125 / 4000;  // ab / 4000 without an engine file
    for (const auto& [front_noise, back_noise] : {std::pair{0.0, 0.0}, std::pair{0.8 * accuracy, -0.6 * accuracy},
                                                  std::pair{-0.9 * accuracy, -0.9 * accuracy}}) {
        std::vector<std::string> fit_args = args;
        fit_args.push_back("--measured");
        for (const std::string& m : measured_leads(offset, front_noise, back_noise))
            fit_args.push_back(m);
        const nlohmann::json fit = json_answer(fit_args, "fit-run")["fit"];
        EXPECT_TRUE(fit["explained"].get<bool>());
        EXPECT_TRUE(fit["chosen"]["dimension"].is_null()) << fit.dump();
        EXPECT_NEAR(fit["chosen"]["valve_offset"].get<double>(), 0.012, accuracy);
        EXPECT_NEAR(fit["valve_move"].get<double>(), -0.012, accuracy);
        // The change takes the valve back to its design position: the design's own events.
        ASSERT_EQ(fit["after"].size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(fit["after"][i], plain["rows"][i]) << i;
    }
    // Without noise the offset is found to the solver's rounding.
    std::vector<std::string> exact = args;
    exact.push_back("--measured");
    for (const std::string& m : measured_leads(offset))
        exact.push_back(m);
    EXPECT_NEAR(json_answer(exact, "fit-exact")["fit"]["offset_alone"]["valve_offset"].get<double>(), 0.012, 1e-9);
    const ProgramRun text = zovkcal(exact, "fit-text");
    EXPECT_NE(text.out.find("change: set the valve 0.012 towards the front (away from the crank) on its spindle"),
              std::string::npos)
        << text.out;
}

// Leads of the design with at raised by 0.02: the valve offset alone leaves a difference between
// the gears, and at is among the candidates with that amount.
TEST(SettingFit, LeadsOfARaisedTrunnionListAtWithItsAmount)
{
    const std::vector<std::string> design = {"--file", ZOVK_EXAMPLE_DESIGNS, "--design", "2"};
    std::vector<std::string> args = {"setting", "--cutoffs", "75"};
    args.insert(args.end(), design.begin(), design.end());
    const nlohmann::json sheet = json_answer(args, "at-sheet");
    const double at = sheet["design"]["at"].get<double>();
    std::vector<std::string> events_args = {"events", "--angles", angles_of(sheet), "--set", "at=" + number(at + 0.02)};
    events_args.insert(events_args.end(), design.begin(), design.end());
    const nlohmann::json raised = json_answer(events_args, "at-raised");
    args.push_back("--measured");
    for (const std::string& m : measured_leads(raised))
        args.push_back(m);
    const nlohmann::json fit = json_answer(args, "at-fit")["fit"];
    EXPECT_FALSE(fit["offset_alone"]["within"].get<bool>());
    bool listed = false;
    for (const nlohmann::json& c : fit["candidates"])
        if (c["dimension"] == "at") {
            listed = true;
            EXPECT_NEAR(c["deviation"].get<double>(), 0.02, 1e-6);
            EXPECT_TRUE(c["within"].get<bool>());
        }
    EXPECT_TRUE(listed) << fit.dump();
    EXPECT_EQ(fit["chosen"]["dimension"], "at");
    EXPECT_FALSE(fit["remaining_difference"]["front"].is_null());
}

TEST(SettingFit, RefusesMeasurementsThatCannotBeUsedInOneLine)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"setting", "--measured", "front_lead_forward=nan"},
             {"setting", "--measured", "front_lead_forward=inf"},
             {"setting", "--measured", "front_lead_forward=0.1x"},
             {"setting", "--measured", "side_lead=0.1"},
             {"setting", "--measured", "front_lead_forward"},
             {"setting", "--measured", "front_lead_forward=0.1", "front_lead_forward=0.2"},
             {"setting", "--measured", "front_lead_forward=0.1", "--accuracy", "0"},
             {"setting", "--measured", "front_lead_forward=0.1", "--accuracy", "nan"},
             {"setting", "--accuracy", "0.001"},
             {"setting", "--valve-offset", "nan"},
             {"events", "--valve-offset", "inf"},
             {"setting", "--cutoffs", "0"},
         })
        expect_refused_in_one_line(args);
}
