// The labelled edit line of one design value in the dialogue area: the label and the current value
// on one row, the new value typed at the entry column, and the dialogue area cleared afterwards.
#include "input/field_buffer.h"
#include "input/utlib.h"
#include "platform/graphics.h"
#include "platform/harness.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The dialogue area below the sketch, blue on light grey, with something already drawn above it
// that the edit line must not touch.
void dialogue_area()
{
    setbkcolor(LIGHTGRAY);
    setcolor(BLUE);
    cleardevice();
    line(0, 300, 639, 300);
    setviewport(0, 325, 639, 479, 1);
}

bool band_is_clear(const Headless& headless)
{
    for (int y = 325; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (headless.pixel(x, y) != LIGHTGRAY) return false;
    return true;
}

struct SwapCase {
    const char* what;
    std::string keys;
    double before;
    double ypos;
    double after;
    std::vector<std::string> transcript;
};

std::ostream& operator<<(std::ostream& out, const SwapCase& c) { return out << c.what; }

const SwapCase swapd_cases[] = {
    {"12.5 right-aligned in ten places after a blank", "\r", 12.5, 0, 12.5, {"0 325 1 ab     12.500"}},
    {"seven whole digits show the first 11 characters", "\r", 1234567.891, 0, 1234567.891,
     {"0 325 1 ab 1234567.89"}},
    {"a negative value", "\r", -3.0625, 15, -3.0625, {"0 340 1 ab     -3.062"}},
    {"a new value typed at the entry column", "20\r", 12.5, 15, 20.0,
     {"0 340 1 ab     12.500", "400 340 1 2", "400 340 1 20"}},
};

class Swapd : public ::testing::TestWithParam<SwapCase> {};

TEST_P(Swapd, EditLineValueAndClearedArea)
{
    const SwapCase& c = GetParam();
    Headless headless(c.keys);
    dialogue_area();
    double value = c.before;
    swapd("ab", 400, c.ypos, &value);
    EXPECT_DOUBLE_EQ(value, c.after);
    EXPECT_EQ(headless.transcript(), c.transcript);
    EXPECT_TRUE(band_is_clear(headless));
    EXPECT_EQ(headless.pixel(10, 300), BLUE) << "the sketch above the dialogue area stays";
}

INSTANTIATE_TEST_SUITE_P(Table, Swapd, ::testing::ValuesIn(swapd_cases));

TEST(Swapi, IntegerInSevenPlacesAndNewValue)
{
    Headless headless("-1\r");
    dialogue_area();
    std::int16_t slide = 1;
    swapi("slide (-1 curved, +1 straight)", 400, 0, &slide);
    EXPECT_EQ(slide, -1);
    const std::vector<std::string> expected = {"0 325 1 slide (-1 curved, +1 straight)       1",
                                               "400 325 1 -", "400 325 1 -1"};
    EXPECT_EQ(headless.transcript(), expected);
    EXPECT_TRUE(band_is_clear(headless));
}

TEST(Swapi, SmallestIntegerKeptOnReturn)
{
    Headless headless("\r");
    dialogue_area();
    std::int16_t value = -32768;
    swapi("n", 400, 0, &value);
    EXPECT_EQ(value, -32768);
    EXPECT_EQ(headless.transcript(), std::vector<std::string>{"0 325 1 n  -32768"});
}

// The next prompt written with outtext starts at the top-left corner of the cleared area.
TEST(Swap, NextOuttextStartsAtTheTopLeftOfTheArea)
{
    Headless headless("5\r");
    dialogue_area();
    double value = 0;
    swapd("lap", 400, 15, &value);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    outtext("Any changes?");
    EXPECT_EQ(headless.transcript().back(), "0 325 1 Any changes?");
}

// A label longer than the edit line allows is cut so that the value still fits.
TEST(Swap, OverlongLabelIsCutToTheEditLine)
{
    Headless headless("\r");
    dialogue_area();
    const std::string label(60, 'L');
    double value = 1.5;
    swapd(label.c_str(), 400, 0, &value);
    EXPECT_EQ(headless.transcript(), std::vector<std::string>{"0 325 1 " + std::string(38, 'L') + "      1.500"});
}

TEST(FieldBuffer, ZeroFilled)
{
    char* buffer = take_field_buffer(50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(buffer[i], '\0');
    std::free(buffer);
}

// The allocator under AddressSanitizer reports an impossible request itself instead of failing it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOVK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZOVK_UNDER_ASAN 1
#endif
#if !defined(ZOVK_UNDER_ASAN)
TEST(FieldBuffer, MemoryThatCannotBeHadEndsTheProgram)
{
    EXPECT_EXIT(
        {
            Headless headless("x", 1000, false);
            set_console_streams(stdin, stderr);
            take_field_buffer(static_cast<std::size_t>(-1));
        },
        ::testing::ExitedWithCode(1), "no memory for an entry field\nany key to quit");
}
#endif

}  // namespace
