// The entry fields typed on the graphics screen: which keys each place of a field takes, what value
// the caller gets, and what echo is left on the screen afterwards.
#include "input/utlib.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The expected transcript lines below that start "100 40" spell out this place, so the two must
// change together.
constexpr int field_x = 100, field_y = 40;

// The dialogue's colours: blue text on light grey.
void dialogue_colours()
{
    // The background colour has to be set before cleardevice, which fills the screen with the
    // background colour current at that moment. In the transcripts these colours appear as
    // numbers: 1 for the blue text, 7 for the grey it is wiped with.
    setbkcolor(LIGHTGRAY);
    setcolor(BLUE);
    cleardevice();
}

// True when the screen shows exactly `echo` at the field's place on a clear background: the field
// left its final text and wiped every character that BACKSPACE removed.
::testing::AssertionResult screen_shows_only(const std::string& echo)
{
    // The screen is copied first because the same screen is then cleared and used to draw the
    // reference. That drawing uses the current colour, so a field that left another entry colour
    // behind fails here too. Afterwards the screen holds the reference, no longer what the field
    // drew.
    const Framebuffer drawn = screen();
    cleardevice();
    outtextxy(field_x, field_y, echo.c_str());
    int differing = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < Framebuffer::height; ++y)
        for (int x = 0; x < Framebuffer::width; ++x)
            if (drawn.at(x, y) != screen().at(x, y) && differing++ == 0) {
                first_x = x;
                first_y = y;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ from the echo \"" << echo
                                         << "\", the first at (" << first_x << ", " << first_y << ")";
}

// The scripted keys an entry left for whatever reads next, taken up.
std::string unread_keys(const Headless& headless)
{
    // Asking keys_left before each getch matters: a getch with the script used up ends the whole
    // process with status 3. An extended key comes back as its two codes, 0 and the scan code.
    // Reading uses the keys up, so callers do this last.
    std::string left;
    while (headless.keys_left()) left += static_cast<char>(getch());
    return left;
}

enum class Field { real, integer, text };

// One row for either kind of number. Values are held as double because it represents every 16-bit
// integer exactly, so the integer rows lose nothing when cast back.
struct FieldCase {
    const char* what;
    Field field;
    std::string keys;
    double before;         // the caller's value (a real, or an integer)
    double after;
    std::string echo;      // the text left at the field's place
    std::string left = {}; // keys the field must leave unread
};

// GoogleTest prints a failing row through this operator, so the report names the case in words.
std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.what; }

// The s suffix is needed: without it the string would be built from a C string that ends at the
// leading 0, and the key would be empty.
const std::string up_key = "\0H"s;     // cursor up: 0 and scan code 72, which is also 'H'
const std::string right_key = "\0M"s;  // cursor right: scan code 77, also 'M'

// A field ends at RETURN or at its tenth character, whichever comes first, and what follows stays
// unread. In ".123456789\r" the zero put before the point counts as a place, so "0.12345678" is
// already ten characters and "9\r" is left. The rows use up_key, so it must stay defined above
// them. Literals such as "\xC8" "2" are split because a hex escape would otherwise swallow the
// digit after it.
const FieldCase number_cases[] = {
    {"RETURN first keeps the value", Field::real, "\r", 3.25, 3.25, ""},
    {"RETURN first keeps a zero", Field::real, "\r", 0.0, 0.0, ""},
    {"RETURN first keeps an integer", Field::integer, "\r", -7, -7, ""},
    {"typed then wiped by BACKSPACE keeps the value", Field::real, "12\b\b\r", 7.5, 7.5, ""},
    {"wiped integer keeps the value", Field::integer, "-4\b\b\r", 9, 9, ""},
    {"BACKSPACE first is ignored", Field::real, "\b5\r", 1.0, 5.0, "5"},
    {"decimal point first is taken as 0.", Field::real, ".125\r", 125.0, 0.125, "0.125"},
    {"decimal point after the minus sign is taken as -0.", Field::real, "-.5\r", 1.0, -0.5, "-0.5"},
    {"a point alone stores 0", Field::real, ".\r", 4.0, 0.0, "0."},
    {"the zero put before a point is wiped by BACKSPACE like a typed one", Field::real, ".\b\b\r", 6.0,
     6.0, ""},
    {"the zero put before a point fills a place of the field", Field::real, ".123456789\r", 0, 0.12345678,
     "0.12345678", "9\r"},
    {"decimal point later is taken", Field::real, "0.25\r", 1.0, 0.25, "0.25"},
    {"decimal point is refused in an integer", Field::integer, "1.5\r", 2, 15, "15"},
    {"minus sign first is taken", Field::real, "-2.5\r", 1.0, -2.5, "-2.5"},
    {"minus sign later is refused in a real", Field::real, "3-1\r", 1.0, 31.0, "31"},
    {"minus sign later is refused in an integer", Field::integer, "1-2\r", 0, 12, "12"},
    {"a field emptied by BACKSPACE takes a first sign again", Field::integer, "1\b-4\r", 0, -4, "-4"},
    {"a field emptied by BACKSPACE writes out a first point again", Field::real, "5\b.3\r", 0, 0.3, "0.3"},
    {"a point typed first in an integer is refused", Field::integer, ".5\r", 2, 5, "5"},
    {"BACKSPACE removes the last character only", Field::real, "123\b4\r", 0, 124, "124"},
    {"the tenth character ends a real", Field::real, "1234567890" "5\r", 0, 1234567890.0,
     "1234567890", "5\r"},
    {"the tenth character ends an integer", Field::integer, "-000000012" "\r", 5, -12, "-000000012",
     "\r"},
    {"a lone minus sign stores 0 in a real", Field::real, "-\r", 8.0, 0.0, "-"},
    {"a lone minus sign stores 0 in an integer", Field::integer, "-\r", 8, 0, "-"},
    {"1.2.3 is taken as 1.2", Field::real, "1.2.3\r", 0, 1.2, "1.2.3"},
    {"a cursor key first changes nothing", Field::real, up_key + "\r", 4.0, 4.0, ""},
    {"a cursor key within the number changes nothing", Field::integer, "2" + up_key + "5\r", 0, 25,
     "25"},
    {"letters, blanks and high codes are refused", Field::real, "a 1\xC8" "2\x1B\r", 0, 12, "12"},
    {"line feed ends the field as RETURN", Field::integer, "42\n", 0, 42, "42"},
    {"an integer beyond 16 bits stores the largest", Field::integer, "99999\r", 0, 32767, "99999"},
    {"an integer below 16 bits stores the smallest", Field::integer, "-40000\r", 0, -32768,
     "-40000"},
    {"ten nines store the largest integer", Field::integer, "9999999999", 0, 32767, "9999999999"},
    {"the 16-bit ends themselves are kept", Field::integer, "-32768\r", 0, -32768, "-32768"},
};

class NumberFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumberFields, ValueEchoAndKeysLeft)
{
    const FieldCase& c = GetParam();
    Headless headless(c.keys);
    dialogue_colours();

    // Starting from the row's old value lets the "keeps the value" rows tell an untouched variable
    // from one that was stored as 0.
    double value = c.before;
    if (c.field == Field::real) {
        gdouble(field_x, field_y, &value);
        EXPECT_DOUBLE_EQ(value, c.after);
    } else {
        std::int16_t integer = static_cast<std::int16_t>(c.before);
        gint(field_x, field_y, &integer);
        EXPECT_EQ(integer, static_cast<std::int16_t>(c.after));
    }
    // This must come after the field has returned and before the unread keys are taken.
    EXPECT_TRUE(screen_shows_only(c.echo));
    EXPECT_EQ(last_field_echo(), c.echo) << "the echo a caller wipes afterwards";
    EXPECT_EQ(getcolor(), BLUE) << "the entry colour is restored";

    EXPECT_EQ(unread_keys(headless), c.left);
}

// The rows run as Table/NumberFields.ValueEchoAndKeysLeft/0 and upwards in table order, so the
// number in a failure is the row's index.
INSTANTIATE_TEST_SUITE_P(Table, NumberFields, ::testing::ValuesIn(number_cases));

TEST(NumberFields, ReturnFirstDrawsNothing)
{
    Headless headless("\r");
    dialogue_colours();
    double value = 0;
    gdouble(field_x, field_y, &value);
    // The transcript is checked, not the screen, because text drawn and then wiped would leave the
    // screen just as clear.
    EXPECT_TRUE(headless.transcript().empty());
}

// BACKSPACE draws the whole text again in the background colour, then the shortened text.
TEST(NumberFields, BackspaceWipesTheEchoInTheBackgroundColour)
{
    Headless headless("12\b\r");
    dialogue_colours();
    double value = 0;
    gdouble(field_x, field_y, &value);
    EXPECT_DOUBLE_EQ(value, 1.0);
    // Each typed character draws the whole text so far again, hence "1" and then "12". BACKSPACE
    // adds two lines: "12" in colour 7, then "1" in colour 1.
    const std::vector<std::string> expected = {"100 40 1 1", "100 40 1 12", "100 40 7 12", "100 40 1 1"};
    EXPECT_EQ(headless.transcript(), expected);
}

TEST(NumberFields, EchoIsInTheColourCurrentAtTheStart)
{
    Headless headless("3\b4\r");
    dialogue_colours();
    // Set after dialogue_colours, which would turn it back to blue.
    setcolor(RED);
    std::int16_t value = 0;
    gint(field_x, field_y, &value);
    EXPECT_EQ(value, 4);
    // Wiping the only character still draws the shortened text, which is now empty: the third line
    // ends right after the space that follows the colour.
    const std::vector<std::string> expected = {"100 40 4 3", "100 40 7 3", "100 40 4 ", "100 40 4 4"};
    EXPECT_EQ(headless.transcript(), expected);
}

// The echo is placed like any text: relative to the active viewport.
TEST(NumberFields, EchoIsRelativeToTheViewport)
{
    Headless headless("6\r");
    dialogue_colours();
    setviewport(0, 325, 639, 479, 1);
    double value = 0;
    gdouble(400, 15, &value);
    ASSERT_EQ(headless.transcript().size(), 1u);
    // The transcript holds screen coordinates: the viewport starts at (0, 325), so the field at
    // (400, 15) is recorded at 400 and 325 + 15 = 340.
    EXPECT_EQ(headless.transcript()[0], "400 340 1 6");
}

struct TextCase {
    const char* what;
    int n;
    std::string keys;
    std::string after;
    std::string left = {};
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.what; }

// The rows show letters and digits taken along with the signs between them, up to code 122. Unlike
// choose, a text field drops both codes of an extended key: cursor up has scan code 72, which
// alone would pass as H.
const TextCase text_cases[] = {
    {"RETURN first keeps the text", 19, "\r", "OLD TITLE"},
    {"typed then wiped keeps the text", 19, "ab\b\b\r", "OLD TITLE"},
    {"a new text replaces the old", 19, "Class5\r", "Class5"},
    {"blanks and the signs below the digits are refused", 19, "A B-1.2!\r", "AB12"},
    {"the signs from 58 to 64 and 91 to 96 are taken", 19, ":;<=>?@[\\]^_`\r", ":;<=>?@[\\]^_`"},
    {"codes above 122 are refused", 19, "x{|}~\x7F\xE9y\r", "xy"},
    {"BACKSPACE first is ignored", 19, "\bQ\r", "Q"},
    {"the nineteenth character ends the field", 19, "ABCDEFGHIJKLMNOPQRS" "T\r", "ABCDEFGHIJKLMNOPQRS",
     "T\r"},
    {"a cursor key is dropped whole, not taken as its letter", 19, up_key + right_key + "z\r", "z"},
    {"a one-character field ends at its character", 1, "K\r", "K", "\r"},
};

class TextFields : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFields, TextAndKeysLeft)
{
    const TextCase& c = GetParam();
    Headless headless(c.keys);
    dialogue_colours();

    // Twenty places hold the nineteen characters of the longest entry and its terminator.
    char text[20] = "OLD TITLE";
    gtext(c.n, field_x, field_y, text);
    EXPECT_STREQ(text, c.after.c_str());
    // The old title coming back means nothing was entered, so no echo is expected. No typed entry
    // can be mistaken for it, as blanks are refused.
    const std::string echo = c.after == "OLD TITLE" ? "" : c.after;
    EXPECT_TRUE(screen_shows_only(echo));
    EXPECT_EQ(last_field_echo(), echo);

    EXPECT_EQ(unread_keys(headless), c.left);
}

INSTANTIATE_TEST_SUITE_P(Table, TextFields, ::testing::ValuesIn(text_cases));

// A title of 19 characters fills the record's name field exactly, terminator included.
TEST(TextFields, FullTitleFitsTheNameField)
{
    // There is no RETURN in the script: the nineteenth character has to end the field by itself,
    // or the script would run dry and end the test program.
    Headless headless("ABCDEFGHIJKLMNOPQRS");
    dialogue_colours();
    char name[20];
    std::memset(name, '#', sizeof name);
    // The old text is thus a terminated string of nineteen # signs, as long as the field allows.
    name[19] = '\0';
    gtext(19, 50, 120, name);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRS");
}

// Keys pressed while the program was busy (here: while it held still for the key hold) are not
// meant for a field that opens afterwards; the keys typed once it is open are.
TEST(TypedAhead, FieldDiscardsWaitingKeys)
{
    Headless headless("9" "7\r");
    dialogue_colours();
    // The delay outlasts the hold of the first key only. The 9 is therefore waiting when the field
    // opens and is thrown away, while the 7 arrives later and is read; the value is 7, not 97.
    delay(1000);
    ASSERT_TRUE(kbhit());
    double value = 0;
    gdouble(field_x, field_y, &value);
    EXPECT_DOUBLE_EQ(value, 7.0);
}

TEST(TypedAhead, FieldWithEveryKeyWaitingReadsNone)
{
    // Running dry ends the process, so the statement runs in a child process and its exit status
    // and standard error are checked. With a hold of 0 all three keys are waiting at once, and the
    // field discards them before it reads.
    EXPECT_EXIT(
        {
            Headless headless("12\r", 0);
            double value = 0;
            gdouble(field_x, field_y, &value);
        },
        ::testing::ExitedWithCode(3), "input ended while waiting for a key");
}

TEST(TypedAhead, ChooseKeepsWaitingKeys)
{
    // The hold of 0 makes the y a waiting key from the start. Had choose discarded it, the script
    // would have run dry.
    Headless headless("y", 0);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(choose("YN"), 'Y');
}

struct ChooseCase {
    const char* what;
    const char* answers;
    std::string keys;
    char answer;
    std::string left = {};
};

std::ostream& operator<<(std::ostream& out, const ChooseCase& c) { return out << c.what; }

// In the row with "x1 \r\x1B" "n" "y", five codes are passed over, n answers as N, and y stays for
// the next reader.
const ChooseCase choose_cases[] = {
    {"small y is taken as Y", "YN", "y", 'Y'},
    {"capital N", "YN", "N", 'N'},
    {"keys outside the set are passed over", "YN", "x1 \r\x1B" "n" "y", 'N', "y"},
    {"O of OM", "OM", "o", 'O'},
    {"Load of LD", "LD", "l", 'L'},
    {"the zero of an extended key is never an answer", "YN", "\0n"s, 'N'},
    // Each code is judged alone, so the scan code of cursor right (77) is the letter M.
    {"the scan code of an extended key is judged as a code", "OM", right_key, 'M'},
    {"high codes are passed over", "YN", "\xFF\xF9y", 'Y'},
};

class Choose : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(Choose, AnswerAndKeysLeft)
{
    const ChooseCase& c = GetParam();
    Headless headless(c.keys);
    dialogue_colours();
    EXPECT_EQ(choose(c.answers), c.answer);
    // Checked before screen_shows_only, whose own drawing would add a line to the transcript.
    EXPECT_TRUE(headless.transcript().empty()) << "nothing is echoed";
    EXPECT_TRUE(screen_shows_only(""));
    EXPECT_EQ(unread_keys(headless), c.left);
}

INSTANTIATE_TEST_SUITE_P(Table, Choose, ::testing::ValuesIn(choose_cases));

}  // namespace
