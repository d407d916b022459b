// The gear position solver: places every joint of the linkage of the current design for a crank
// angle and a slide angle, and returns the valve position.
#pragma once

#include <cstdint>

// Valve spindle joint x for slide angle w (degrees from the vertical, + forward) at crank angle
// `crank` (whole degrees, -360..360). Writes the joint globals and posn_c[abs(crank)], raises
// *maxdie. A sweep must begin with crank 0, which refreshes the kept slide centre and spindle height.
double calculate(double w, std::int16_t crank, double* maxdie);

// Reduced solve for the anchor-link search: b, f, d, g and the die-block height yh at `crank`.
void short_calc(double crank);
