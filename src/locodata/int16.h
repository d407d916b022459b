// The 16-bit integers of the design record and of the integer entry fields: a typed or stored number
// beyond their range is held at the nearest end.
#pragma once

#include <algorithm>
#include <cstdint>

inline std::int16_t nearest_int16(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}
