// Which dimension moves which valve event: at a fixed slide angle, the change of each end's lead,
// port opening and cut-off, and of the cut-off imbalance, per unit change of one dimension, by
// central differences; one-sided where one step makes the gear fail, none where both do.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"
#include "locodata/locodata.h"

// The figures differenced, in this order; leads and ports in design units, cut-offs and the
// imbalance (front less back) in per cent of the stroke.
enum class EventFigure { front_lead, front_port, front_cutoff, back_lead, back_port, back_cutoff, imbalance };
inline constexpr std::size_t event_figure_count = 7;
const char* figure_name(EventFigure figure);   // "front_lead", ..., "imbalance"

// The step of dimension value v: 1e-4 x max(|v|, 1).
double sensitivity_step(double value);

struct SensitivityRow {
    double slide_angle = 0;
    std::string dimension;
    double value = 0, step = 0;
    // Change of each figure per unit change of the dimension; none where it cannot be had.
    std::array<std::optional<double>, event_figure_count> change{};
    bool one_sided = false;   // at least one figure from a one-sided difference
    bool fails = false;       // the gear fails at the design itself or at both steps
    std::string note;         // why a difference is one-sided or missing; empty when all central

    std::optional<double> of(EventFigure figure) const { return change[static_cast<std::size_t>(figure)]; }
};

// One row per slide angle and solver dimension: the angles in the order given, within each the
// rows ranked by the size of their change of the imbalance, largest first, rows without one last.
std::vector<SensitivityRow> sensitivity(const Design& design, const std::vector<double>& angles);

// The same rows with each change per 1 % of the dimension's value in place of per unit: the change
// per unit times |value| / 100, ranked again within each slide angle. A dimension of value 0 has no
// per cent: its changes are none and its note says so.
std::vector<SensitivityRow> per_percent(std::vector<SensitivityRow> rows);
inline constexpr const char* no_per_cent = "a value of 0 has no per cent";

// A slide angle found for a cut-off: the mean-cut-off slide angle of `target` in `gear`, as the
// cut-off solve finds it within 30 degrees of mid gear searching the mean angle only; none, with
// that search's note, when it is not found.
struct CutoffAngle {
    double target = 0;
    Gear gear = Gear::forward;
    std::optional<double> slide_angle;
    std::string note;
};
inline constexpr double assistant_search_limit = 30;   // degrees either side of mid gear
std::vector<CutoffAngle> cutoff_angles(const Design& design, const std::vector<double>& targets);
