// The nine-character columns of the event row under the oval diagram and of its boxed twin.
#pragma once

#include <string>

#include "analysis/events.h"

// What a column shows for an event that is not in the table (right-aligned in its 9 characters).
inline constexpr const char* event_missing_mark = "---";

// The seven columns of an event row, each right-aligned in 9 characters: front lead, port, cut,
// back lead, port, cut, largest die displacement; leads, ports and the die displacement with three
// decimals, cut-offs with one. A value too wide for its column widens it, as printf does.
std::string event_columns(const ValveEvents& events, double maxdie);
