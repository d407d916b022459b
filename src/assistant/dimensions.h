// The dimensions the design assistant may move: those that enter the gear solver or the valve
// events and that the design dialogue keeps as given, which is every dimension of the record but
// the port width; the slide radius only for a curved slide (a straight slide does not use it), and
// mn only for a straight slide (the dialogue sets it to 0 for a curved one).
#pragma once

#include <string>
#include <vector>

#include "locodata/locodata.h"
#include "locodata/records.h"

// In the order of the data file, less pw (and rs for a straight slide, mn for a curved one).
std::vector<DimensionField> solver_dimensions(const locodata& design);

// The field of that name among solver_dimensions(design), or nullptr.
const DimensionField* solver_dimension(const locodata& design, const std::string& name);

// "ab cb fg af lap aq pn at dg gh mh rs cd" (a curved slide) or "... mh mn cd" (a straight one): for
// messages.
std::string solver_dimension_names(const locodata& design);
