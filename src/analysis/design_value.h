// One design as a value: the record and what is derived from it once, the mid-gear slide angle (or
// its absence) and the lead the lever gives. Everything below the interactive screen (the analysis,
// the cut-off solve, sensitivity, the tuner, the report and the subcommands) takes the design it
// works on as one of these, so two designs can be held and analysed side by side.
#pragma once

#include <optional>

#include "locodata/locodata.h"

class Design {
public:
    // The design of a record, as the design dialogue leaves it: the mid-gear angle by its formula,
    // none when the formula has no answer, and the lever's lead af * mh / gh - lap.
    explicit Design(const locodata& record);

    // The design as the interactive program holds it: its record, whether its mid-gear angle is
    // known, the angle w_mid it runs forwards from (kept from an earlier design while mid gear is
    // not known) and its required lead.
    static Design as_held(const locodata& record, bool mid_gear_known, double w_mid, double lead);

    const locodata& record() const { return record_; }
    // The mid-gear slide angle, degrees from the vertical; none when it cannot be computed.
    std::optional<double> mid_gear() const { return mid_gear_known_ ? std::optional(w_mid_) : std::nullopt; }
    bool mid_gear_known() const { return mid_gear_known_; }
    // The slide angle from which the crank runs forwards: the mid-gear angle, or, when it is not
    // known, 0 for a design built from its record.
    double w_mid() const { return w_mid_; }
    // The lead, design units.
    double lead() const { return lead_; }
    // True when slide angle w (degrees) runs the crank forwards: from w_mid up.
    bool runs_forwards(double w) const { return !(w < w_mid_); }

    // The as-built valve offset: how far the valve stands along its spindle from the position the
    // design gives it, design units, + towards the crank. A valve rod S too long and a valve set S
    // off-centre on its spindle are the same offset S. Every valve displacement of the analysis is
    // taken from the design's mid position less it, so the valve moves by S at every crank angle:
    // equal and opposite on the two leads. 0 unless given.
    double valve_offset() const { return valve_offset_; }
    // The same design built with the valve `offset` from its design position.
    Design with_valve_offset(double offset) const
    {
        Design built = *this;
        built.valve_offset_ = offset;
        return built;
    }

private:
    Design() = default;
    locodata record_{};
    bool mid_gear_known_ = false;
    double w_mid_ = 0;
    double lead_ = 0;
    double valve_offset_ = 0;
};
