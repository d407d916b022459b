// The moving picture: one frame of the linkage and the slide valve over the port face, held for the
// frame time and wiped, leaving only the fixed parts of the picture.
#pragma once

#include <cstdint>

void movie(double w, const double* valtrav, double xp, std::int16_t crank);
