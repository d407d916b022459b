// Angles are in degrees at every interface of the program and in radians only inside the
// trigonometric calls; these are the two constants every such conversion uses.
#pragma once

inline constexpr double pi = 3.141592653589793;
inline constexpr double degrees_per_radian = 57.29577951308232;
