// The gear position solver: places every joint of the linkage of the current design for a crank
// angle and a slide angle, and returns the valve position.
//
// Gear frame: x along the line of stroke, growing from the cylinder towards the crank centre a at
// (cb, 0); y upwards. The crank pin is b = a + ab (-cos, -sin) of the crank angle, so at crank 0
// the crosshead is at -ab, the dead centre nearest the cylinder. The slide centre j is at (cd, at),
// the valve spindle joint p runs along y = aq. A curved slide (slide -1) is the arc of radius rs
// through j; any other slide is the straight line through j, and rs is not read.
#pragma once

#include <cstdint>

// Valve spindle joint x for slide angle w (degrees from the vertical, + forward) at crank angle
// `crank` (whole degrees, -360..360). Writes the joint globals and posn_c[abs(crank)], raises
// *maxdie. A sweep must begin with crank 0, which refreshes the kept slide centre and spindle height.
// A linkage that cannot be placed at this crank angle ends the program with a message that names
// the link at fault.
double calculate(double w, std::int16_t crank, double* maxdie);

// Reduced solve for the anchor-link search: b, f, d, g and the die-block height yh at `crank`
// (degrees, any real value), with the die block on the vertical x = cd through the slide centre.
// Leaves xh, xn, yn, posn_c and the kept values of calculate untouched. The joints b to g end the
// program when they cannot be placed, as in calculate; the die block does not: when the lever gh
// cannot reach the vertical through the slide centre from g, yh is left as a quiet NaN, so a caller
// that uses the height must check it (die_block_placed) and a caller that does not is not stopped.
void short_calc(double crank);

// False after a short_calc whose lever could not reach the slide centre line (yh is NaN).
bool die_block_placed();
