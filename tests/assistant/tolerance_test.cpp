// The tolerance bands checked against the program's other answers: with nothing toleranced every band
// is the nominal figure, which is what `events` and `cutoff` give; the linear band is the sum of
// sensitivity times band and its corners solve as `events` does on the corner design; the
// percentiles agree with events runs on samples drawn here; play at one link alone gives that link
// longer and shorter; the samples give the same bands on one thread and on four.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "analysis/design_value.h"
#include "assistant/runs.h"
#include "assistant/tolerance.h"
#include "locodata/locodata.h"

namespace {

const char* const band_fields[] = {"linear_low", "linear_high", "solved_low", "solved_high",
                                   "worst_low",  "worst_high",  "p2_5",       "p97_5"};

// An event figure of one events row: "front_release" is row["front"]["release"]; the imbalance is
// front less back cut-off. None for an angle figure.
std::optional<double> events_figure(const nlohmann::json& row, const std::string& event)
{
    if (event == "imbalance") return row["front"]["cutoff"].get<double>() - row["back"]["cutoff"].get<double>();
    for (const char* end : {"front", "back"}) {
        const std::string prefix = std::string(end) + "_";
        if (event.rfind(prefix, 0) == 0 && !event.ends_with("_angle")) {
            const nlohmann::json& value = row[end][event.substr(prefix.size())];
            if (value.is_null()) return std::nullopt;
            return value.get<double>();
        }
    }
    return std::nullopt;
}

nlohmann::json tolerance_json(const std::vector<std::string>& args, const std::string& name)
{
    const ProgramRun run = zovkcal(joined({"tolerance", "--format", "json"}, args), name);
    EXPECT_EQ(run.status, 0) << run.err;
    return json_of(run);
}

nlohmann::json events_rows(const std::vector<std::string>& args, const std::string& name)
{
    const ProgramRun run = zovkcal(joined({"events", "--format", "json"}, args), name);
    EXPECT_EQ(run.status, 0) << run.err;
    return json_of(run)["rows"];
}

// --set NAME=VALUE for each entry of a corner.
std::vector<std::string> sets_of(const nlohmann::json& corner)
{
    std::vector<std::string> args;
    for (const auto& [name, value] : corner.items()) {
        args.push_back("--set");
        args.push_back(name + "=" + exact(value.get<double>()));
    }
    return args;
}

void expect_near_relative(double actual, double expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fmax(1, std::fabs(expected))) << what;
}

TEST(Tolerance, WithNoToleranceOrPlayEveryBandIsTheNominalFigureOfEventsAndCutoff)
{
    const nlohmann::json answer = tolerance_json({"--tolerance", "0", "--cutoffs", "25,75", "--samples", "20"}, "zero");
    EXPECT_EQ(answer["samples_failed"], 0);
    const nlohmann::json cutoff = json_of(zovkcal({"cutoff", "25", "75", "--format", "json"}, "cutoff"))["rows"];
    std::vector<double> angles;
    for (const nlohmann::json& row : cutoff)
        angles.push_back(row["mean_angle"].get<double>());
    const nlohmann::json events = events_rows({"--angles", exact_list(angles)}, "events");
    ASSERT_EQ(events.size(), 4u);

    std::size_t rows = 0;
    for (const nlohmann::json& row : answer["rows"]) {
        const double nominal = row["nominal"].get<double>();
        for (const char* field : band_fields)
            EXPECT_EQ(row[field].get<double>(), nominal) << field << " of " << row;
        EXPECT_TRUE(row["contributions"].empty());
        // The notch is cutoff's row of that target and gear; its figures those of events there.
        std::size_t n = 0;
        while (n < cutoff.size() && !(cutoff[n]["target"] == row["target"] && cutoff[n]["gear"] == row["gear"]))
            ++n;
        ASSERT_LT(n, cutoff.size()) << row;
        EXPECT_EQ(row["slide_angle"].get<double>(), angles[n]);
        const std::string event = row["event"];
        if (event.ends_with("_angle"))
            EXPECT_EQ(nominal, cutoff[n][event].get<double>()) << row;
        else
            EXPECT_EQ(nominal, *events_figure(events[n], event)) << row;
        ++rows;
    }
    // Four notches of eleven events and three slide angles each.
    EXPECT_EQ(rows, 4u * 14u);
}

TEST(Tolerance, TheLinearBandIsSensitivityTimesTheBandsAndEachCornerSolvesAsEventsThere)
{
    const std::vector<std::string> bands = {"--tolerance", "0.01", "--tolerance-of", "lap=0.004", "--tolerance-of",
                                            "dg=0.02"};
    const nlohmann::json answer = tolerance_json(joined(bands, {"--cutoffs", "25", "--samples", "10"}), "linear");
    const nlohmann::json& tolerances = answer["tolerances"];
    EXPECT_EQ(tolerances["lap"], 0.004);
    EXPECT_EQ(tolerances["pw"], 0.01);
    std::vector<double> angles;
    for (const nlohmann::json& row : answer["rows"])
        if (row["event"] == "front_lead") angles.push_back(row["slide_angle"].get<double>());
    ASSERT_EQ(angles.size(), 2u);

    // sensitivity's derivatives of lead, port, cut-off and imbalance; release and compression from
    // the same difference step worked here with events runs.
    const ProgramRun sensitivity = zovkcal({"sensitivity", "--format", "json", "--angles", exact_list(angles)}, "s");
    ASSERT_EQ(sensitivity.status, 0) << sensitivity.err;
    std::map<std::pair<double, std::string>, double> half;   // by slide angle and event
    const nlohmann::json derivatives = json_of(sensitivity);
    for (const nlohmann::json& row : derivatives["rows"]) {
        const double band = tolerances[row["dimension"].get<std::string>()].get<double>();
        for (const char* event : {"front_lead", "front_port", "front_cutoff", "back_lead", "back_port", "back_cutoff",
                                  "imbalance"})
            half[{row["slide_angle"].get<double>(), event}] +=
                std::fabs(row[std::string("d_") + event].get<double>()) * band;
    }
    for (const auto& [name, band] : tolerances.items()) {
        if (name == "pw") continue;   // no event reads the port width
        const double value = answer["design"][name].get<double>(), step = 1e-4 * std::fmax(std::fabs(value), 1);
        const nlohmann::json up = events_rows({"--angles", exact_list(angles), "--set", name + "=" + exact(value + step)},
                                              "up");
        const nlohmann::json down =
            events_rows({"--angles", exact_list(angles), "--set", name + "=" + exact(value - step)}, "down");
        for (std::size_t a = 0; a < angles.size(); ++a)
            for (const char* event : {"front_release", "front_compression", "back_release", "back_compression"})
                half[{angles[a], event}] += std::fabs((*events_figure(up[a], event) - *events_figure(down[a], event)) /
                                                      (2 * step)) *
                                            band.get<double>();
    }

    int corners = 0;
    for (const nlohmann::json& row : answer["rows"]) {
        const std::string event = row["event"];
        const double nominal = row["nominal"].get<double>(), w = row["slide_angle"].get<double>();
        if (event.ends_with("_angle")) continue;
        ASSERT_TRUE(half.count({w, event})) << event << " at " << exact(w);
        expect_near_relative(row["linear_high"].get<double>() - nominal, half[{w, event}], 1e-9, "high " + event);
        expect_near_relative(nominal - row["linear_low"].get<double>(), half[{w, event}], 1e-9, "low " + event);
        // The corners: every moved dimension at the end of its band, and events there.
        for (const char* side : {"low", "high"}) {
            const nlohmann::json& corner = row[std::string("corner_") + side];
            const nlohmann::json there = events_rows(joined({"--angles", exact(w)}, sets_of(corner)), "corner");
            EXPECT_EQ(row[std::string("solved_") + side].get<double>(), *events_figure(there[0], event))
                << side << " corner of " << row;
            for (const auto& [name, value] : corner.items()) {
                const double moved = value.get<double>() - answer["design"][name].get<double>();
                expect_near_relative(std::fabs(moved), tolerances[name].get<double>(), 1e-12, name);
            }
            ++corners;
        }
    }
    EXPECT_EQ(corners, 2 * 2 * 11);
}

TEST(Tolerance, ThePercentilesAgreeWithEventsRunsOnSamplesDrawnHere)
{
    // Three dimensions toleranced, evenly within their bands, at one slide angle.
    const std::map<std::string, double> bands = {{"dg", 0.03}, {"gh", 0.03}, {"lap", 0.01}};
    std::vector<std::string> options = {"--tolerance", "0", "--angles", "8", "--samples", "2000"};
    for (const auto& [name, band] : bands)
        options.insert(options.end(), {"--tolerance-of", name + "=" + exact(band)});
    const nlohmann::json answer = tolerance_json(options, "program");
    const nlohmann::json& design = answer["design"];

    // 400 samples of our own, each an events run.
    constexpr int own = 400;
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::vector<std::string>> sets(own);
    for (std::vector<std::string>& set : sets)
        for (const auto& [name, band] : bands)
            set.insert(set.end(), {"--set", name + "=" + exact(design[name].get<double>() + unit(random) * band)});
    std::vector<nlohmann::json> rows(own);
    in_parallel(own, [&](int i) {
        rows[static_cast<std::size_t>(i)] =
            events_rows(joined({"--angles", "8"}, sets[static_cast<std::size_t>(i)]), "own" + std::to_string(i))[0];
    });

    const auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        const double h = (static_cast<double>(v.size()) - 1) * p;
        const auto low = static_cast<std::size_t>(h);
        return v[low] + (h - static_cast<double>(low)) * (v[low + 1] - v[low]);
    };
    int compared = 0;
    for (const nlohmann::json& row : answer["rows"]) {
        std::vector<double> values;
        for (const nlohmann::json& events : rows)
            if (const std::optional<double> v = events_figure(events, row["event"])) values.push_back(*v);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(own)) << row;
        // The 2.5 % point of 400 samples sits about ten samples in (give or take three): for a spread
        // of this shape that moves it by some 2 to 3 % of the band's width, the program's 2,000
        // samples by less, so the two must agree to 15 % of it, some five of those spreads.
        const double width = row["p97_5"].get<double>() - row["p2_5"].get<double>();
        ASSERT_GT(width, 0) << row;
        EXPECT_NEAR(row["p2_5"].get<double>(), percentile(values, 0.025), 0.15 * width) << row;
        EXPECT_NEAR(row["p97_5"].get<double>(), percentile(values, 0.975), 0.15 * width) << row;
        // And within the worst case.
        EXPECT_GE(row["p2_5"].get<double>(), row["worst_low"].get<double>() - 1e-12) << row;
        EXPECT_LE(row["p97_5"].get<double>(), row["worst_high"].get<double>() + 1e-12) << row;
        ++compared;
    }
    EXPECT_EQ(compared, 11);
}

TEST(Tolerance, TheSameSeedGivesTheSameBandsOnOneThreadAndOnFour)
{
    const std::vector<std::string> options = {"tolerance", "--format", "json", "--samples",  "300",
                                              "--cutoffs", "25,60",    "--pin-play", "0.003"};
    const ProgramRun one = zovkcal(joined(options, {"--threads", "1"}), "one");
    const ProgramRun four = zovkcal(joined(options, {"--threads", "4"}), "four");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, four.out);
    const ProgramRun other = zovkcal(joined(options, {"--threads", "4", "--seed", "2"}), "other");
    EXPECT_NE(json_of(one)["rows"], json_of(other)["rows"]) << "another seed draws other samples";
}

TEST(Tolerance, PlayAtOneLinkAloneGivesTheEventsOfThatLinkLongerAndShorterByIt)
{
    const double play = 0.004;
    const nlohmann::json answer = tolerance_json(
        {"--tolerance", "0", "--play-of", "dg=" + exact(play), "--angles", "6,-4", "--samples", "500"}, "play");
    EXPECT_EQ(answer["pin_play"]["dg"], play);
    EXPECT_EQ(answer["pin_play"]["gh"], 0);
    const double dg = answer["design"]["dg"].get<double>();
    const nlohmann::json longer = events_rows({"--angles", "6,-4", "--set", "dg=" + exact(dg + play)}, "longer");
    const nlohmann::json shorter = events_rows({"--angles", "6,-4", "--set", "dg=" + exact(dg - play)}, "shorter");
    int rows = 0;
    for (const nlohmann::json& row : answer["rows"]) {
        const std::size_t n = row["slide_angle"] == 6 ? 0 : 1;
        const double a = *events_figure(longer[n], row["event"]), b = *events_figure(shorter[n], row["event"]);
        const double low = std::min(a, b), high = std::max(a, b);
        EXPECT_EQ(row["solved_low"].get<double>(), low) << row;
        EXPECT_EQ(row["solved_high"].get<double>(), high) << row;
        // The band given is the solved one, or the linear one within 10 % of it.
        for (const auto& [field, solved] : {std::pair{"worst_low", low}, std::pair{"worst_high", high}})
            EXPECT_NEAR(row[field].get<double>(), solved, 0.1 * (high - low) + 1e-12) << field << " " << row;
        EXPECT_GE(row["p2_5"].get<double>(), low) << row;
        EXPECT_LE(row["p97_5"].get<double>(), high) << row;
        ASSERT_EQ(row["contributions"].size(), 1u) << row;
        EXPECT_EQ(row["contributions"][0]["name"], "dg");
        EXPECT_EQ(row["contributions"][0]["play"], true);
        ++rows;
    }
    EXPECT_EQ(rows, 2 * 11);
}

TEST(Tolerance, TheSharesOfEachEventMakeAHundredAndTheThreeNamedAreTheLargest)
{
    const nlohmann::json answer =
        tolerance_json({"--cutoffs", "25,75", "--pin-play", "0.002", "--normal", "--samples", "50"}, "shares");
    EXPECT_EQ(answer["spread"], "normal");
    for (const nlohmann::json& row : answer["rows"]) {
        const nlohmann::json& shares = row["contributions"];
        ASSERT_GE(shares.size(), 3u) << row;
        double sum = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            sum += shares[i]["share"].get<double>();
            if (i > 0) {
                EXPECT_GE(shares[i - 1]["share"].get<double>(), shares[i]["share"].get<double>()) << row;
            }
        }
        EXPECT_NEAR(sum, 100, 1e-9) << row;
        const auto words = [&](std::size_t i) {
            return (shares[i]["play"].get<bool>() ? "the play at " : "") + shares[i]["name"].get<std::string>();
        };
        const double top = shares[0]["share"].get<double>() + shares[1]["share"].get<double>() +
                           shares[2]["share"].get<double>();
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.0f", top);
        EXPECT_EQ(row["largest"].get<std::string>().substr(0, row["largest"].get<std::string>().find(" of the spread")),
                  words(0) + ", " + words(1) + " and " + words(2) + " take " + percent + " %")
            << row;
    }
}

TEST(Tolerance, BadInputIsRefusedInOneLine)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--tolerance", "-0.001"},       {"--tolerance", "nan"},          {"--tolerance", "inf"},
        {"--tolerance-of", "zz=0.01"},   {"--tolerance-of", "lap=-1"},    {"--tolerance-of", "lap"},
        {"--play-of", "ab=0.001"},       {"--play-of", "dg=nan"},         {"--pin-play", "-0.002"},
        {"--samples", "0"},              {"--samples", "20001"},          {"--target-imbalance", "0"},
        {"--target-imbalance", "x"},     {"--angles", "5", "--cutoffs", "25"},
        {"--angles", "5", "--target-imbalance", "2"},                    {"-o", "bands.txt"},
        {"--threads", "5000"},           {"--cutoffs", "0"},              {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
    };
    for (const std::vector<std::string>& args : refused) {
        SCOPED_TRACE(::testing::PrintToString(args));
        expect_refused_in_one_line(joined({"tolerance"}, args));
    }
}

TEST(Tolerance, TheTargetImbalanceGivesTheLargestCommonToleranceThatKeepsIt)
{
    const nlohmann::json answer =
        tolerance_json({"--cutoffs", "25", "--samples", "400", "--target-imbalance", "4.5"}, "target");
    const nlohmann::json& target = answer["target_imbalance"];
    ASSERT_TRUE(target["common"].is_number()) << target;
    const double common = target["common"].get<double>();
    EXPECT_GE(target["common_pass"].get<double>(), 95);
    EXPECT_GE(target["allocated_pass"].get<double>(), 95);
    EXPECT_EQ(target["allocated"].size(), answer["tolerances"].size());
    // 95 % of the samples within the limit at both notches at once: at half that tolerance the
    // imbalance's 2.5 to 97.5 % band lies within the limit at both notches; at twice it no longer
    // does at one of them.
    const auto outermost = [](const nlohmann::json& bands) {
        double most = 0;
        for (const nlohmann::json& row : bands["rows"])
            if (row["event"] == "imbalance")
                most = std::max({most, std::fabs(row["p2_5"].get<double>()), std::fabs(row["p97_5"].get<double>())});
        return most;
    };
    EXPECT_LE(outermost(tolerance_json({"--cutoffs", "25", "--samples", "400", "--tolerance", exact(common / 2)}, "half")),
              4.5);
    EXPECT_GT(outermost(tolerance_json({"--cutoffs", "25", "--samples", "400", "--tolerance", exact(2 * common)},
                                       "twice")),
              4.5);
    // A limit below the nominal imbalance cannot be kept by any tolerance.
    const ProgramRun impossible = zovkcal({"tolerance", "--cutoffs", "25", "--samples", "50", "--target-imbalance", "1"},
                                          "impossible");
    EXPECT_EQ(impossible.status, 1);
    EXPECT_NE(impossible.out.find("no tolerance: even exact dimensions keep only 0.0 %"), std::string::npos)
        << impossible.out;
}

// The samples of one design on one thread and on four, in this process: the failure switch and the
// solver's kept state are each thread's own, so a sample that cannot be assembled is a value on
// whichever thread meets it, and the bands are the same.
TEST(TolerancePool, FourThreadsGiveTheBandsOfOneWithTheFailingSamplesCounted)
{
    const Design design{default_design()};
    ToleranceRequest request;
    for (const DimensionField& field : toleranced_dimensions(design.record()))
        request.sources.push_back({field.name, false, field.member, 0.9});
    request.targets = {25};
    request.samples = 240;
    request.threads = 1;
    const ToleranceResult one = tolerance_bands(design, request);
    request.threads = 4;
    const ToleranceResult four = tolerance_bands(design, request);
    EXPECT_GT(one.samples_failed, 0);
    EXPECT_LT(one.samples_failed, one.samples);
    EXPECT_EQ(four.samples_failed, one.samples_failed);
    EXPECT_EQ(four.first_failure, one.first_failure);
    ASSERT_EQ(four.bands.size(), one.bands.size());
    for (std::size_t b = 0; b < one.bands.size(); ++b) {
        EXPECT_EQ(four.bands[b].p2_5, one.bands[b].p2_5) << b;
        EXPECT_EQ(four.bands[b].p97_5, one.bands[b].p97_5) << b;
        EXPECT_EQ(four.bands[b].solved_low, one.bands[b].solved_low) << b;
        EXPECT_EQ(four.bands[b].solved_high, one.bands[b].solved_high) << b;
        EXPECT_EQ(four.bands[b].samples_found, one.bands[b].samples_found) << b;
    }
}

}  // namespace

namespace {

// The drawing of `tolerance -o` and the report's tolerance page: the bands' page and the table of
// the cut-offs after it, as SVG text; the report's tolerance options go only with --tolerance.
TEST(TolerancePage, TheBandsAreDrawnByTheCommandAndByTheReport)
{
    const std::string dir = fresh_workdir("page");
    const std::vector<std::vector<std::string>> runs = {
        {"tolerance", "--cutoffs", "25", "--samples", "50", "--pin-play", "0.002", "-o", dir + "/bands.svg"},
        {"report", "-o", dir + "/report.svg", "--cutoffs", "25", "--tolerance", "--samples", "50"},
        {"report", "-o", dir + "/wider.svg", "--cutoffs", "25", "--tolerance", "0.02", "--samples", "50"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun run = run_command(args, "", dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = read_text_file(args[args[0] == "report" ? 2 : args.size() - 1]);
        for (const char* heading : {"Oval diagrams with the bands of cut-off and lead",
                                    "Notching curve: cut-off against slide angle, in its band",
                                    "Shares of the spread of the cut-off imbalance, the mean over 2 notches",
                                    "Tolerance bands of the cut-offs, the imbalance and the cut-offs"})
            EXPECT_NE(svg.find(heading), std::string::npos) << heading;
    }
    EXPECT_NE(read_text_file(dir + "/bands.svg").find("the play at"), std::string::npos);
    expect_refused_in_one_line({"report", "-o", dir + "/no.svg", "--pin-play", "0.002"});
}

}  // namespace
