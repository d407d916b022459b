// The anchor-link solution on a design passed in: the radius af of the anchor point at which the
// die block, in an upright slide, rises and falls equally about the slide centre at the two
// mid-stroke crank positions; with it the anchor link fg, the lever gh, the slide-centre height at
// (when it is 0) and the lever extension mh that gives the lead wanted. The design dialogue's
// scotrus and the live view's `0` both solve here.
#pragma once

#include "kinematics/gear.h"
#include "locodata/locodata.h"

// One trial of the search for `af`: writes af, fg and gh of the trial into `design` and gives the
// residual (the die-block heights at the two mid-stroke crank angles less twice the slide-centre
// height) with the joints of the trial's last reduced solve.
struct AnchorTrial {
    double residual = 0;
    GearJoints last;
};
AnchorTrial anchor_trial(locodata& design, double lead_wanted, double af);

// The whole solution into `design`: af, fg, gh, mh, and at when it is 0; the joints of the last
// reduced solve of the search come back. A design the search cannot solve fails with the
// dialogue's words through fail_text: the program ends, or a GearFailure while failures are values.
GearJoints anchor_link_solution(locodata& design, double lead_wanted);
