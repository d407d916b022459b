// The rows of a cut-off solve as JSON objects, as `cutoff` answers and `tune` shows them before and
// after.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/cutoff_solve.h"

nlohmann::json cutoff_json_rows(const std::vector<CutoffRow>& rows);
