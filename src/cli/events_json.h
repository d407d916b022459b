// One row of the events JSON, for the events subcommand and the comparison of two designs, which
// print their rows alike.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"

// With the row's note (row_note) for `design`.
nlohmann::json events_json_row(const SlideAngleResult& r, const Design& design);
