// The gear position solver: places every joint of the linkage of the current design for a crank
// angle and a slide angle, and returns the valve position.
//
// Gear frame: x along the line of stroke, growing from the cylinder towards the crank centre a at
// (cb, 0); y upwards. The crank pin is b = a + ab (-cos, -sin) of the crank angle, so at crank 0
// the crosshead is at -ab, the dead centre nearest the cylinder. The slide centre j is at (cd, at),
// the valve spindle joint p runs along y = aq.
#pragma once

#include <cstdint>

#include "locodata/locodata.h"

// Every joint of the linkage at one position, in the gear frame, and the die displacement.
struct GearJoints {
    double xb = 0, yb = 0;   // crank pin
    double xf = 0, yf = 0;   // anchor point
    double xc = 0;           // crosshead, on the line of stroke (the piston-position table's entry)
    double xd = 0, yd = 0;   // point of the connecting rod
    double xg = 0, yg = 0;   // anchor link meets the link from d
    double xh = 0, yh = 0;   // die block
    double xm = 0, ym = 0;   // lever end
    double xn = 0, yn = 0;   // valve-rod joint
    double xp = 0, yp = 0;   // valve spindle joint, on the spindle line y = aq
    double die = 0;          // distance of the die block from the slide centre
};

// The solver on a design passed in: every joint of `design` for slide angle w (degrees from the
// vertical, + forward) at crank angle `crank` (whole degrees, -360..360). Reads and writes no shared
// value of the program. A linkage that cannot be placed fails as calculate does (a GearFailure
// while failures are values).
GearJoints solve_gear(const locodata& design, double w, std::int16_t crank);

// The reduced solve on a design passed in: b, f, c, d, g, and the die block h on the vertical x = cd
// through the slide centre (yh a quiet NaN when the lever gh cannot reach it); the rest left 0.
GearJoints solve_reduced(const locodata& design, double crank);

// calculate and short_calc are the interactive program's forms: they solve its current design x
// and write the joints to the program's shared values. Called with no current design, they end
// the program with an always-on check.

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
