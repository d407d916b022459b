// Box entry fields typed from key scripts: which keys each field takes where, RETURN keeping the
// value, the single decimal point of a real, integers held in 16 bits, full fields ending by
// themselves, keys typed ahead, and the echo drawn and wiped in the box's colours.
#include "boxgraphics/boxutil.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The quarter box of the toolkit's figures, drawn blue on yellow; the echo of box point (0.1, 0.5)
// stands at pixel (335, 239).
BOX drawn_box()
{
    BOX box{};
    drawbox(&box, 0.5, 0.25, 0.25, 0.5, BLUE, YELLOW);
    return box;
}

// The keys left in the script after a field, read back one by one.
std::string rest_of_script(const Headless& screen)
{
    std::string rest;
    while (screen.keys_left())
        rest += static_cast<char>(getch());
    return rest;
}

struct RealCase {
    std::string keys;
    double want;
    std::string left = "";   // keys the field must leave for the next reader
};

TEST(BoxDoublin, KeysTypedBuildTheNumber)
{
    const double start = 3.25;
    const std::vector<RealCase> cases{
        {".5\r", 0.5},
        {"..5\r", 0.5},          // a second point is refused
        {"1.2.5\r", 1.25},
        {"1.\b.5\r", 1.5},       // after BACKSPACE took the point away, a point is taken again
        {"\r", start},           // RETURN alone keeps the value
        {"12\b\b\r", start},     // so does RETURN after everything typed was taken back
        {"\b7\r", 7},            // BACKSPACE first does nothing
        {"-5-\r", -5},           // the minus sign only first
        {"-\r", 0},
        {".\r", 0},
        {std::string("\0H7\r", 4), 7},   // a cursor key changes nothing
        {"a 5,\xe9\r", 5},       // letters, blanks, commas and codes above 127 are refused
        {"1234567890" "9", 1234567890, "9"},   // the tenth character ends the field
        {"-.25e3\r", -0.253},    // no exponent: e is not a key of a number
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys \"" << c.keys << "\"");
        Headless screen(c.keys);
        const BOX box = drawn_box();
        double value = start;
        bdoublin(&box, 0.1, 0.5, &value);
        EXPECT_DOUBLE_EQ(value, c.want);
        EXPECT_EQ(rest_of_script(screen), c.left);
    }
}

struct IntegerCase {
    std::string keys;
    std::int16_t want;
    std::string left = "";
};

TEST(BoxIntin, KeysTypedBuildTheNumberHeldIn16Bits)
{
    const std::int16_t start = 41;
    const std::vector<IntegerCase> cases{
        {"123\r", 123},
        {"32767\r", 32767},
        {"-32768\r", -32768},
        {"32768\r", 32767},          // beyond 16 bits: the nearest 16-bit value
        {"-99999\r", -32768},
        {"9999999999", 32767},       // ten digits, wider than an int, and the field is full
        {"-999999999" "5", -32768, "5"},
        {"1.5\r", 15},               // no decimal point in an integer
        {"\r", start},
        {"7\b\r", start},
        {"-\r", 0},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys \"" << c.keys << "\"");
        Headless screen(c.keys);
        const BOX box = drawn_box();
        std::int16_t value = start;
        bintin(&box, 0.1, 0.5, &value);
        EXPECT_EQ(value, c.want);
        EXPECT_EQ(rest_of_script(screen), c.left);
    }
}

struct TextCase {
    int n;
    std::string keys;
    std::string want;
    std::string left = "";
};

TEST(BoxTextin, KeysTypedBuildTheTextUpToItsLength)
{
    const std::vector<TextCase> cases{
        {5, "ab c\r", "abc"},          // no blanks
        {5, "a!b{z~\r", "abz"},        // nothing below 0 (48) or above z (122)
        {5, "Q0:@[`\r", "Q0:@[", "`\r"},   // the fifth character ends the field
        {5, "abcdefg", "abcde", "fg"},
        {1, "xy", "x", "y"},
        {5, "\r", "old"},
        {5, "ab\b\b\r", "old"},
        {5, "ab\bc\r", "ac"},
        {0, "xy", "old", "xy"},        // a field of no characters takes no key
        {-3, "xy", "old", "xy"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " characters, keys \"" << c.keys << "\"");
        Headless screen(c.keys);
        const BOX box = drawn_box();
        char text[20] = "old";
        btextin(&box, static_cast<std::int16_t>(c.n), 0.1, 0.5, text);
        EXPECT_EQ(std::string(text), c.want);
        EXPECT_EQ(rest_of_script(screen), c.left);
    }
}

TEST(BoxFields, KeysTypedAheadAreTakenAsTheFirstKeys)
{
    Headless screen("12\r34\r", 1000);
    const BOX box = drawn_box();
    delay(1500);   // the script's keys now count as typed while no field was open
    ASSERT_TRUE(kbhit());
    double first = 0;
    bdoublin(&box, 0.1, 0.5, &first);
    EXPECT_EQ(first, 12);
    std::int16_t second = 0;
    bintin(&box, 0.1, 0.3, &second);
    EXPECT_EQ(second, 34);
}

TEST(BoxFields, EchoIsWipedInTheBoxFillAndRedrawnInItsOutlineColour)
{
    Headless screen("5\b6\r");
    const BOX box = drawn_box();
    setcolor(RED);   // the echo starts in the colour of the moment
    double value = 0;
    bdoublin(&box, 0.1, 0.5, &value);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(getcolor(), BLUE);   // BACKSPACE left the outline colour set
    const std::vector<std::string> want{
        "335 239 4 5",    // typed
        "335 239 14 5",   // wiped in the fill colour
        "335 239 1 ",     // the shortened (empty) text in the outline colour
        "335 239 1 6",
    };
    EXPECT_EQ(screen.transcript(), want);
}

TEST(BoxFields, AWipedEchoDisappearsIntoTheBoxFill)
{
    Headless screen("88\b\b\r");
    const BOX box = drawn_box();
    std::int16_t value = 9;
    bintin(&box, 0.1, 0.5, &value);
    EXPECT_EQ(value, 9);
    for (int y = 120; y <= 358; ++y)
        for (int x = 320; x <= 478; ++x)
            ASSERT_EQ(screen.pixel(x, y), YELLOW) << x << "," << y;
}

}  // namespace
