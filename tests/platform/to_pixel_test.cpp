// The one conversion of real coordinates to pixels: truncation toward zero, held inside 16 bits.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Truncation differs from rounding down below zero: -2.7 gives -2, not -3. Limits matter because
// C++ leaves converting a double outside the integer's range undefined, so 1e300 must be caught
// before the cast. NaN compares false with every bound and still has to give 0.
TEST(ToPixel, TruncatesTowardZeroAndHoldsTheEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int pixel;
    } cases[] = {
        {0.0, 0},           {-0.0, 0},           {0.999, 0},          {-0.999, 0},
        {1.0, 1},           {2.7, 2},            {-2.7, -2},          {319.5, 319},
        {639.9999, 639},    {32766.99, 32766},   {32767.0, 32767},    {32767.5, 32767},
        {-32767.9, -32767}, {-32768.0, -32768},  {-32768.5, -32768},  {1e9, 32767},
        {-1e9, -32768},     {1e300, 32767},      {-1e300, -32768},    {inf, 32767},
        {-inf, -32768},     {std::nan(""), 0},   {-std::nan(""), 0},  {4.9e-324, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_pixel(c.value), c.pixel) << "value " << c.value;
}
