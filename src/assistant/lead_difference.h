// Which dimension moves the lead difference between full forward and full backward gear most: the
// sensitivity table at the two slide angles, each end's lead change at the forward angle less that
// at the backward angle, per unit change of the dimension.
#pragma once

#include <optional>
#include <string>

#include "analysis/design_value.h"

struct StrongestDimension {
    std::string dimension;   // "dg"
    double rate = 0;         // change of the lead difference per unit change of the dimension
};
struct LeadDifferenceDimensions {
    std::optional<StrongestDimension> front, back;   // none when no dimension gives a difference
};

// At slide angles `forward` and `backward` (degrees) on `design`.
LeadDifferenceDimensions strongest_on_lead_difference(const Design& design, double forward, double backward);
