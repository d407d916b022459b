// The shared values of the interactive program, all single instances in static storage, zero until
// written, and the gear solver's forms that work on them. Only the interactive screen includes
// this header: below it, the design is passed as a value (analysis/design_value.h).
//
// | name          | written by                                         | read by                     |
// |---------------|----------------------------------------------------|-----------------------------|
// | x             | main creates it; the data file choice or defaults  | every part of the screen    |
// |               | fill it; the design dialogue edits it              | that computes or draws      |
// | lead          | prompts for the required lead; design dialogue     | design calculations         |
// | w_mid         | mid_gear (degrees from the vertical)               | main loop, design dialogue  |
// | xb..yn        | calculate: joints of the last solved position      | moving picture, anchor link |
// |               | (short_calc writes yh only; n: calculate only)     | search (xg, yg, yh)         |
// | posn_c        | calculate, the main loop's sweep: crosshead x at   | main loop, diagrams, movie  |
// |               | abs(crank) degrees                                 |                             |
//
// All coordinates are in the gear frame: x along the line of stroke, growing from the cylinder
// towards the crank centre a at (cb, 0); y upwards.
#pragma once

#include <cstdint>

#include "kinematics/gear.h"
#include "locodata/locodata.h"

extern locodata* x;
extern double lead;
extern double w_mid;
extern double xb, yb, xf, yf, xd, yd, xg, yg, xh, yh, xn, yn;
extern double posn_c[361];

// Overwrites every field of *x with the default design.
void defaults();

// Valve spindle joint x for slide angle w (degrees from the vertical, + forward) at crank angle
// `crank` (whole degrees, -360..360) of the current design x. Writes the joint globals and
// posn_c[abs(crank)], raises *maxdie. A sweep must begin with crank 0, which refreshes the kept
// slide centre and spindle height. A linkage that cannot be placed at this crank angle ends the
// program with a message that names the link at fault.
double calculate(double w, std::int16_t crank, double* maxdie);

// Reduced solve for the anchor-link search: b, f, d, g and the die-block height yh of x at `crank`
// (degrees, any real value), with the die block on the vertical x = cd through the slide centre.
// Leaves xh, xn, yn, posn_c and the kept values of calculate untouched. The joints b to g end the
// program when they cannot be placed, as in calculate; the die block does not: when the lever gh
// cannot reach the vertical through the slide centre from g, yh is left as a quiet NaN, so a caller
// that uses the height must check it (die_block_placed) and a caller that does not is not stopped.
void short_calc(double crank);

// False after a short_calc whose lever could not reach the slide centre line (yh is NaN).
bool die_block_placed();

// The joints of a reduced solve of x made below the screen (the anchor-link search of the analysis
// layer), left in the shared values as short_calc leaves them.
void keep_reduced_solve(const GearJoints& joints);

// calculate and short_calc called with no current design set end at an always-on check.
