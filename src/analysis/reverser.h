// The reverser: what the driver moves to set the slide angle. The weigh-shaft arm turns with the
// slide, one degree a degree; a reach rod joins its end to the reversing lever's pin (a four-bar:
// weigh shaft, arm, reach rod, lever about its pivot) or to a screw's nut (a slider: the nut runs
// on a straight line). For each target cut-off in each gear, at the cut-off solve's mean angle, the
// lever's angle and its notch's place along the quadrant, or the screw's turns, from mid gear.
//
// Positions in the gear sketch's frame from the weigh shaft: x along the line of stroke towards the
// crank, y up; angles in degrees anticlockwise from +x. A slide angle w (+ forward) turns the slide
// anticlockwise by w from the vertical, so the arm stands at its mid-gear angle + (w - w_mid).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/design_value.h"

enum class ReverserKind { lever, screw };

struct ReverserGeometry {
    ReverserKind kind = ReverserKind::lever;
    double arm = 0, arm_mid_angle = 0;  // the weigh-shaft arm: its length, its angle at mid gear
    double reach_rod = 0;
    // A lever: its pivot, its lengths to the reach rod's pin and to the handle (the quadrant's
    // radius), the handle on the line from the pivot through the pin.
    double pivot_x = 0, pivot_y = 0, pin = 0, handle = 0;
    // A screw: a point of the nut's line of travel, the line's angle and the pitch.
    double screw_x = 0, screw_y = 0, screw_angle = 0, pitch = 0;
};

// Where the reverser stands at one slide angle.
struct ReverserPosition {
    bool reached = false;
    std::string why;  // when not reached: which part cannot meet which
    double arm_x = 0, arm_y = 0;  // the arm's end (the reach rod's pin on the arm)
    double pin_x = 0, pin_y = 0;  // the reach rod's other pin: on the lever, or the nut
    double lever_angle = 0;  // a lever: the line pivot to handle, degrees anticlockwise from +x
    double nut = 0;  // a screw: the nut along its line from the given point, + along the angle
};

// The reverser cannot be assembled at mid gear (or its geometry cannot be one).
class ReverserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reverser {
public:
    // Assembled at mid gear `w_mid`; throws ReverserError where it cannot be. The lever's branch is
    // the one with the handle higher at mid gear, the screw's the nut nearer its line's point; both
    // are kept at every other slide angle.
    Reverser(const ReverserGeometry& geometry, double w_mid);
    const ReverserGeometry& geometry() const { return geometry_; }
    ReverserPosition at(double w) const;
    const ReverserPosition& mid() const { return mid_; }
    double w_mid() const { return w_mid_; }

private:
    ReverserGeometry geometry_;
    double w_mid_ = 0;
    double branch_ = 1;  // which of the two meetings: +1 or -1
    ReverserPosition mid_;
};

struct NotchRow {
    double target = 0;  // per cent
    Gear gear = Gear::forward;
    std::optional<double> slide_angle;
    // From mid gear: a lever's angle (degrees, + anticlockwise) and its notch along the quadrant
    // (the arc's length at the handle's radius, same sign); a screw's turns and the nut's travel.
    std::optional<double> lever_angle, notch, turns, travel;
    std::string note;
    bool gear_failed = false;
    bool unreachable = false;  // the reverser cannot be set to this slide angle
};

// The notches of `targets` in both gears of `design`, at the cut-off solve's mean angles within
// 30 degrees of mid gear.
std::vector<NotchRow> reverser_notches(const Design& design, const Reverser& reverser,
                                       const std::vector<double>& targets);
