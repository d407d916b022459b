// The slide angle for a cut-off: for each target in per cent, in forward and in backward gear, the
// slide angle at which the front end, the back end and the mean of the two cut off at the target.
// Steps of 0.25 degree outward from mid gear find the first angle that reaches the target, then
// bisection between it and the step before narrows it to 1e-6 degree; the samples of one slide
// angle serve all three searches. An angle is given only where its cut-off is the target's.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/design_value.h"
#include "analysis/quantities.h"

enum class Gear { forward, backward };
const char* gear_name(Gear gear);  // "forward", "backward"

struct CutoffRow {
    double target = 0;  // per cent of the stroke
    Gear gear = Gear::forward;
    std::optional<double> front_angle, back_angle, mean_angle;  // degrees from the vertical
    // At the mean angle: both ends' cut-offs (per cent) and leads (design units), and the cut-off
    // imbalance, front less back (per cent of the stroke).
    std::optional<double> front_cutoff, back_cutoff, front_lead, back_lead, imbalance;
    std::string note;  // empty when all three angles were found
    bool gear_failed = false;  // an angle is missing because the gear fails on the way to it
    bool mean_sweep_fails = false;  // the gear fails somewhere in the sweep at the mean angle
};

inline constexpr double cutoff_step = 0.25;  // degrees
inline constexpr double cutoff_tolerance = 1e-6;  // degrees
// How near its target (per cent of the stroke) the cut-off at an angle the solve gives must be:
// far more than the final bracket of 1e-6 degree moves a cut-off that passes through the target
// (some 1e-5 % at the steepest of working gears), half the last decimal the tables print a cut-off
// to. An angle whose cut-off misses by more lies on a jump past the target, not on a crossing.
inline constexpr double cutoff_target_tolerance = 0.05;  // per cent of the stroke
inline const std::vector<double> default_cutoff_targets = {10, 15, 20, 25, 30, 40, 50, 60, 70, 75};

// Which angles a row is given: all three, or only the mean angle (and the figures at it), which is
// all the tuner needs and costs a third of the bisections.
enum class CutoffSearch { all, mean_only };

// Where each search of each row found its bracket: the outward step (counted from the first of its
// gear) that first reached the target, by row and then front, back and mean; none where the search
// gave no angle.
struct CutoffBrackets {
    std::vector<std::array<std::optional<std::size_t>, 3>> outer_steps;
};

// Of `design`: one row per target and gear, forward gear first, searching from its w_mid out to
// w_mid +- limit degrees. Inside a bisection bracket only the crank positions the search reads are
// solved; the outward steps and the angles found have their whole sweeps solved.
// With `brackets` holding an earlier solve's of the same targets and gears (the tuner's last trial,
// a nearby design), each search whose bracket there ended at step k starts its steps at step
// k - 1 instead of at mid gear: outward while they fall short of the target, or up to two steps
// inward while they reach it, to the pair that brackets the crossing, which is then taken to be the
// first from mid gear as before. It walks from mid gear as without `brackets` when no such pair
// lies there or the bisection ends anywhere but at an angle. `brackets` is given this solve's on
// return.
std::vector<CutoffRow> solve_cutoffs(const Design& design, const std::vector<double>& targets, double limit,
                                     const std::vector<Gear>& gears = {Gear::forward, Gear::backward},
                                     CutoffSearch searches = CutoffSearch::all, CutoffBrackets* brackets = nullptr);

// The slide angle for 75 % cut-off measured instead of estimated: of `design`, the angles of 75 %
// mean cut-off in forward and then in backward gear, searched 30 degrees either side of mid gear,
// which are the mean angles of `cutoff 75`.
inline constexpr double measured_cutoff_target = 75;  // per cent
inline constexpr double measured_cutoff_limit = 30;  // degrees either side of mid gear
std::vector<CutoffRow> measured_cutoff_angles(const Design& design);

// Their checks beside the dialogue's three: each angle at most the recommended 20 degrees from the
// vertical (exactly 20 passes); an angle that is not reached fails, with a value that is NaN.
std::vector<AngleCheck> measured_cutoff_checks(const std::vector<CutoffRow>& angles);

// The check that the gear assembles through a whole turn of the crank at mid gear (slide angle 0
// without one) and at each full gear of `angles` that was found: its value the least share of a
// turn, in the crank degrees turned to the position that fails over 360, of any of them (0 when
// the gear fails in the dead-centre pair, 1 when every position is placed), its limit 1.
inline constexpr const char* assembly_check_name = "assembles through a turn";
AngleCheck assembly_check(const Design& design, const std::vector<CutoffRow>& angles);
