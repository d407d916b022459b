// The torque round the turn: each cylinder end's pressure from its ideal card (or from the card at
// speed) at every crank degree, the piston's net force carried along the connecting rod to the
// crank pin, and its moment about the axle; the cylinders' torques summed at their crank phases, and
// with a driving wheel the tractive effort at the rail, its mean, its weakest point and the ratio.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/indicator.h"

// The crank and rod at the angle turned k (degrees, from the front dead centre in the running
// direction) of a crank of radius ab and a rod of length cb, the crank centre on the line of stroke.
struct CrankPosition {
    double piston = 0;  // crosshead x from mid-stroke, towards the crank: -ab at k = 0, +ab at 180
    double rod_angle = 0;  // phi in degrees, sin phi = ab sin k / cb: the rod's slope to the line of stroke
    // The torque about the axle in the running direction of a unit force on the piston towards the
    // crank: the force along the rod, 1 / cos phi, times the axle's distance from the rod's line,
    // ab sin(k + phi). It equals d piston / d k per radian. Design units.
    double arm = 0;
};
// ab > 0, cb > ab (the solver's own condition for a crosshead on the line of stroke).
CrankPosition crank_position(double ab, double cb, double k);

// Pressures in both ends of one cylinder round the turn, `per_degree` samples a degree from the
// front dead centre (sample i at i / per_degree degrees turned): the front end works from 0 to
// 180, the back end from 180 to 360.
struct EndPressures {
    int per_degree = 1;
    std::vector<double> front, back;  // 360 x per_degree each
};
// From each end's ideal card (its cut-off, release and compression) at the piston's share of the
// stroke; `row` must have both diagrams.
EndPressures ideal_end_pressures(const IndicatorRow& row, const SteamConditions& steam, double ab, double cb,
                                 int per_degree = 10);

// How the cylinders stand: `count` cylinders, each crank `phase` degrees behind the one before in
// the running direction (2 at 90, 3 at 120 by default).
struct CylinderLayout {
    int count = 2;
    double phase = 90;
};
inline double default_phase(int cylinders) { return cylinders == 3 ? 120 : 90; }

// The turn of the engine at the whole degrees 0 to 359 of the first cylinder's crank. Torques are
// in the pressure unit times the design unit cubed; tractive effort in the pressure unit times the
// design unit squared.
struct TorqueTurn {
    CylinderLayout layout;
    std::array<double, 360> rod_angle{};  // degrees, of the first cylinder
    std::array<double, 360> single{};  // one cylinder's torque at its own crank angle
    std::vector<std::array<double, 360>> cylinder;  // each cylinder's torque at the first's angle
    std::array<double, 360> engine{};  // their sum
    // The engine's mean torque over the turn, from every sample of the pressures (the whole
    // degrees alone would miss the drop at release by up to half a degree).
    double mean = 0;
    double min = 0, max = 0;
    int min_crank = 0, max_crank = 0;  // where they fall (the first of equals)
    double work = 0;  // the cylinders' indicated work per revolution from the cards: sum of the ends' work
    // With a wheel: torque / (wheel / 2).
    std::optional<double> mean_tractive_effort, min_tractive_effort, max_tractive_effort;
    std::optional<double> ratio;  // min / mean tractive effort (or torque)
};
// `work_per_cylinder`: the indicated work of both ends of one cylinder per revolution, the figure
// the torque's mean is checked against. The bore sets the piston area.
TorqueTurn torque_turn(const EndPressures& pressures, double bore, double ab, double cb, const CylinderLayout& layout,
                       double work_per_cylinder, std::optional<double> wheel);

// Whether every figure of the turn is a number: dimensions far outside any engine (a bore of 1e200)
// overflow the sums, and such a notch has no turn.
bool finite_turn(const TorqueTurn& turn);
inline constexpr const char* overflow_note = "the torque overflows for these dimensions";

// One notch of the torque table: the indicator's notch and, when both ends have a card and the gear
// goes round, the turn.
struct TorqueNotch {
    IndicatorNotch notch;
    std::optional<TorqueTurn> turn;
    std::optional<double> mean_mep;  // of the card the turn is drawn from
    std::optional<double> rpm;  // the card at speed's, none for the ideal card
    std::string note;  // why there is no turn, when the notch itself has no note
};
std::vector<TorqueNotch> torque_of_notches(const std::vector<IndicatorNotch>& notches, const SteamConditions& steam,
                                           double ab, double cb, const CylinderLayout& layout,
                                           std::optional<double> wheel);
