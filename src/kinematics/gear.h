// The gear position solver: places every joint of the linkage of a design for a crank angle and a
// slide angle, and returns the joints with the valve position.
//
// Gear frame: x along the line of stroke, growing from the cylinder towards the crank centre a at
// (cb, 0); y upwards. The crank pin is b = a + ab (-cos, -sin) of the crank angle, so at crank 0
// the crosshead is at -ab, the dead centre nearest the cylinder. The slide centre j is at (cd, at),
// the valve spindle joint p runs along y = aq. A curved slide (slide -1) is the arc of radius rs
// through j; any other slide is the straight line through j, and rs is not read.
#pragma once

#include <array>
#include <cstddef>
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
// be placed at this crank angle (two links whose circles do not meet, or one inside the other by
// more than rounding), or whose joint g or h has jumped from where it stands one degree nearer
// crank 0 (the gear changing its assembly), ends the program with a message that names the link or
// joint at fault (a GearFailure while failures are values).
GearJoints solve_gear(const locodata& design, double w, std::int16_t crank);
GearJoints solve_gear(const locodata& design, const SlideFrame& frame, double w, std::int16_t crank);

// The farthest a joint placed by two links (g, h) may move from one whole crank degree to the next
// while the gear keeps its assembly, in design units: beyond it the solver fails the position.
double assembly_step_limit(const locodata& design);

// The kept crank side of one design (defined with the solver).
struct CrankSideTable;

// A sweep: crank 0 to 360 or to -360 by whole degrees, 361 positions.
inline constexpr std::size_t sweep_positions = 361;

// The joints a sweep keeps, by the degrees turned through: the crosshead, the die block, the valve
// spindle joint's x and the die displacement.
struct SweepTables {
    std::array<double, sweep_positions> xc, xh, yh, xp, die;
};

// The solver for many crank angles at one slide angle of one design: the design's kept crank side
// is looked up, its dimensions read and the slide's direction worked out once, not at every crank
// angle. Each position gives the joints and the failures solve_gear gives there, in the same
// order. The design must not change while the sweep is in use.
class GearSweep {
public:
    GearSweep(const locodata& design, const SlideFrame& frame, double w);
    GearSweep(const locodata& design, double w);
    // Every joint at crank angle `crank` (whole degrees, -360..360), filled in place: the reference
    // holds them until the next solve.
    const GearJoints& solve(std::int16_t crank);
    // Every position of a revolution from crank 0, forwards (step 1) or backwards (step -1), into
    // `tables`; a failure stops it at the position being solved, crank(), with the entries before
    // it filled.
    void sweep(int step, SweepTables& tables);
    // The crank angle of the last position begun.
    std::int16_t crank() const { return crank_; }

private:
    // solve_gear places its one position without a sweep's state.
    friend GearJoints solve_gear(const locodata& design, const SlideFrame& frame, double w, std::int16_t crank);

    // What a position's slide side reads: the design's dimensions, the slide frame and the slide.
    struct SlideSide {
        double gh, mh, mn, pn, rs;
        double xj, yj, yp;
        double up_x, up_y;   // along a straight slide, up it
        double x13, y13;     // the centre of a curved slide
        bool curved;
    };
    [[gnu::always_inline]] static inline SlideSide slide_side_of(const locodata& design, const SlideFrame& frame, double w);
    void look_up_sides();
    // One position's joints (inline in the sweep's loop, where the compiler keeps them in registers).
    [[gnu::always_inline]] static inline void place(const SlideSide& slide, CrankSideTable& sides,
                                                    const locodata& design, std::int16_t crank, GearJoints& joints);
    // The die block h from g where the lever surely meets the slide, no check able to fail; false,
    // and h not placed, where the full form with its checks is needed.
    [[gnu::always_inline]] static inline bool place_die_surely(const SlideSide& slide, double xg, double yg,
                                                               GearJoints& joints);
    // The die block h from g by the full form: the checks, their failures, the nested-circle rule
    // within the rounding of touching, and the check that h keeps its branch from the degree before.
    static void place_die_checked(const SlideSide& slide, CrankSideTable& sides, const locodata& design,
                                  std::int16_t crank, double xg, double yg, GearJoints& joints);
    // The lever end m, the valve-rod joint n, the valve spindle joint p with the valve rod's check,
    // and the die displacement, from g and h.
    [[gnu::always_inline]] static inline void place_valve_side(const SlideSide& slide, double xg, double yg,
                                                               GearJoints& joints);

    const locodata* design_;
    CrankSideTable* sides_;
    std::uint64_t sides_generation_;   // the kept crank sides' generation when sides_ was looked up
    SlideSide slide_;
    std::int16_t crank_ = 0;
    GearJoints joints_;
};

// The reduced solve on a design passed in: b, f, c, d, g, and the die block h on the vertical x = cd
// through the slide centre (yh a quiet NaN when the lever gh cannot reach it); the rest left 0.
GearJoints solve_reduced(const locodata& design, double crank);

