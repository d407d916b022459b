// The gear position solver: places every joint of the linkage of a design for a crank angle and a
// slide angle, and returns the joints with the valve position.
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

// The slide centre j and the height of the valve spindle line a sweep works to.
struct SlideFrame {
    double xj = 0, yj = 0, yp = 0;
};
// The design's own: j at (cd, at), the spindle line at aq.
SlideFrame slide_frame_of(const locodata& design);

// The solver on a design passed in: every joint of `design` for slide angle w (degrees from the
// vertical, + forward) at crank angle `crank` (whole degrees, -360..360), about the design's slide
// frame or about `frame`. Reads and writes no shared value of the program. A linkage that cannot
// be placed at this crank angle ends the program with a message that names the link at fault (a
// GearFailure while failures are values).
GearJoints solve_gear(const locodata& design, double w, std::int16_t crank);
GearJoints solve_gear(const locodata& design, const SlideFrame& frame, double w, std::int16_t crank);

// The reduced solve on a design passed in: b, f, c, d, g, and the die block h on the vertical x = cd
// through the slide centre (yh a quiet NaN when the lever gh cannot reach it); the rest left 0.
GearJoints solve_reduced(const locodata& design, double crank);

