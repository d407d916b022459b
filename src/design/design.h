// Design calculations and the design dialogue: derived dimensions, the anchor-link solution, the
// table of dimensions and the dialogue that edits, checks and saves a design.
#pragma once

#include <string>
#include <vector>

#include "analysis/quantities.h"

void mid_gear();
void lap();
void slide_radius();
void scotrus();
void table();
void data();

// Residual of the anchor-link search for a trial radius `af` of the anchor point: the die-block
// heights at the two mid-stroke crank angles less twice the slide-centre height. Writes af, fg and
// gh of the current design and the joints of the reduced solve.
double sub1(double af);

// False after mid_gear() has met a design whose mid-gear angle cannot be computed: w_mid then keeps
// its earlier value, and the table says the angle is not available.
bool mid_gear_known();
