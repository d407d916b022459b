// The slide angle for a cut-off: for each target in per cent, in forward and in backward gear, the
// slide angle at which the front end, the back end and the mean of the two cut off at the target.
// Steps of 0.25 degree outward from mid gear find the first angle that reaches the target, then
// bisection between it and the step before narrows it to 1e-6 degree; one revolution per slide
// angle serves all three searches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/design_value.h"

enum class Gear { forward, backward };
const char* gear_name(Gear gear);   // "forward", "backward"

struct CutoffRow {
    double target = 0;   // per cent of the stroke
    Gear gear = Gear::forward;
    std::optional<double> front_angle, back_angle, mean_angle;   // degrees from the vertical
    // At the mean angle: both ends' cut-offs (per cent) and leads (design units), and the cut-off
    // imbalance, front less back (per cent of the stroke).
    std::optional<double> front_cutoff, back_cutoff, front_lead, back_lead, imbalance;
    std::string note;   // empty when all three angles were found
    bool gear_failed = false;   // an angle is missing because the gear fails on the way to it
};

inline constexpr double cutoff_step = 0.25;          // degrees
inline constexpr double cutoff_tolerance = 1e-6;     // degrees
inline const std::vector<double> default_cutoff_targets = {10, 15, 20, 25, 30, 40, 50, 60, 70, 75};

// Which angles a row is given: all three, or only the mean angle (and the figures at it), which is
// all the tuner needs and costs a third of the bisections.
enum class CutoffSearch { all, mean_only };

// Of `design`: one row per target and gear, forward gear first, searching from its w_mid out to
// w_mid +- limit degrees.
std::vector<CutoffRow> solve_cutoffs(const Design& design, const std::vector<double>& targets, double limit,
                                     const std::vector<Gear>& gears = {Gear::forward, Gear::backward},
                                     CutoffSearch searches = CutoffSearch::all);
