// Gears that cannot be assembled, or that change their assembly, fail with their reasons; a cut-off
// angle gives its target; an event past a dead centre is said, not folded back. First the cases
// met by hand, each on a small change of a known design, then 500 random variations of the
// example designs held to the properties every printed figure rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/indicator.h"
#include "analysis/quantities.h"
#include "kinematics/angles.h"
#include "kinematics/failure.h"
#include "kinematics/gear.h"
#include "locodata/locodata.h"

namespace {

// The four designs of examples/zovkdat, as the data file holds them.
const locodata examples[] = {
    {"Lynton_&_Barnstaple", -1, 8.0, 43.0, 21.9375, 5.5, 0.5, 0.875, 12.0, 40.0, 12.6875, 3.75, 16.4375, 1.8125, 0.0,
     40.0, 21.25},
    {"5in_gauge_0_6_0T", -1, 1.125, 6.5, 3.27667, 0.747721, 0.109201, 0.125, 1.75, 5.5, 1.439959, 0.5625, 2.002043,
     0.334226, 0.0, 6.413712, 3.25},
    {"Main_line_0_8_0", -1, 12.0, 78.0, 39.259426, 8.037997, 1.18521, 1.5, 20.0, 66.0, 16.425411, 6.0, 22.42156,
     3.829102, 0.0, 77.228058, 39.0},
    {"Straight_600mm", 1, 150.0, 900.0, 403.935025, 100.386536, 14.954451, 22.0, 250.0, 1200.0, 203.537133, 75.0,
     278.503559, 49.811247, 0.0, 1414.144981, 500.0},
};

struct Change {
    double locodata::*member;
    double value;
};

locodata changed(locodata design, const std::vector<Change>& changes)
{
    for (const Change& change : changes)
        design.*change.member = change.value;
    return design;
}

std::string failure_text(const locodata& record, double w)
{
    const SlideAngleResult result = analyse_slide_angle(Design(record), w);
    return result.failure ? result.failure->text() : "no failure";
}

// The reproducers of links that cannot meet: the row fails with the link at fault, where today's
// "too short" already did and where the figures of a gear that cannot be placed used to stand.
TEST(Assembly, LinksThatCannotMeetFailWithTheirReason)
{
    const locodata builtin = default_design();
    const struct {
        const char* what;
        locodata record;
        double w;
        const char* says;
    } cases[] = {
        // fg reaches past dg's circle all round from crank 139 to 221: the dead-centre pair meets
        // it at 180.
        {"anchor link a little long", changed(builtin, {{&locodata::fg, 23.5}}), 10,
         "link fg too long at crank 180 of the dead-centre pair"},
        {"anchor link far too long", changed(builtin, {{&locodata::fg, 60}}), 10,
         "link fg too long at crank 0 of the dead-centre pair"},
        {"anchor link too short, as before", changed(builtin, {{&locodata::fg, 20.4}}), 10,
         "link fg too short at crank 0 of the dead-centre pair"},
        {"link dg far too long", changed(builtin, {{&locodata::dg, 60}}), 10,
         "link dg too long at crank 0 of the dead-centre pair"},
        // A short lever whose circle lies within the slide's at full forward gear.
        {"lever short of the arc", changed(builtin, {{&locodata::gh, 8.22}}), 25,
         "lever gh cannot reach the slide arc at crank 0"},
        // A short rod on the 5 in gauge design, whose valve motion was a sawtooth: d comes so near
        // f that the anchor link reaches past dg's circle at every crank angle.
        {"short rod of the 5 in gauge design", changed(examples[1], {{&locodata::cb, 2.4}}), 10,
         "link fg too long at crank 0 of the dead-centre pair"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_text(c.record, c.w), c.says) << c.what;

    // Position by position the first case fails from 139 to 221 and no further: where the distance
    // from d to f, worked out here from the crank's geometry, is less than fg - dg.
    const locodata long_fg = cases[0].record;
    FailuresAsValues values;
    for (int crank = 0; crank <= 360; ++crank) {
        const double theta = crank * pi / 180;
        const double xb = long_fg.cb - long_fg.ab * std::cos(theta), yb = -long_fg.ab * std::sin(theta);
        const double xf = long_fg.cb - long_fg.af * std::cos(theta), yf = -long_fg.af * std::sin(theta);
        const double xc = xb - std::sqrt(long_fg.cb * long_fg.cb - yb * yb);
        const double xd = xc + long_fg.cd * (xb - xc) / long_fg.cb, yd = long_fg.cd * yb / long_fg.cb;
        const bool nested = std::hypot(xd - xf, yd - yf) < long_fg.fg - long_fg.dg;
        EXPECT_EQ(nested, crank >= 139 && crank <= 221) << crank;
        if (!nested) continue;
        try {
            solve_gear(long_fg, 10, static_cast<std::int16_t>(crank));
            ADD_FAILURE() << "placed at crank " << crank;
        } catch (const GearFailure& failure) {
            EXPECT_EQ(failure.reason(), "link fg too long") << crank;
        }
    }
}

// g of `record` at `crank` by the reduced solve (no check of its step) and the other meeting of the
// links dg and fg there, g mirrored in the line from d to f.
struct Meetings {
    double xg, yg, other_x, other_y;
};
Meetings meetings_at(const locodata& record, double crank)
{
    const GearJoints j = solve_reduced(record, crank);
    const double dx = j.xf - j.xd, dy = j.yf - j.yd;
    const double t = ((j.xg - j.xd) * dx + (j.yg - j.yd) * dy) / (dx * dx + dy * dy);
    const double foot_x = j.xd + t * dx, foot_y = j.yd + t * dy;
    return {j.xg, j.yg, 2 * foot_x - j.xg, 2 * foot_y - j.yg};
}

// Links dg and fg of about one length whose ends d and f pass close by each other: between crank
// 180 and 181 the solver's meeting swings round to where the other meeting stood, a jump the gear's
// motion cannot make. The position fails, saying where and at which joint.
TEST(Assembly, AJointThatChangesItsAssemblyFails)
{
    const locodata swinging = changed(default_design(), {{&locodata::cd, 39.93},
                                                         {&locodata::af, 4.91},
                                                         {&locodata::fg, 3.19},
                                                         {&locodata::dg, 3.17}});
    EXPECT_EQ(failure_text(swinging, 10), "the gear changes its assembly at crank 181 (joint g)");
    // The jump, measured without the solver's check: the meeting it takes at 181 lies well beyond
    // the limit from g at 180, the other meeting within it.
    const Meetings before = meetings_at(swinging, 180), after = meetings_at(swinging, 181);
    const double limit = assembly_step_limit(swinging);
    EXPECT_GT(std::hypot(after.xg - before.xg, after.yg - before.yg), 2 * limit);
    EXPECT_LT(std::hypot(after.other_x - before.xg, after.other_y - before.yg), limit / 3);
    // Every position before it keeps to the limit.
    double xg = 0, yg = 0;
    for (int crank = 0; crank <= 180; ++crank) {
        const GearJoints j = solve_gear(swinging, 10, static_cast<std::int16_t>(crank));
        if (crank > 0) {
            EXPECT_LE(std::hypot(j.xg - xg, j.yg - yg), limit) << crank;
        }
        xg = j.xg, yg = j.yg;
    }

    // The die block's meeting with the arc swings round the same way where g passes by the arc's
    // centre, with a lever about as long as the slide radius (at a slide angle far past any notch).
    const locodata round_arc = changed(default_design(), {{&locodata::gh, 12.85}, {&locodata::rs, 12.89}});
    EXPECT_EQ(failure_text(round_arc, 91.6), "the gear changes its assembly at crank 270 (joint h)");
}

// A port still open at the far dead centre, and an exhaust that opens only after it, have no
// figure and say so; the indicator draws no diagram for that end.
TEST(Assembly, EventsPastTheDeadCentreAreSaidNotFoldedBack)
{
    // A straight-slide variation whose valve keeps the front port open through the back dead
    // centre at -30 (its release used to print before its cut-off, 95.2 against 98.0).
    const locodata open_through = {"open_through", 1,      6.8284, 36.7462, 13.5162, 5.3927, 0.4042, 0.8228,
                                   13.9745,        39.532, 10.5277, 3.8548, 17.3266, 1.5149, -0.1111, 40.8989,
                                   23.712};
    const SlideAngleResult admits = analyse_slide_angle(Design(open_through), -30);
    ASSERT_TRUE(admits.ok()) << admits.failure->text();
    EXPECT_TRUE(admits.front.steam.admits_through);
    EXPECT_FALSE(admits.front.steam.cut_found);
    EXPECT_FALSE(admits.front.exhaust.release || admits.front.exhaust.compression);
    // From the tables: the front port stands open (beyond the lap) at the back dead centre.
    EXPECT_GT(std::fabs(admits.revolution.valtrav[180]), open_through.lap);

    // A crank of 2: at -30 the front's exhaust side opens only after the back dead centre.
    const locodata short_crank = changed(default_design(), {{&locodata::ab, 2}});
    const SlideAngleResult releases = analyse_slide_angle(Design(short_crank), -30);
    ASSERT_TRUE(releases.ok());
    EXPECT_TRUE(releases.front.steam.cut_found);
    EXPECT_TRUE(releases.front.exhaust.releases_after);
    EXPECT_FALSE(releases.front.exhaust.release || releases.front.exhaust.compression);
    const double s = releases.revolution.valtrav[releases.front.steam.peak_index] > 0 ? 1 : -1;
    EXPECT_LT(-s * releases.revolution.valtrav[180], 0) << "the exhaust side is still covered at 180";

    const SteamConditions steam{1, 10, 1, 0.08};
    const IndicatorRow admits_row = indicator_row(admits, steam, 2 * open_through.ab, std::nullopt);
    EXPECT_FALSE(admits_row.front.diagram);
    EXPECT_EQ(admits_row.front.note, "front admits through the dead centre");
    const IndicatorRow releases_row = indicator_row(releases, steam, 2 * short_crank.ab, std::nullopt);
    EXPECT_FALSE(releases_row.front.diagram);
    EXPECT_EQ(releases_row.front.note, "front releases after the dead centre");
    EXPECT_FALSE(releases_row.mean_mep);
}

// Compression that ends above the steam pressure is said beside a diagram still drawn.
TEST(Assembly, CompressionAboveTheSteamPressureIsNoted)
{
    const SlideAngleResult at_mid = analyse_slide_angle(Design(default_design()), Design(default_design()).w_mid());
    ASSERT_TRUE(at_mid.ok());
    // Compression at about 50 % of the return stroke with 8 % clearance: 1 x 0.58 / 0.08 = 7.25.
    const IndicatorRow low = indicator_row(at_mid, {1, 5, 1, 0.08}, 16, std::nullopt);
    ASSERT_TRUE(low.front.diagram && low.back.diagram);
    EXPECT_GT(low.front.diagram->compression_pressure, 5);
    EXPECT_EQ(low.front.note, "front: compression ends above the steam pressure");
    EXPECT_TRUE(low.mean_mep);
    const IndicatorRow high = indicator_row(at_mid, {1, 10, 1, 0.08}, 16, std::nullopt);
    EXPECT_EQ(high.front.note, "");
}

// A random number from 0 to 1 (splitmix64), the same on every machine.
struct Random {
    std::uint64_t state;
    double uniform()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    double around(double spread) { return 1 + spread * (2 * uniform() - 1); }
};

// Design k of the random set: an example with every dimension up to 5 or 15 % off, its anchor link
// either its own (a little off too) or the dialogue's for the changed dimensions, the valve rod
// offset from the lever now and then, one in five of the other slide kind.
locodata random_design(Random& random, int k)
{
    locodata design = examples[k % 4];
    const double spread = k % 3 == 0 ? 0.05 : 0.15;
    for (double locodata::*member : {&locodata::ab, &locodata::cb, &locodata::af, &locodata::lap, &locodata::pw,
                                     &locodata::aq, &locodata::pn, &locodata::at, &locodata::dg, &locodata::gh,
                                     &locodata::mh, &locodata::rs, &locodata::cd})
        design.*member *= random.around(spread);
    if (k % 2 == 1 && anchor_link_squared(design) > 0)
        design.fg = std::sqrt(anchor_link_squared(design));
    else
        design.fg *= random.around(spread / 4);
    if (random.uniform() < 0.3) design.mn = design.ab * 0.1 * (2 * random.uniform() - 1);
    if (k % 5 == 4) design.slide = static_cast<std::int16_t>(-design.slide);
    return design;
}

// How far the joints of one position lie off the circles (and lines) they are placed on.
double worst_miss(const locodata& d, double w, const GearJoints& j)
{
    const double c = std::cos(w * pi / 180), s = std::sin(w * pi / 180);
    double miss = std::fabs(std::hypot(j.xg - j.xd, j.yg - j.yd) - d.dg);
    miss = std::fmax(miss, std::fabs(std::hypot(j.xg - j.xf, j.yg - j.yf) - d.fg));
    miss = std::fmax(miss, std::fabs(std::hypot(j.xh - j.xg, j.yh - j.yg) - d.gh));
    if (d.slide == -1)
        miss = std::fmax(miss, std::fabs(std::hypot(j.xh - (d.cd - d.rs * c), j.yh - (d.at - d.rs * s)) - d.rs));
    else
        miss = std::fmax(miss, std::fabs((j.xh - d.cd) * c + (j.yh - d.at) * s));
    miss = std::fmax(miss, std::fabs(std::hypot(j.xn - j.xp, j.yn - d.aq) - d.pn));
    return miss;
}

// On 500 random designs: no row with figures has a joint off its circles or a joint that jumps
// from one degree to the next by more than the gear allows; every cut-off angle found gives its
// target within the tolerance; no end releases before its cut-off; no indicator end expands to
// less than its admission volume.
TEST(Assembly, FiveHundredRandomDesignsKeepEveryFigureTrue)
{
    Random random{20270104};
    int rows_with_figures = 0, failed_rows = 0, cannot_assemble = 0, changes_assembly = 0, angles_checked = 0,
        diagrams = 0, said_past_dead_centre = 0, straight = 0;
    for (int k = 0; k < 500; ++k) {
        const locodata record = random_design(random, k);
        straight += record.slide == 1;
        SCOPED_TRACE(testing::Message() << "design " << k);
        const Design design(record);
        const double tolerance = 1e-9 * (record.ab + record.cb);
        const double limit = assembly_step_limit(record);
        for (double offset : {0.0, -25.0, -10.0, 10.0, 25.0}) {
            const double w = design.w_mid() + offset;
            const SlideAngleResult result = analyse_slide_angle(design, w);
            if (!result.ok()) {
                ++failed_rows;
                const std::string& reason = result.failure->reason;
                cannot_assemble += reason == "link fg too long" || reason == "link dg too long" ||
                                   reason == "lever gh cannot reach the slide arc";
                changes_assembly += reason.starts_with("the gear changes its assembly");
                continue;
            }
            ++rows_with_figures;
            const int step = result.forwards ? 1 : -1;
            FailuresAsValues values;
            GearJoints last;
            for (int turned = 0; turned <= 360; ++turned) {
                const GearJoints j = solve_gear(record, w, static_cast<std::int16_t>(step * turned));
                ASSERT_LE(worst_miss(record, w, j), tolerance) << "w " << w << ", turned " << turned;
                if (turned > 0) {
                    ASSERT_LE(std::hypot(j.xg - last.xg, j.yg - last.yg), limit) << "w " << w << ", turned " << turned;
                    ASSERT_LE(std::hypot(j.xh - last.xh, j.yh - last.yh), limit) << "w " << w << ", turned " << turned;
                }
                last = j;
            }
            for (const EndFigures* end : {&result.front, &result.back}) {
                if (end->steam.cut_found && end->exhaust.release) {
                    EXPECT_GE(*end->exhaust.release, end->steam.cut) << "w " << w;
                }
                said_past_dead_centre +=
                    end->steam.admits_through || end->exhaust.releases_after || end->exhaust.exhausts_through;
            }
            const IndicatorRow row = indicator_row(result, {1, 10, 1, 0.08}, 2 * record.ab, std::nullopt);
            for (const IndicatorEnd* end : {&row.front, &row.back}) {
                if (!end->diagram) continue;
                ++diagrams;
                EXPECT_GE(end->diagram->expansion_ratio, 1) << "w " << w;
            }
        }
        for (const CutoffRow& row : solve_cutoffs(design, {10, 25, 50, 75}, 30)) {
            const std::optional<double> found[] = {row.front_angle, row.back_angle, row.mean_angle};
            for (int which = 0; which < 3; ++which) {
                if (!found[which]) continue;
                ++angles_checked;
                const SlideAngleResult at = analyse_slide_angle(design, *found[which]);
                ASSERT_TRUE(at.ok()) << *found[which];
                ASSERT_TRUE(at.front.steam.cut_found || which == 1);
                ASSERT_TRUE(at.back.steam.cut_found || which == 0);
                const double cut = which == 0   ? at.front.steam.cut
                                   : which == 1 ? at.back.steam.cut
                                                : (at.front.steam.cut + at.back.steam.cut) / 2;
                EXPECT_NEAR(cut, row.target, cutoff_target_tolerance)
                    << gear_name(row.gear) << " " << which << " at " << *found[which];
            }
        }
    }
    // The set holds both slide kinds, gears that work and gears of each new failure, events past a
    // dead centre, diagrams and cut-off angles in numbers.
    EXPECT_GT(straight, 100);
    EXPECT_GT(rows_with_figures, 1000);
    EXPECT_GT(failed_rows, 100);
    EXPECT_GT(cannot_assemble, 50);
    EXPECT_GT(said_past_dead_centre, 20);
    EXPECT_GT(diagrams, 1000);
    EXPECT_GT(angles_checked, 2000);
    RecordProperty("rows_with_figures", rows_with_figures);
    RecordProperty("cannot_assemble", cannot_assemble);
    RecordProperty("changes_assembly", changes_assembly);
    RecordProperty("angles_checked", angles_checked);
    std::printf("random designs: %d rows with figures, %d failed (%d cannot be assembled, %d change their assembly), "
                "%d ends said past a dead centre, %d diagrams, %d cut-off angles\n",
                rows_with_figures, failed_rows, cannot_assemble, changes_assembly, said_past_dead_centre, diagrams,
                angles_checked);
}

}  // namespace
