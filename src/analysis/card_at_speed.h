// The indicator card at speed: the pressure in each cylinder end round the turn from the steam
// that flows through the valve's actual port opening at each small step of crank angle, quasi-
// steady flow through an orifice from the steam chest in and out through the exhaust, so that a
// small opening at an early cut-off throttles the steam (wire-drawing) as the speed rises. Its mean
// effective pressure, the indicated power and the steam used per stroke and per hour.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/indicator.h"
#include "analysis/torque.h"

// What the card at speed needs beside the ideal card's conditions.
struct SpeedConditions {
    double rpm = 0;  // crank revolutions per minute, above 0
    double metres_per_unit = 0;  // the design's unit of length in metres (0.0254 for inches)
    double pascals_per_unit = 0;  // the pressures' unit in pascals (6894.757 for psi)
    double port_length = 0;  // the port's length across the valve face, design units, above 0
    double discharge = 0.61;  // the port's discharge coefficient, 0 to 1
    double exponent = 1;  // n of p v^n constant for the steam in the cylinder, 1: the ideal hyperbola
    double superheat = 0;  // kelvins above the saturation temperature at the chest pressure
    int steps_per_degree = 10;  // crank steps of the flow: 0.1 degree
};
// The default discharge coefficient: a sharp-edged orifice's, the figure of the flow-measurement
// standard's orifice plates (ISO 5167-2, C about 0.6) and of the textbooks since Weisbach.
inline constexpr double default_discharge = 0.61;

// Steam through an orifice, quasi-steady and isentropic with exponent kappa, from p_up (Pa) at
// density rho_up (kg/m^3) to p_down: m = C A sqrt(2 kappa / (kappa - 1) p_up rho_up (r^(2/kappa) -
// r^((kappa + 1)/kappa))), r = p_down / p_up held at the critical ratio (2 / (kappa + 1))^(kappa /
// (kappa - 1)) below it (the flow is choked). Kilograms per second for an area in m^2; 0 when
// p_down >= p_up.
double orifice_flow(double discharge, double area, double p_up, double rho_up, double p_down, double kappa);

// The steam on both sides of the ports, in SI units.
struct FlowSides {
    double chest_pressure = 0, chest_density = 0;  // P1 and the steam's density there
    double exhaust_pressure = 0, exhaust_density = 0;  // P0 and the density of steam expanded to it
    double exponent = 1;  // the cylinder's p v^n constant
    double kappa = 1.135;  // the flow's isentropic exponent
    double discharge = default_discharge;
    // The density of the cylinder's steam at pressure p: the chest's steam on p v^n constant.
    double density_at(double p) const;
};

// One end over one crank step: from mass `mass` (kg) to the end of a step of `seconds` with the
// volume `volume` (m^3) at its end and the port areas (m^2) to steam and to exhaust over the step.
// The step is implicit in the pressure (the flow at the step's end pressure), so that a wide port
// at a low speed fills the end to the chest pressure without overshooting it.
struct EndStep {
    double pressure = 0;  // Pa at the step's end
    double mass = 0;  // kg in the end then
    double admitted = 0;  // kg in through the steam port over the step (less any that went back)
};
EndStep flow_step(const FlowSides& sides, double mass, double volume, double steam_area, double exhaust_area,
                  double seconds);

// One end's card at speed.
struct EndCardAtSpeed {
    std::vector<PvPoint> outline;  // at every whole degree turned from the front dead centre, 0 to 360
    double mep = 0;  // pressure unit
    double work = 0;  // per revolution, pressure unit x design unit^3
    double steam = 0;  // kg admitted per revolution
};
struct CardAtSpeed {
    double rpm = 0;
    EndCardAtSpeed front, back;
    EndPressures pressures;  // at every step, pressure unit, for the torque round the turn
    double mean_mep = 0;  // of the two ends
    double power = 0;  // W, indicated, of `cylinders` cylinders
    double steam_per_stroke = 0;  // kg, the mean of the ends
    double steam_per_hour = 0;  // kg, of `cylinders` cylinders
    double chest_density = 0;  // kg/m^3
    int turns = 0;  // revolutions run to a steady card
};

// The card at speed of the revolution in `result` of `design` (the lap, port width, crank and rod)
// with the exhaust lap, when the gear went round and both ends' ports open; none, with `note` saying
// why, otherwise. The valve's displacement between two whole degrees is taken on the straight line
// between them.
std::optional<CardAtSpeed> card_at_speed(const Design& design, const SlideAngleResult& result,
                                         const SteamConditions& steam, const SpeedConditions& speed, double exhaust_lap,
                                         int cylinders, std::string& note);

// The cards of each notch at each speed of `rpms`, with `speed`'s other conditions: a card per
// speed, or none with the note why (the notch has no angle, the gear fails, a port never opens).
struct NotchAtSpeeds {
    std::vector<CardAtSpeed> cards;  // one per speed, in the order of rpms; empty when none
    std::string note;
};
std::vector<NotchAtSpeeds> notches_at_speeds(const Design& design, const std::vector<IndicatorNotch>& notches,
                                             const SteamConditions& steam, const SpeedConditions& speed,
                                             const std::vector<double>& rpms, double exhaust_lap, int cylinders);

// The torque round the turn of each notch from its card at the first speed of `at_speeds`.
std::vector<TorqueNotch> torque_at_speed(const std::vector<IndicatorNotch>& notches,
                                         const std::vector<NotchAtSpeeds>& at_speeds, double bore, double ab, double cb,
                                         const CylinderLayout& layout, std::optional<double> wheel);
