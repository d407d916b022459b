// The dimensions the design assistant may move: those that enter the gear solver or the valve
// events, which is every dimension of the record but the port width, and the slide radius only
// for a curved slide (a straight slide stands for a radius so large that it never matters).
#pragma once

#include <string>
#include <vector>

#include "locodata/locodata.h"
#include "locodata/records.h"

// In the order of the data file, less pw (and rs for a straight slide).
std::vector<DimensionField> solver_dimensions(const locodata& design);

// The field of that name among solver_dimensions(design), or nullptr.
const DimensionField* solver_dimension(const locodata& design, const std::string& name);

// "ab cb fg af lap aq pn at dg gh mh mn rs cd" as far as the design has them: for messages.
std::string solver_dimension_names(const locodata& design);
