// The cut-off solve where a port stays shut, where the cut-off rises steeply, and where a design
// has no mid gear, each figure checked against the revolution at the angle it names; the sweep
// solved as it is read against the revolution, and a solve from an earlier solve's brackets
// against the walk from mid gear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "analysis/partial_sweep.h"
#include "kinematics/failure.h"
#include "locodata/locodata.h"

namespace {

// The figure printed after `words` in `note`.
double figure_after(const std::string& note, const std::string& words)
{
    const std::size_t at = note.find(words);
    EXPECT_NE(at, std::string::npos) << "'" << words << "' not in: " << note;
    return at == std::string::npos ? 0 : std::strtod(note.c_str() + at + words.size(), nullptr);
}

int count_of(const std::string& text, const std::string& words)
{
    int count = 0;
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        ++count;
    return count;
}

// The built-in design with a lap of 1: both ports stay shut either side of mid gear (3.103) for
// some degrees, and open cutting off at about 19 and 21 % at once.
TEST(CutoffSolve, AShutPortIsNotReachedAndTheNoteSaysWhereItStaysShut)
{
    locodata record = default_design();
    record.lap = 1;
    const Design design(record);
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {10, 25}, 30, {Gear::forward});
    ASSERT_EQ(rows.size(), 2u);

    const CutoffRow& low = rows[0];
    EXPECT_FALSE(low.front_angle || low.back_angle || low.mean_angle) << low.note;
    EXPECT_FALSE(low.gear_failed);
    EXPECT_EQ(low.note.find("jumps"), std::string::npos) << low.note;
    const double opens = figure_after(low.note, "front port stays shut from 3.103 to ");
    const double first_cut = figure_after(low.note, "front first cuts off at ");
    // Shut to the printed thousandth, open just past it, and cutting off there as the note says.
    EXPECT_TRUE(analyse_slide_angle(design, opens - 0.001).front.steam.never_opens);
    const SlideAngleResult open = analyse_slide_angle(design, opens + 0.001);
    EXPECT_FALSE(open.front.steam.never_opens);
    ASSERT_TRUE(open.front.steam.cut_found);
    EXPECT_NEAR(open.front.steam.cut, first_cut, 1.0);
    EXPECT_GT(first_cut, 10);
    EXPECT_EQ(count_of(low.note, "front port stays shut"), 1) << low.note;

    // 25 % lies past both openings and is reached as the cut-offs rise.
    const CutoffRow& high = rows[1];
    ASSERT_TRUE(high.front_angle && high.back_angle) << high.note;
    EXPECT_GT(*high.front_angle, opens);
    EXPECT_NEAR(analyse_slide_angle(design, *high.front_angle).front.steam.cut, 25, 1e-3);
    EXPECT_NEAR(analyse_slide_angle(design, *high.back_angle).back.steam.cut, 25, 1e-3);
}

// A large engine with a long lap whose back port opens at about 11.006 degrees forward, cutting
// off at once at 17.5 % and rising over 1000 % a degree: the mean reaches 25 % just past the
// opening, continuously, so the solve gives the angle rather than a jump.
TEST(CutoffSolve, ASteepRiseFromAnOpeningPortGivesTheAngle)
{
    locodata record = default_design();
    record.ab = 12, record.cb = 78, record.fg = 39.183519, record.af = 8.037997, record.lap = 1.726373;
    record.pw = 1.5, record.aq = 20, record.pn = 66, record.at = 16.801192, record.dg = 6;
    record.gh = 22.874280, record.mh = 3.221518, record.mn = 0, record.rs = 77.228058, record.cd = 39;
    const Design design(record);
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {25}, 30, {Gear::forward});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].mean_angle) << rows[0].note;
    const SlideAngleResult at_mean = analyse_slide_angle(design, *rows[0].mean_angle);
    ASSERT_TRUE(at_mean.mean_cutoff());
    EXPECT_NEAR(*at_mean.mean_cutoff(), 25, 0.01);
    EXPECT_NEAR(*rows[0].mean_angle, 11.006, 0.001);
    EXPECT_EQ(rows[0].note.find("jumps"), std::string::npos) << rows[0].note;
}

// A straight-slide variation of the built-in design whose front port opens within one outward
// step at about -2.88 degrees: just past the opening the front's valve travel dips inside the lap
// and rises again, and a micro-degree moves its cut-off from about 1 % to about 43 %, past 25 %.
// The bisection closes on that jump for the front and for the mean of the two ends (whose cut-off
// at the bracket's middle is 33.5 %, not 25): neither is given an angle, each is a jump, named by
// two ends that print apart.
TEST(CutoffSolve, ARealJumpIsNamedByTwoEndsThatPrintApart)
{
    locodata record = default_design();
    record.slide = 1;
    record.ab = 9.506795, record.cb = 35.385506, record.fg = 9.049283, record.af = 5.001498;
    record.lap = 0.422749, record.pw = 0.865569, record.aq = 14.578163, record.pn = 44.721059;
    record.at = 15.208604, record.dg = 4.668837, record.gh = 12.436612, record.mh = 1.782931;
    record.mn = 0, record.rs = 40.578419, record.cd = 26.419376;
    const Design design(record);
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {25}, 30, {Gear::forward});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].front_angle);
    EXPECT_FALSE(rows[0].mean_angle);
    for (const char* which : {"front", "mean"}) {
        SCOPED_TRACE(which);
        const std::string words = std::string(which) + " cut-off jumps past 25 % between slide angles ";
        const std::size_t at = rows[0].note.find(words);
        ASSERT_NE(at, std::string::npos) << rows[0].note;
        char from[40] = "", to[40] = "";
        ASSERT_EQ(std::sscanf(rows[0].note.c_str() + at + words.size(), "%39s and %39[-0-9.]", from, to), 2);
        EXPECT_STRNE(from, to);
        const double inner = std::strtod(from, nullptr), outer = std::strtod(to, nullptr);
        EXPECT_LT(std::abs(inner - outer), 2e-6);
        // A micro-degree beyond either end, the two front cut-offs far apart across the target.
        const SlideAngleResult short_side = analyse_slide_angle(design, std::max(inner, outer) + 1e-6);
        const SlideAngleResult long_side = analyse_slide_angle(design, std::min(inner, outer) - 1e-6);
        ASSERT_TRUE(short_side.front.steam.cut_found && long_side.front.steam.cut_found);
        const double low = std::min(short_side.front.steam.cut, long_side.front.steam.cut);
        const double high = std::max(short_side.front.steam.cut, long_side.front.steam.cut);
        EXPECT_LT(low, 5);
        EXPECT_GT(high, 40);
    }
}

// Beyond reach, each clause that stops short says how far the search went, right after itself;
// without a mid gear no note calls slide angle 0 mid gear.
TEST(CutoffSolve, NotesSayHowFarEachShortSearchWentAndNameOnlyARealMidGear)
{
    {
        const Design design(default_design());
        for (const CutoffRow& row : solve_cutoffs(design, {99.9}, 30)) {
            EXPECT_EQ(count_of(row.note, "reaches at most"), 3) << row.note;
            EXPECT_EQ(count_of(row.note, "% within 30 degrees of mid gear"), 3) << row.note;
            EXPECT_EQ(row.note.find("-0.0"), std::string::npos) << row.note;
        }
    }
    // No mid gear: w_mid stands at 0. (A record whose mid-gear formula has no answer, af = 11.9 for
    // one, puts f so far beyond the crank pin that its gear cannot be assembled at all; the design is
    // held without its mid gear, as the interactive program holds one.)
    const Design design = Design::as_held(default_design(), false, 0, Design(default_design()).lead());
    EXPECT_FALSE(design.mid_gear());
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {1, 99.9}, 30);
    for (const CutoffRow& row : rows)
        EXPECT_EQ(row.note.find("mid gear"), std::string::npos) << row.note;
    EXPECT_NE(rows[0].note.find("front already cuts off at 2.9 % at slide angle 0"), std::string::npos)
        << rows[0].note;
    EXPECT_NE(rows[1].note.find("within 30 degrees of slide angle 0"), std::string::npos) << rows[1].note;
    EXPECT_NE(rows[2].note.find("just below slide angle 0"), std::string::npos) << rows[2].note;
}

// The sweep solved as it is read gives at each position the very figures of the full revolution,
// whatever the order they are read in, and the events of one end need well under half the sweep;
// where the gear fails at some crank angles only (a valve rod too short for the spindle line
// there), the position read fails, and the whole sweep names the failure as the revolution does.
TEST(PartialSweep, ReadsTheRevolutionsFiguresAndFailsAsItFails)
{
    const Design design(default_design());
    const MeanValve mean_valve = mean_valve_of(design);
    ASSERT_FALSE(mean_valve.failure);
    for (double w : {14.5, 3.10275, -9.13}) {
        const Revolution revolution = revolve(design, w);
        const double os = design.record().ab, lap = design.record().lap;
        const ValveEvents events = valve_events(revolution.pistrav.data(), revolution.valtrav.data(), os, lap);
        PartialSweep sweep(design, w, mean_valve.mean);
        const auto piston = [&sweep](int k) { return sweep.piston(k); };
        const auto valve = [&sweep](int k) { return sweep.valve(k); };
        const std::uint64_t before = partial_sweep_positions_solved();
        const EndEvents back = end_events_of(piston, valve, os, lap, CylinderEnd::back);
        EXPECT_LT(partial_sweep_positions_solved() - before, revolution_samples / 2) << w;
        const EndEvents front = end_events_of(piston, valve, os, lap, CylinderEnd::front);
        for (const auto& [read, full] : {std::pair{front, events.front}, std::pair{back, events.back}}) {
            EXPECT_EQ(read.lead, full.lead) << w;
            EXPECT_EQ(read.port, full.port) << w;
            EXPECT_EQ(read.cut, full.cut) << w;
            EXPECT_EQ(read.cut_index, full.cut_index) << w;
        }
        EXPECT_FALSE(sweep.solve_all());
        for (std::size_t k = 0; k < revolution_samples; k += 7) {
            EXPECT_EQ(sweep.valve(static_cast<int>(k)), revolution.valtrav[k]) << w << " at " << k;
            EXPECT_EQ(sweep.piston(static_cast<int>(k)), revolution.pistrav[k]) << w << " at " << k;
        }
    }

    locodata record = default_design();
    record.pn = 6;
    const Design failing(record);
    const SlideAngleResult result = analyse_slide_angle(failing, 5);
    ASSERT_TRUE(result.failure && result.failure->crank);
    const int crank = static_cast<int>(*result.failure->crank);
    EXPECT_NE(crank, 0);
    PartialSweep sweep(failing, 5, mean_valve_of(failing).mean);
    EXPECT_THROW(sweep.valve(std::abs(crank)), GearFailure);
    const std::optional<AnalysisFailure> failure = sweep.solve_all();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), result.failure->text());
}

void expect_same_rows(const std::vector<CutoffRow>& walked, const std::vector<CutoffRow>& from_brackets)
{
    ASSERT_EQ(walked.size(), from_brackets.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const CutoffRow &a = walked[i], &b = from_brackets[i];
        const std::string row = std::to_string(a.target) + (a.gear == Gear::forward ? " forward" : " backward");
        EXPECT_EQ(a.front_angle, b.front_angle) << row;
        EXPECT_EQ(a.back_angle, b.back_angle) << row;
        EXPECT_EQ(a.mean_angle, b.mean_angle) << row;
        EXPECT_EQ(a.front_cutoff, b.front_cutoff) << row;
        EXPECT_EQ(a.back_cutoff, b.back_cutoff) << row;
        EXPECT_EQ(a.front_lead, b.front_lead) << row;
        EXPECT_EQ(a.back_lead, b.back_lead) << row;
        EXPECT_EQ(a.imbalance, b.imbalance) << row;
        EXPECT_EQ(a.note, b.note) << row;
        EXPECT_EQ(a.gear_failed, b.gear_failed) << row;
        EXPECT_EQ(a.mean_sweep_fails, b.mean_sweep_fails) << row;
    }
}

// Started from the brackets of an earlier solve (of a nearby design, of a far one, or brackets
// that hold nothing), every row is what the walk from mid gear gives, in the designs above with
// shut ports and a jump too; from the nearby design's brackets the built-in design's rows need fewer
// crank positions solved.
TEST(CutoffSolve, ASolveFromEarlierBracketsGivesTheRowsOfTheWalkFromMidGear)
{
    locodata shut = default_design();
    shut.lap = 1;
    locodata jump = default_design();
    jump.lap = 0.733904, jump.af = 5.185227, jump.gh = 13.549659, jump.fg = 23.006150;
    jump.aq = 11.815696, jump.mn = -0.203862;
    locodata far = default_design();
    far.gh = 13, far.at = 14;
    const std::vector<double> targets = {10, 25, 50, 75};
    const locodata designs[] = {default_design(), shut, jump};
    for (const locodata& record : designs) {
        locodata nearby = record;
        nearby.gh += 0.002;
        CutoffBrackets from_nearby, from_far, holding_nothing, walked_brackets;
        solve_cutoffs(Design(nearby), targets, 30, {Gear::forward, Gear::backward}, CutoffSearch::all, &from_nearby);
        solve_cutoffs(Design(far), targets, 30, {Gear::forward, Gear::backward}, CutoffSearch::all, &from_far);
        holding_nothing.outer_steps.assign(2 * targets.size(), {std::size_t{1}, std::size_t{0}, std::size_t{1000}});
        const Design design(record);
        const std::uint64_t before_walk = partial_sweep_positions_solved();
        const std::vector<CutoffRow> walked =
            solve_cutoffs(design, targets, 30, {Gear::forward, Gear::backward}, CutoffSearch::all, &walked_brackets);
        const std::uint64_t walk_cost = partial_sweep_positions_solved() - before_walk;
        for (CutoffBrackets* brackets : {&from_nearby, &from_far, &holding_nothing}) {
            const std::uint64_t before = partial_sweep_positions_solved();
            expect_same_rows(walked, solve_cutoffs(design, targets, 30, {Gear::forward, Gear::backward},
                                                   CutoffSearch::all, brackets));
            if (brackets == &from_nearby && &record == &designs[0]) {
                EXPECT_LT(partial_sweep_positions_solved() - before, walk_cost);
            }
            EXPECT_EQ(brackets->outer_steps, walked_brackets.outer_steps);
        }
    }
}

}  // namespace
