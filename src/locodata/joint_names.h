// Read first by every file of the program (the build passes it with -include): the C library
// declares a Bessel function yn() in <math.h>, which would clash with the joint coordinate yn of the
// shared values. <cmath> is read here once with that one name moved aside; later includes of it are
// no-ops, so every file can use both the mathematics functions and the joint names.
#pragma once

#define yn c_library_bessel_yn
#include <cmath>
#undef yn
