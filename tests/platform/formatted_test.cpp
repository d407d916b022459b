// printf formatting without negative zeros: a figure that would read as a minus and only zeros
// prints as the zero, in the width printf gives it; every other conversion as printf has it.
#include "platform/formatted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

namespace {

TEST(Formatted, NegativeZeroReadsAsZeroInTheSameWidth)
{
    EXPECT_EQ(formatted("%9.3f", -0.0004), "    0.000");
    EXPECT_EQ(formatted("at most %.1f %%", -0.04), "at most 0.0 %");
    EXPECT_EQ(formatted("%g", -0.0), "0");
    EXPECT_EQ(formatted("%.0f", -0.4), "0");
    EXPECT_EQ(formatted("%e", -0.0), "0.000000e+00");
    EXPECT_EQ(formatted("%.2e", -1e-300), "-1.00e-300");   // a figure, not a zero
    EXPECT_EQ(formatted("[%-6.1f]", -0.01), "[0.0   ]");
    EXPECT_EQ(formatted("%+.1f", -0.01), "+0.0");
    EXPECT_EQ(formatted("%*.*f", 8, 2, -0.001), "    0.00");
    EXPECT_EQ(formatted("%.*f", 3, -0.0006), "-0.001");
    EXPECT_EQ(formatted("%.4f", -0.0006), "-0.0006");
    EXPECT_EQ(formatted("%a", -0.0), "0x0p+0");
    EXPECT_EQ(formatted("%f %f", -INFINITY, NAN).substr(0, 4), "-inf");
    EXPECT_EQ(formatted_as_printf("%.1f", -0.01), "-0.0");   // the data file's records keep printf's text
    EXPECT_EQ(shown_rounded(-0.04, 1), 0.0);
    EXPECT_FALSE(std::signbit(shown_rounded(-0.04, 1)));
}

TEST(Formatted, OtherConversionsAsPrintfHasThem)
{
    const std::size_t count = 7;
    EXPECT_EQ(formatted("%s=%d %zu %5.2f %ld %x %c%%", "a", -3, count, -1.5, -40L, 255u, 'z'),
              "a=-3 7 -1.50 -40 ff z%");
    EXPECT_EQ(formatted("%03d|%-4s|%8.3s|", 5, "ab", "abcdef"), "005|ab  |     abc|");
    EXPECT_EQ(formatted("no conversions"), "no conversions");
    const std::string long_text(500, 'x');
    EXPECT_EQ(formatted("%s.%9.1f", long_text.c_str(), 1e300).size(), 500u + 1u + 303u);
}

// The fixed-decimals form of the long tables gives formatted's "%.*f" text, byte for byte: halves
// that round to even, halves that are not exact in binary, negative zeros, large figures, many
// decimals, and the values that are not finite.
TEST(Formatted, FixedDecimalsAsFormattedGivesThem)
{
    const double values[] = {0.0,    -0.0,     0.5,      1.5,        2.5,      -2.5,       0.125,   0.0625,
                             1.005,  -0.0004,  -0.0005,  -0.00051,   123.4567, -98.76543,  1e-7,    -1e-7,
                             1e22,   -1.7e308, 4.9e-324, 0.1 + 0.2,  1.0 / 3,  2.675,      INFINITY,
                             -INFINITY, NAN,   -NAN};
    for (const double value : values)
        for (const int decimals : {0, 1, 2, 3, 6, 17, 30})
            EXPECT_EQ(fixed_decimals(value, decimals), formatted("%.*f", decimals, value))
                << value << " at " << decimals << " decimals";
}

}  // namespace
