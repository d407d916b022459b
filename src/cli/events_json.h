// One row of the events JSON, for the events subcommand and the comparison of two designs, which
// print their rows alike.
#pragma once

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"

nlohmann::json events_json_row(const SlideAngleResult& r);
