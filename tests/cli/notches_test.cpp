// The reverser's notches against a four-bar and a slider worked here by hand from the cut-off
// solve's angles, and the reversers that cannot be used.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

constexpr double pi = 3.141592653589793;

std::string write_engine(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    std::fputs(text.c_str(), out);
    std::fclose(out);
    return path;
}

nlohmann::json json_answer(const std::vector<std::string>& args, const std::string& name)
{
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", "json"});
    const ProgramRun run = run_command(all, "", fresh_workdir(name));
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

const char* const lever_engine = "unit = in\n"
                                 "reverser = lever\n"
                                 "reverser_arm = 8\n"
                                 "reverser_arm_angle = 90\n"
                                 "reach_rod = 60\n"
                                 "lever_pivot_x = -62\n"
                                 "lever_pivot_y = -4\n"
                                 "lever_pin = 6\n"
                                 "lever_handle = 30\n";

}  // namespace

// The lever by the law of cosines: the pin B at 6 from the pivot P and 60 from the arm's end A,
// on the side that holds the handle up at mid gear; the angle of PB turned from mid gear, and the
// arc at the handle's 30.
TEST(Notches, TheLeversAnglesAndNotchesAreTheFourBarWorkedByHand)
{
    const std::string dir = fresh_workdir("notches-lever");
    const std::string engine = write_engine(dir, "lever.engine", lever_engine);
    const nlohmann::json notches = json_answer({"notches", "--engine", engine}, "notches-lever-run");
    const nlohmann::json cutoff =
        json_answer({"cutoff", "10", "15", "20", "25", "30", "40", "50", "60", "70", "75"}, "notches-cutoff");
    const nlohmann::json design = json_answer({"design"}, "notches-design");
    const double w_mid = design["w_mid"].get<double>();
    const auto lever_angle = [&](double w, double side) {
        const double arm = (90 + (w - w_mid)) * pi / 180;
        const double ax = 8 * std::cos(arm), ay = 8 * std::sin(arm);
        const double px = -62, py = -4;
        const double d = std::hypot(ax - px, ay - py);
        const double towards_arm = std::atan2(ay - py, ax - px);
        const double spread = std::acos((6.0 * 6 + d * d - 60.0 * 60) / (2 * 6 * d));
        return (towards_arm + side * spread) * 180 / pi;
    };
    // The handle up at mid gear: the side whose lever points higher.
    const double up = std::sin(lever_angle(w_mid, 1) * pi / 180) > std::sin(lever_angle(w_mid, -1) * pi / 180) ? 1 : -1;
    EXPECT_NEAR(notches["mid"]["lever_angle"].get<double>(), lever_angle(w_mid, up), 1e-9);
    const nlohmann::json& rows = notches["rows"];
    ASSERT_EQ(rows.size(), cutoff["rows"].size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const nlohmann::json& cut = cutoff["rows"][i];
        EXPECT_EQ(rows[i]["target"], cut["target"]);
        EXPECT_EQ(rows[i]["gear"], cut["gear"]);
        EXPECT_EQ(rows[i]["slide_angle"], cut["mean_angle"]);
        const double turned = lever_angle(cut["mean_angle"].get<double>(), up) - lever_angle(w_mid, up);
        EXPECT_NEAR(rows[i]["lever_angle"].get<double>(), turned, 1e-6) << i;
        EXPECT_NEAR(rows[i]["notch"].get<double>(), 30 * turned * pi / 180, 1e-6) << i;
        EXPECT_TRUE(rows[i]["turns"].is_null());
    }
}

// A screw: the nut on the line through (-60, 10) at 0 degrees, 58 from the arm's end; its travel
// from mid gear over the pitch.
TEST(Notches, TheScrewsTurnsAreTheNutsTravelOverThePitch)
{
    const std::string dir = fresh_workdir("notches-screw");
    const std::string engine =
        write_engine(dir, "screw.engine",
                     "unit = mm\nreverser = screw\nreverser_arm = 8\nreverser_arm_angle = 100\nreach_rod = 58\n"
                     "screw_x = -60\nscrew_y = 10\nscrew_angle = 0\nscrew_pitch = 0.25\n");
    const nlohmann::json notches =
        json_answer({"notches", "--engine", engine, "--cutoffs", "25,75"}, "notches-screw-run");
    const double w_mid = json_answer({"design"}, "notches-screw-design")["w_mid"].get<double>();
    const auto nut = [&](double w) {
        const double arm = (100 + (w - w_mid)) * pi / 180;
        const double ax = 8 * std::cos(arm), ay = 8 * std::sin(arm);
        // x of the nut on y = 10, the meeting nearer x = -60 (the one on the cylinder's side).
        return ax - std::sqrt(58.0 * 58 - (10 - ay) * (10 - ay)) - -60.0;
    };
    for (const nlohmann::json& row : notches["rows"]) {
        const double travel = nut(row["slide_angle"].get<double>()) - nut(w_mid);
        EXPECT_NEAR(row["travel"].get<double>(), travel, 1e-9);
        EXPECT_NEAR(row["turns"].get<double>(), travel / 0.25, 1e-6);
    }
}

// A reach rod too short to reach the lever cannot be assembled; a lever that reaches mid gear but
// not full gear says so for that notch; an engine file without the reverser, or missing one of its
// names, is refused in one line.
TEST(Notches, AReverserThatCannotBeAssembledOrReachFullGearIsSaid)
{
    const std::string dir = fresh_workdir("notches-bad");
    const std::string short_rod = write_engine(dir, "short.engine",
                                               "reverser = lever\nreverser_arm = 8\nreverser_arm_angle = 90\n"
                                               "reach_rod = 20\nlever_pivot_x = -62\nlever_pivot_y = -4\n"
                                               "lever_pin = 6\nlever_handle = 30\n");
    const std::string missing = write_engine(dir, "missing.engine",
                                             "reverser = screw\nreverser_arm = 8\nreverser_arm_angle = 90\n"
                                             "reach_rod = 20\nscrew_x = 1\nscrew_y = 1\n");
    const std::string none = write_engine(dir, "none.engine", "unit = in\n");
    const std::string no_unit = write_engine(dir, "nounit.engine", std::string(lever_engine).substr(10));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"notches"},
             {"notches", "--engine", none},
             {"notches", "--engine", short_rod},
             {"notches", "--engine", missing},
             {"notches", "--engine", no_unit, "-o", dir + "/quadrant.pdf"},
             {"notches", "--engine", short_rod, "--cutoffs", "0"},
         })
        expect_refused_in_one_line(args);
    // The rod and pin just reach at mid gear (65.9 of their 66): full gear swings the arm farther off.
    const std::string tight = write_engine(dir, "tight.engine",
                                           "reverser = lever\nreverser_arm = 8\nreverser_arm_angle = 180\n"
                                           "reach_rod = 60\nlever_pivot_x = -73.9\nlever_pivot_y = 0\n"
                                           "lever_pin = 6\nlever_handle = 30\n");
    const ProgramRun run = run_command({"notches", "--engine", tight, "--cutoffs", "75"}, "", fresh_workdir("tight"));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("cannot reach this notch"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("full gear (75 %) cannot be set"), std::string::npos) << run.out;
}

// The quadrant drawn at full size: in the SVG's text layer each notch's label starts on the
// notch's line from the pivot, 10 points beyond the arc of the handle's radius, the radius measured
// in points at 72 a unit (inches); the sheet is in points.
TEST(Notches, TheQuadrantIsDrawnAtFullSize)
{
    const std::string dir = fresh_workdir("notches-drawing");
    const std::string engine = write_engine(dir, "lever.engine", lever_engine);
    const std::string svg_path = dir + "/quadrant.svg";
    const nlohmann::json notches =
        json_answer({"notches", "--engine", engine, "--cutoffs", "25,75", "-o", svg_path}, "notches-drawing-run");
    const std::string svg = read_text_file(svg_path);
    ASSERT_NE(svg.find("pt\""), std::string::npos);
    // Each text of the layer: <text x="X" y="Y" font-size="S">TEXT</text>.
    std::vector<std::pair<std::string, std::pair<double, double>>> texts;
    for (std::size_t at = svg.find("<text x=\""); at != std::string::npos; at = svg.find("<text x=\"", at + 1)) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(svg.c_str() + at, "<text x=\"%lf\" y=\"%lf\"", &x, &y), 2);
        const std::size_t open = svg.find('>', at) + 1, close = svg.find("</text>", open);
        texts.push_back({svg.substr(open, close - open), {x, y}});
    }
    const auto find = [&](const std::string& text) {
        for (const auto& [t, xy] : texts)
            if (t == text) return xy;
        ADD_FAILURE() << "no text " << text;
        return std::pair{0.0, 0.0};
    };
    const auto [px, py] = find("pivot");
    const double mid = notches["mid"]["lever_angle"].get<double>();
    ASSERT_EQ(notches["rows"].size(), 4u);
    for (const nlohmann::json& row : notches["rows"]) {
        char label[96];
        std::snprintf(label, sizeof label, "%g %% %s  %.3f", row["target"].get<double>(),
                      row["gear"].get<std::string>().c_str(), row["notch"].get<double>());
        const auto [x, y] = find(label);
        EXPECT_NEAR(std::hypot(x - px, y - py), 30 * 72 + 10, 0.02) << label;
        const double angle = std::atan2(-(y - py), x - px) * 180 / pi;
        EXPECT_NEAR(angle, mid + row["lever_angle"].get<double>(), 1e-3) << label;
    }
}
