// From what the erector measured to what to change: the leads (and port openings) measured at full
// forward and full backward gear are fitted, by the tuner's least-squares step, with the valve's
// as-built offset along its spindle alone, and with the offset beside the as-built deviation of one
// of the dimensions that move the lead difference between the gears (each a candidate on its own:
// from leads alone they cannot be told apart). The offset is what the erector changes; a deviation
// is where the remaining difference between the gears would come from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/design_value.h"

// What may be measured, one name each; a lead or a port opening at one end in one full gear.
enum class MeasuredFigure {
    front_lead_forward,
    back_lead_forward,
    front_lead_backward,
    back_lead_backward,
    front_port_forward,
    back_port_forward,
    front_port_backward,
    back_port_backward,
};
inline constexpr const char* measured_names[] = {
    "front_lead_forward", "back_lead_forward", "front_lead_backward", "back_lead_backward",
    "front_port_forward", "back_port_forward", "front_port_backward", "back_port_backward",
};
// The figure of that name, or none.
std::optional<MeasuredFigure> measured_figure(const std::string& name);

struct Measurement {
    MeasuredFigure figure;
    double value = 0;  // design units
};

// One explanation of the measurements: the valve offset (design units, + towards the crank) and,
// for a candidate dimension, its deviation from the design (as built less design).
struct FitCause {
    std::string dimension;  // empty: the valve offset alone
    double valve_offset = 0;
    double deviation = 0;
    double rms = 0;  // root mean square of the measurements less the fit's figures
    bool within = false;  // rms at most the accuracy
    bool failed = false;  // the gear fails on the way: no fit
    std::string note;
    std::vector<double> predicted;  // the fit's figure of each measurement, in their order
};

struct ValveFit {
    FitCause offset_alone;
    std::vector<FitCause> candidates;  // ranked by rms, the smallest first
    // The measured lead difference between the gears less the design's, each end with both gears
    // measured: what no setting of the valve changes.
    std::optional<double> front_remaining, back_remaining;
    // The explanation the change is made from: the offset alone when it fits within the accuracy,
    // else the candidate of smallest rms (the offset alone when none is to be had).
    FitCause chosen;
    bool explained = false;  // the chosen explanation fits within the accuracy
    // The events predicted at full forward and full backward gear once the valve is moved by
    // -chosen.valve_offset, the chosen deviation remaining.
    SlideAngleResult forward_after, backward_after;
};

// The dimensions fixed when the gear is erected that move the lead difference between the gears:
// the slide trunnion's height `at`, the anchor point's position `af` and `dg`.
inline constexpr const char* as_built_dimensions[] = {"at", "af", "dg"};

// Those of as_built_dimensions that move the lead difference between full forward and full
// backward gear (slide angles `forward`, `backward`) of `design`, as the sensitivity table finds
// them, the strongest first.
std::vector<std::string> lead_difference_candidates(const Design& design, double forward, double backward);

// The fit of `measurements` on `design` (its valve offset as the starting point) at full gear
// angles `forward` and `backward`, each candidate of `dimensions` in turn. `accuracy`: the
// measurements' accuracy, design units.
ValveFit fit_measurements(const Design& design, double forward, double backward,
                          const std::vector<Measurement>& measurements, const std::vector<std::string>& dimensions,
                          double accuracy);
