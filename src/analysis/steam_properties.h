// The density of the steam in the steam chest: saturated, or with a stated superheat, from the
// industrial formulation of water and steam (its saturation line and its region of the vapour),
// in SI units: pascals, kelvins, kilograms per cubic metre.
#pragma once

// The saturation temperature at absolute pressure p (Pa), for 611.213 Pa <= p <= 22.064 MPa.
double saturation_temperature(double p);

// The specific gas constant of water in the formulation, J/(kg K).
inline constexpr double water_gas_constant = 461.526;

// The density of the vapour at p (Pa) and T (K), from the vapour region's equation; valid from the
// saturation line up to 1073.15 K at the pressures of a locomotive (below 10 MPa).
double vapour_density(double p, double t);

// The density of dry saturated steam at p, or of steam `superheat` kelvins above the saturation
// temperature.
double steam_density(double p, double superheat = 0);

// The isentropic exponent the flow through a port takes for the steam: 1.3 for superheated
// steam and 1.135 for dry saturated steam, the usual figures of nozzle flow (critical pressure
// ratios 0.546 and 0.577).
inline double nozzle_exponent(double superheat) { return superheat > 0 ? 1.3 : 1.135; }
