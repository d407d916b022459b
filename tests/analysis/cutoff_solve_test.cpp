// The cut-off solve where a port stays shut, where the cut-off rises steeply, and where a design
// has no mid gear, each figure checked against the revolution at the angle it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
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

// The built-in design with a long lap and n offset from m: in backward gear the back port's valve
// travel dips inside the lap and rises again, and a small change of slide angle at about -7.651
// moves its cut-off from under 6 % to over 83 %: a jump, named by two ends that print apart.
TEST(CutoffSolve, ARealJumpIsNamedByTwoEndsThatPrintApart)
{
    locodata record = default_design();
    record.lap = 0.733904, record.af = 5.185227, record.gh = 13.549659, record.fg = 23.006150;
    record.aq = 11.815696, record.mn = -0.203862;
    const Design design(record);
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {50}, 30, {Gear::backward});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].back_angle);
    const std::string words = "back cut-off jumps past 50 % between slide angles ";
    const std::size_t at = rows[0].note.find(words);
    ASSERT_NE(at, std::string::npos) << rows[0].note;
    char from[40] = "", to[40] = "";
    ASSERT_EQ(std::sscanf(rows[0].note.c_str() + at + words.size(), "%39s and %39[-0-9.]", from, to), 2);
    EXPECT_STRNE(from, to);
    const double inner = std::strtod(from, nullptr), outer = std::strtod(to, nullptr);
    EXPECT_LT(std::abs(inner - outer), 2e-6);
    // A micro-degree either side, the two cut-offs far apart across the target.
    const SlideAngleResult short_side = analyse_slide_angle(design, std::max(inner, outer) + 1e-6);
    const SlideAngleResult long_side = analyse_slide_angle(design, std::min(inner, outer) - 1e-6);
    ASSERT_TRUE(short_side.back.steam.cut_found && long_side.back.steam.cut_found);
    EXPECT_LT(short_side.back.steam.cut, 10);
    EXPECT_GT(long_side.back.steam.cut, 80);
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
    locodata record = default_design();
    record.af = 11.9;   // no mid gear: w_mid stands at 0
    const Design design(record);
    EXPECT_FALSE(design.mid_gear());
    const std::vector<CutoffRow> rows = solve_cutoffs(design, {10, 99.9}, 30);
    for (const CutoffRow& row : rows)
        EXPECT_EQ(row.note.find("mid gear"), std::string::npos) << row.note;
    EXPECT_NE(rows[0].note.find("front already cuts off at 28.7 % at slide angle 0"), std::string::npos)
        << rows[0].note;
    EXPECT_NE(rows[2].note.find("just below slide angle 0"), std::string::npos) << rows[2].note;
}

}  // namespace
