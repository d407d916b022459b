// The lines of the table of dimensions under the gear sketch: title, dimensions, mid-gear angle and
// slide, top to bottom. The design dialogue draws them from y = 20 every 15 pixels; the design
// subcommand prints them.
#pragma once

#include <string>
#include <vector>

#include "analysis/design_value.h"

std::vector<std::string> table_lines(const Design& design);
