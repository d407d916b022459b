// Design calculations and the design dialogue: derived dimensions, the anchor-link solution, the
// table of dimensions and the dialogue that edits, checks and saves a design.
#pragma once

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

// Why a derived dimension of the current design cannot be computed. Each value names the one
// requirement that is not met; `none` means the dimension can be computed.
enum class MidGearFault {
    none,
    lever_zero,              // gh is 0
    lever_shorter_than_af,   // gh shorter than af: the lever cannot span af at dead centre
    af_beyond_dg,            // ab - af longer than dg: g cannot hang below the line of stroke
    lever_and_extension_zero,   // gh + mh is 0
    valve_rod_cannot_reach,  // pn cannot reach the valve spindle line from m at dead centre
    out_of_range,            // the angle overflows
};
enum class SlideRadiusFault {
    none,
    rod_zero,           // cb is 0
    no_vertical_throw,  // ab * cd / cb is not above 0
    valve_rod_short,    // pn not longer than ab * cd / cb
    out_of_range,       // the lever gives no finite radius
};

// The requirement, in one line of the dialogue area, for a fault other than `none`.
const char* fault_text(MidGearFault fault);
const char* fault_text(SlideRadiusFault fault);

// The closed forms on the current design, computing without storing: the fault, and when it is
// `none`, the value in *result (mid-gear slide angle in degrees, slide radius).
MidGearFault mid_gear_angle(double* result);
SlideRadiusFault slide_radius_value(double* result);
// False after mid_gear() has met a design whose mid-gear angle cannot be computed: w_mid then keeps
// its earlier value, and the table says the angle is not available.
bool mid_gear_known();

// Lap giving maximum port opening `opening`, lead `lead_wanted` at dead centre and cut-off at the
// fraction `cut_off` of the stroke (0 < cut_off <= 1, 0 <= lead_wanted <= opening, opening > 0).
double lap_for(double opening, double lead_wanted, double cut_off);

// The slide angle, in degrees, that gives 75 % cut-off with the current design and `lead`.
double cutoff_slide_angle();
// True when the 75 % cut-off slide angle is above the recommended 20 degrees (exactly 20 passes).
bool slide_angle_too_large(double slide_angle);
// True when the swing of dg passes 45 degrees: (ab - af) / dg above 0.7071 (exactly 0.7071 passes).
bool dg_swing_too_large();
// True when the swing of the vibrating lever passes 25 degrees: af / gh above sin 25 degrees.
bool lever_swing_too_large();
