// zovkcal clearance on the example designs with the test's engine files: a coupled wheel's flange
// that clips the lever's offset arm in full backward gear, and an engine that the gear clears. The
// clearances are worked again here from the solved joints (the distance of each swept piece from a
// wheel's flange circle, the rail's line and the loading gauge's line) and must agree to 1e-6 of
// the crank radius; the drawings at 1:1 are measured from the PDF's drawing commands and the DXF
// is read back with ezdxf.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "analysis/design_value.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"
#include "locodata/filestore.h"
#include "locodata/records.h"
#include "support/program.h"

namespace {

const std::string examples = ZOVK_EXAMPLE_DESIGNS;
const std::string fixtures = std::string(ZOVK_TEST_DATA) + "/engine";

locodata example_design(int number, double mn)
{
    std::string text;
    FileTrouble trouble;
    EXPECT_TRUE(read_data_file(examples, text, trouble));
    locodata record = scan_records(text, 10).records.at(static_cast<std::size_t>(number - 1));
    record.mn = mn;
    return record;
}

struct P {
    double x, y;
};
double gap(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }
double to_segment(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return gap(p, {a.x + t * dx, a.y + t * dy});
}

// The pieces of a part from the joints: the lever is g to m and m to n.
std::vector<std::pair<P, P>> pieces(const std::string& part, const GearJoints& j, double aq)
{
    if (part == "lever") return {{{j.xg, j.yg}, {j.xm, j.ym}}, {{j.xm, j.ym}, {j.xn, j.yn}}};
    if (part == "pn") return {{{j.xn, j.yn}, {j.xp, aq}}};
    if (part == "dg") return {{{j.xd, j.yd}, {j.xg, j.yg}}};
    if (part == "fg") return {{{j.xf, j.yf}, {j.xg, j.yg}}};
    return {{{j.xc, 0}, {j.xb, j.yb}}};
}

struct Found {
    double clearance = std::numeric_limits<double>::infinity();
    double slide_angle = 0, crank = 0;
};

// The smallest of `measure` over every piece of `part` at every crank degree of every slide angle
// from full backward to full forward gear by `step`.
template <class Measure>
Found sweep(const locodata& record, const std::string& part, double backward, double forward, double step,
            Measure measure)
{
    const Design design(record);
    std::vector<double> angles;
    for (int k = 0; backward + k * step < forward - 1e-9 * step; ++k)
        angles.push_back(backward + k * step);
    angles.push_back(forward);
    FailuresAsValues values;
    Found found;
    for (double w : angles) {
        const int turn = design.runs_forwards(w) ? 1 : -1;
        for (int k = 0; k <= 360; ++k) {
            const GearJoints j = solve_gear(record, w, static_cast<std::int16_t>(turn * k));
            for (const auto& [a, b] : pieces(part, j, record.aq)) {
                const double c = measure(a, b);
                if (c < found.clearance) found = {c, w, static_cast<double>((turn * k + 720) % 360)};
            }
        }
    }
    return found;
}

nlohmann::json clearance_json(const std::vector<std::string>& args, int status)
{
    std::vector<std::string> all = {"clearance", "--file", examples, "--design", "2", "--format", "json"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun run = run_command(all, "", fresh_workdir("clearance_json"));
    EXPECT_EQ(run.status, status) << run.err;
    return nlohmann::json::parse(run.out);
}

const nlohmann::json& row_of(const nlohmann::json& answer, const std::string& part, const std::string& against)
{
    for (const nlohmann::json& row : answer["rows"])
        if (row["part"] == part && row["against"] == against) return row;
    ADD_FAILURE() << "no row " << part << " against " << against;
    static const nlohmann::json none;
    return none;
}

TEST(Clearance, ACoupledWheelsFlangeClipsTheLeverInFullBackwardGear)
{
    const locodata record = example_design(2, 1.0);
    const nlohmann::json answer = clearance_json({"--set", "mn=1", "--engine", fixtures + "/lever_clash.engine"}, 1);
    const double backward = answer["full_backward"], forward = answer["full_forward"];
    const double half = 0.0625 / 2;  // the file's link width
    // The leading coupled wheel: 6.7 behind the driving axle towards the cylinder, 4.75 across the
    // tread, flanges 0.125 deep.
    const P centre{record.cb - 6.7, 0};
    const double flange = 4.75 / 2 + 0.125;
    const Found wheel = sweep(record, "lever", backward, forward, 1,
                              [&](P a, P b) { return to_segment(centre, a, b) - flange - half; });
    const nlohmann::json& row = row_of(answer, "lever", "coupled wheel 1");
    EXPECT_NEAR(row["clearance"].get<double>(), wheel.clearance, 1e-6 * record.ab);
    EXPECT_LT(wheel.clearance, 0);
    EXPECT_TRUE(row["clash"].get<bool>());
    EXPECT_EQ(row["slide_angle"].get<double>(), backward);
    EXPECT_EQ(wheel.slide_angle, backward);
    EXPECT_EQ(row["crank"].get<double>(), wheel.crank);
    // In full forward gear alone the same wheel clears the lever.
    const nlohmann::json ahead = clearance_json({"--set", "mn=1", "--engine", fixtures + "/lever_clash.engine",
                                                 "--angles", std::to_string(forward) + "," + std::to_string(forward)},
                                                0);
    EXPECT_GT(row_of(ahead, "lever", "coupled wheel 1")["clearance"].get<double>(), 0);
    // The text names the clash with its slide angle and crank angle.
    const ProgramRun run = run_command({"clearance", "--file", examples, "--design", "2", "--set", "mn=1", "--engine",
                                        fixtures + "/lever_clash.engine"},
                                       "", fresh_workdir("clearance_text"));
    EXPECT_EQ(run.status, 1);
    char words[200];
    std::snprintf(words, sizeof words,
                  "nearest approach: lever to coupled wheel 1, %.4f (clash) at slide angle %.3f, crank %.0f",
                  wheel.clearance, backward, wheel.crank);
    EXPECT_NE(run.out.find(words), std::string::npos) << run.out;
}

TEST(Clearance, AnEngineTheGearClearsByItsMarginsWorkedIndependently)
{
    const locodata record = example_design(2, 0);
    const nlohmann::json answer = clearance_json({"--engine", fixtures + "/clears.engine"}, 0);
    EXPECT_FALSE(answer["clash"].get<bool>());
    const double backward = answer["full_backward"], forward = answer["full_forward"];
    const double half = record.ab / 16 / 2;  // the default link width
    EXPECT_DOUBLE_EQ(answer["link_width"].get<double>(), record.ab / 16);
    const double flange = 4.75 / 2 + 0.125, rail = -2.375, gauge = rail + 9;
    const struct {
        const char* part;
        const char* against;
        std::function<double(P, P)> measure;
    } cases[] = {
        {"lever", "coupled wheel 1",
         [&](P a, P b) {
             return to_segment({record.cb - 7.5, 0}, a, b) - flange - half;
         }},
        {"lever", "coupled wheel 2",
         [&](P a, P b) {
             return to_segment({record.cb + 7.5, 0}, a, b) - flange - half;
         }},
        {"lever", "rail", [&](P a, P b) { return std::min(a.y, b.y) - rail - half; }},
        {"pn", "loading gauge", [&](P a, P b) { return gauge - std::max(a.y, b.y) - half; }},
        {"cb", "rail", [&](P a, P b) { return std::min(a.y, b.y) - rail - half; }},
        {"fg", "loading gauge", [&](P a, P b) { return gauge - std::max(a.y, b.y) - half; }},
    };
    for (const auto& c : cases) {
        const Found found = sweep(record, c.part, backward, forward, 1, c.measure);
        const nlohmann::json& row = row_of(answer, c.part, c.against);
        EXPECT_NEAR(row["clearance"].get<double>(), found.clearance, 1e-6 * record.ab) << c.part << " " << c.against;
        EXPECT_GT(found.clearance, 0);
        EXPECT_FALSE(row["clash"].get<bool>());
    }
    // The lever clears the leading coupled wheel by about an inch, as the file's positions give.
    EXPECT_NEAR(row_of(answer, "lever", "coupled wheel 1")["clearance"].get<double>(), 0.9907, 1e-4);
    // Only parts whose planes meet are paired: the connecting rod never meets a wheel, the frame
    // plate lies inside every link's plane, and the lever and the rod are in planes apart.
    for (const nlohmann::json& row : answer["rows"]) {
        EXPECT_NE(row["against"], "frame");
        EXPECT_FALSE(row["part"] == "cb" && row["against"].get<std::string>().find("wheel") != std::string::npos);
        EXPECT_FALSE(row["part"] == "cb" && row["against"] == "lever");
    }
}

TEST(Clearance, BadInputIsRefusedInOneLine)
{
    const std::string dir = fresh_workdir("clearance_refused");
    const std::string partial = dir + "/partial.engine", no_unit = dir + "/no_unit.engine";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    std::fputs("unit = in\ncrosshead_top = 1\n", file);
    std::fclose(file);
    file = std::fopen(no_unit.c_str(), "w");
    std::fputs("driving_wheel = 4.75\n", file);
    std::fclose(file);
    const std::vector<std::string> design = {"clearance", "--file", examples, "--design", "2"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = design;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    expect_refused_in_one_line(design);  // no engine file
    expect_refused_in_one_line(with({"--engine", partial}));
    expect_refused_in_one_line(with({"--engine", no_unit, "-o", dir + "/d.pdf"}));
    expect_refused_in_one_line(with({"--engine", fixtures + "/clears.engine", "--step", "0"}));
    expect_refused_in_one_line(with({"--engine", fixtures + "/clears.engine", "--step", "nan"}));
    expect_refused_in_one_line(with({"--engine", fixtures + "/clears.engine", "-o", dir + "/d.svg"}));
    expect_refused_in_one_line(with({"--engine", fixtures + "/clears.engine", "-o", dir + "/d.pdf", "--paper", "A5"}));
    expect_refused_in_one_line(with({"--engine", fixtures + "/clears.engine", "--angles", "10"}));
    const ProgramRun run = run_command(with({"--engine", no_unit, "-o", dir + "/d.pdf"}), "", dir);
    EXPECT_EQ(run.err,
              "zovkcal: a drawing at 1:1 needs the unit of the design's lengths: the engine file has no "
              "'unit = in' or 'unit = mm'\n");
}

// What the test's reader finds in a drawing.
nlohmann::json read_drawing(const std::string& kind, const std::string& path)
{
    const std::string command =
        std::string("'") + ZOVK_DEBIAN_PYTHON + "' '" + ZOVK_DRAWING_READER + "' " + kind + " '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return nlohmann::json::parse(out);
}

// The joints of the pose the clearance drawing shows: at the nearest approach.
GearJoints drawn_joints(const locodata& record, const nlohmann::json& answer)
{
    const nlohmann::json* nearest = nullptr;
    for (const nlohmann::json& row : answer["rows"])
        if (!nearest || row["clearance"].get<double>() < (*nearest)["clearance"].get<double>()) nearest = &row;
    const double w = (*nearest)["slide_angle"];
    int crank = static_cast<int>(std::lround((*nearest)["crank"].get<double>()));
    if (!Design(record).runs_forwards(w) && crank != 0) crank -= 360;
    FailuresAsValues values;
    return solve_gear(record, w, static_cast<std::int16_t>(crank));
}

std::vector<P> pins_of(const GearJoints& j, const locodata& d)
{
    return {{d.cb, 0},    {j.xb, j.yb}, {j.xc, 0},    {j.xd, j.yd}, {j.xf, j.yf},
            {j.xg, j.yg}, {j.xh, j.yh}, {j.xm, j.ym}, {j.xn, j.yn}, {j.xp, d.aq}};
}

// Every pin circle of every page of a 1:1 drawing in inches sits on its joint to 0.1 mm, each page
// moved as a whole (its tile): the translation that puts most pins on joints is the page's, and
// then every pin must be on one. Gives each page's translation, in millimetres.
std::vector<P> check_pins_at_full_size(const nlohmann::json& pages, const std::vector<P>& pins, std::size_t& pins_seen)
{
    const double mm = 25.4;
    const double pin_radius = 1.5 * 25.4 / 72;
    std::vector<P> origins;
    for (const nlohmann::json& page : pages) {
        std::vector<P> found;
        for (const nlohmann::json& c : page["circles"])
            if (std::fabs(c[2].get<double>() - pin_radius) < 0.01) found.push_back({c[0], c[1]});
        std::size_t best = 0;
        P origin{0, 0};
        for (const P& f : found)
            for (const P& pin : pins) {
                const P o{f.x - pin.x * mm, f.y - pin.y * mm};
                std::size_t matched = 0;
                for (const P& g : found)
                    matched += std::any_of(pins.begin(), pins.end(), [&](const P& q) {
                        return gap(g, {o.x + q.x * mm, o.y + q.y * mm}) < 0.1;
                    });
                if (matched > best) {
                    best = matched;
                    origin = o;
                }
            }
        EXPECT_EQ(best, found.size());
        pins_seen += found.size();
        origins.push_back(origin);
    }
    return origins;
}

TEST(Clearance, TheDrawingAtFullSizeMeasuresOnThePage)
{
    const locodata record = example_design(2, 1.0);
    const std::string dir = fresh_workdir("clearance_pdf");
    const std::string pdf = dir + "/gear.pdf";
    const std::vector<std::string> args = {"--set", "mn=1", "--engine", fixtures + "/lever_clash.engine"};
    std::vector<std::string> draw = {"-o", pdf};
    draw.insert(draw.begin(), args.begin(), args.end());
    const nlohmann::json answer = clearance_json(draw, 1);
    const std::vector<P> pins = pins_of(drawn_joints(record, answer), record);
    const nlohmann::json pages = read_drawing("pdf", pdf);
    ASSERT_GE(pages.size(), 2u);  // the gear with its wheel and gauge is taller and wider than one A4 tile
    std::size_t pins_seen = 0;
    const std::vector<P> origins = check_pins_at_full_size(pages, pins, pins_seen);
    EXPECT_GE(pins_seen, pins.size());
    // The tiles: each page's frame is the paper less 10 mm margins and the caption strip, and the
    // next page along the row starts one frame less the stated 15 mm overlap further on.
    const nlohmann::json& frame = pages[0]["rects"].back();
    EXPECT_NEAR(frame[2].get<double>(), 210 - 20, 0.1);
    EXPECT_NEAR(origins[0].x - origins[1].x, 190 - 15, 0.1);
    // The registration crosses of the overlap show on both pages, one tile less the overlap apart.
    const auto crosses = [](const nlohmann::json& page) {
        std::vector<P> at;
        for (const nlohmann::json& c : page["circles"])
            if (std::fabs(c[2].get<double>() - 3) < 0.01) at.push_back({c[0], c[1]});
        return at;
    };
    const std::vector<P> first = crosses(pages[0]), second = crosses(pages[1]);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(first[0].x - second[0].x, 175, 0.1);
    EXPECT_NEAR(first[0].y, second[0].y, 0.01);
    EXPECT_NEAR(first[0].x, 10 + 190 - 15.0 / 2, 0.1);  // the middle of the overlap
}

TEST(Clearance, TheDxfReadsBackWithTheDesignsPinsAndLinks)
{
    const locodata record = example_design(2, 1.0);
    const std::string dir = fresh_workdir("clearance_dxf");
    const std::string dxf = dir + "/gear.dxf";
    const nlohmann::json answer =
        clearance_json({"--set", "mn=1", "--engine", fixtures + "/lever_clash.engine", "-o", dxf}, 1);
    const GearJoints j = drawn_joints(record, answer);
    const std::vector<P> pins = pins_of(j, record);
    const nlohmann::json read = read_drawing("dxf", dxf);
    EXPECT_TRUE(read["warnings"].empty()) << read["warnings"];
    EXPECT_EQ(read["audit_errors"], 0);
    EXPECT_EQ(read["insunits"], 1);  // inches
    for (const char* layer : {"LINKS", "PINS", "SLIDE", "PATHS", "WHEELS", "RAIL", "FRAME", "ENVELOPE"})
        EXPECT_NE(std::find(read["layers"].begin(), read["layers"].end(), layer), read["layers"].end()) << layer;
    std::vector<P> circles;
    std::vector<double> lengths;
    std::map<std::string, int> on_layer;
    for (const nlohmann::json& e : read["entities"]) {
        ++on_layer[e["layer"]];
        if (e["layer"] == "PINS") circles.push_back({e["centre"][0], e["centre"][1]});
        if (e["layer"] == "LINKS")
            lengths.push_back(gap({e["points"][0][0], e["points"][0][1]}, {e["points"][1][0], e["points"][1][1]}));
        if (e["layer"] == "ENVELOPE") {
            EXPECT_DOUBLE_EQ(e["width"].get<double>(), 0.0625);
        }
    }
    ASSERT_EQ(circles.size(), pins.size());
    for (std::size_t k = 0; k < pins.size(); ++k) {
        EXPECT_NEAR(circles[k].x, pins[k].x, 1e-6);
        EXPECT_NEAR(circles[k].y, pins[k].y, 1e-6);
    }
    // a to b, c to b, d to g, g to f, g to m (through h), m to n, n to p.
    const double designed[] = {record.ab, record.cb, record.dg, record.fg, record.gh + record.mh, record.mn, record.pn};
    ASSERT_EQ(lengths.size(), std::size(designed));
    for (std::size_t k = 0; k < lengths.size(); ++k)
        EXPECT_NEAR(lengths[k], designed[k], 1e-6) << k;
    EXPECT_NEAR(gap(pins[0], pins[4]), record.af, 1e-6);
    EXPECT_EQ(on_layer["WHEELS"], 2);  // the coupled wheel's tread and flange
    EXPECT_GT(on_layer["ENVELOPE"], 1000);
    EXPECT_EQ(on_layer["SLIDE"], 1);
}

// The report on its engine: the page names the nearest approach that clearance finds; at 1:1 and as
// DXF it draws the report's pose (crank 0 in full forward gear) on its engine.
TEST(EngineDrawings, TheReportDrawsTheGearOnItsEngine)
{
    const locodata record = example_design(2, 0);
    const std::string dir = fresh_workdir("report_engine");
    const std::string engine = fixtures + "/clears.engine";
    const nlohmann::json answer = clearance_json({"--engine", engine}, 0);
    const nlohmann::json* nearest = nullptr;
    for (const nlohmann::json& row : answer["rows"])
        if (!nearest || row["clearance"].get<double>() < (*nearest)["clearance"].get<double>()) nearest = &row;
    const std::vector<std::string> report = {"report", "--file", examples, "--design", "2", "--engine", engine};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = report;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const ProgramRun page = run_command(with({"-o", dir + "/page.svg"}), "", dir);
    ASSERT_EQ(page.status, 0) << page.err;
    char words[200];
    std::snprintf(words, sizeof words, "nearest approach on the engine: %s to %s, %.4f at slide angle %.3f, crank %.0f",
                  (*nearest)["part"].get<std::string>().c_str(), (*nearest)["against"].get<std::string>().c_str(),
                  (*nearest)["clearance"].get<double>(), (*nearest)["slide_angle"].get<double>(),
                  (*nearest)["crank"].get<double>());
    EXPECT_NE(read_text_file(dir + "/page.svg").find(words), std::string::npos) << words;

    // The report's pose: crank 0 in full forward gear.
    FailuresAsValues values;
    const std::vector<P> pins = pins_of(solve_gear(record, answer["full_forward"].get<double>(), 0), record);
    const ProgramRun full =
        run_command(with({"--scale", "1:1", "--paper", "Letter", "-o", dir + "/full.pdf"}), "", dir);
    ASSERT_EQ(full.status, 0) << full.err;
    const nlohmann::json pages = read_drawing("pdf", dir + "/full.pdf");
    std::size_t pins_seen = 0;
    check_pins_at_full_size(pages, pins, pins_seen);
    EXPECT_GE(pins_seen, pins.size());
    const double frame_w = pages[0]["rects"].back()[2];
    EXPECT_TRUE(std::fabs(frame_w - (215.9 - 20)) < 0.1 || std::fabs(frame_w - (279.4 - 20)) < 0.1) << frame_w;

    const ProgramRun cad = run_command(with({"-o", dir + "/gear.dxf"}), "", dir);
    ASSERT_EQ(cad.status, 0) << cad.err;
    const nlohmann::json read = read_drawing("dxf", dir + "/gear.dxf");
    EXPECT_TRUE(read["warnings"].empty());
    std::vector<P> circles;
    for (const nlohmann::json& e : read["entities"])
        if (e["layer"] == "PINS") circles.push_back({e["centre"][0], e["centre"][1]});
    ASSERT_EQ(circles.size(), pins.size());
    for (std::size_t k = 0; k < pins.size(); ++k)
        EXPECT_LT(gap(circles[k], pins[k]), 1e-6) << k;

    expect_refused_in_one_line({"report", "--file", examples, "--design", "2", "--scale", "1:1", "-o", dir + "/x.pdf"});
    expect_refused_in_one_line(with({"--scale", "1:2", "-o", dir + "/x.pdf"}));
    expect_refused_in_one_line(with({"--scale", "1:1", "-o", dir + "/x.png"}));
    expect_refused_in_one_line(with({"--scale", "1:1", "--paper", "B5", "-o", dir + "/x.pdf"}));
    expect_refused_in_one_line({"report", "--file", examples, "--design", "2", "-o", dir + "/x.dxf"});
}

// The live view on its engine names the nearest approach clearance finds, and after a change of the
// design the one of the changed design.
TEST(EngineDrawings, TheViewFollowsTheNearestApproach)
{
    const std::string dir = fresh_workdir("view_engine");
    const std::string engine = fixtures + "/lever_clash.engine";
    const ProgramRun run = run_command({"view", "--headless", "--file", examples, "--design", "2", "--set", "mn=1",
                                        "--engine", engine, "--transcript", dir + "/t.txt"},
                                       "frames 1\nkey Up 2\nkey PageUp\nframes 1\n", dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string transcript = read_text_file(dir + "/t.txt");
    const auto said = [](const nlohmann::json& answer) {
        const nlohmann::json* nearest = nullptr;
        for (const nlohmann::json& row : answer["rows"])
            if (!nearest || row["clearance"].get<double>() < (*nearest)["clearance"].get<double>()) nearest = &row;
        char words[200];
        std::snprintf(words, sizeof words, "nearest approach on the engine: %s to %s, %.4f%s at slide angle %.3f\u00b0",
                      (*nearest)["part"].get<std::string>().c_str(), (*nearest)["against"].get<std::string>().c_str(),
                      (*nearest)["clearance"].get<double>(), (*nearest)["clash"].get<bool>() ? " (clash)" : "",
                      (*nearest)["slide_angle"].get<double>());
        return std::string(words);
    };
    const std::string before = said(clearance_json({"--set", "mn=1", "--engine", engine}, 1));
    EXPECT_NE(transcript.find(before), std::string::npos) << before;
    // Up twice from cd selects mn (the list runs ab .. mn, rs, cd), and PageUp makes it 1.01.
    const std::string after = said(clearance_json({"--set", "mn=1.01", "--engine", engine}, 1));
    EXPECT_NE(after, before);
    EXPECT_NE(transcript.find(after), std::string::npos) << after << "\n"
                                                         << transcript.substr(transcript.size() - 3000);
}

}  // namespace
