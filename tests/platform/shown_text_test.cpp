// Text from outside the program made safe to show: the control characters of every kind as '?',
// every other character of UTF-8 and every other byte of an 8-bit encoding kept; and text made
// valid UTF-8 for cairo, with U+FFFD for each byte that begins no whole character.
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, ControlsBecomeQuestionMarksAndCharactersStayWhole)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"Evil\x1b]0;owned\x07", "Evil?]0;owned?"},
        {"a\r\nb\tc", "a??b?c"},
        {"DEL\x7f", "DEL?"},
        {"CSI\xc2\x9b" "2J", "CSI?2J"},           // U+009B in UTF-8: one character, one '?'
        {"CSI\x9b" "2J", "CSI?2J"},               // the same control as an 8-bit byte
        {"\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0"},  // U+0080 and U+009F; U+00A0 is no control
        {"Dvo\xc5\x99\xc3\xa1k \xe2\x82\xac \xc4\x9b", "Dvo\xc5\x99\xc3\xa1k \xe2\x82\xac \xc4\x9b"},
        {"\xf0\x9f\x9a\x82", "\xf0\x9f\x9a\x82"},   // a character past U+FFFF
        {"Caf\xe9 \xa0", "Caf\xe9 \xa0"},          // Latin-1 bytes
        {"\xe3\x9b" "x", "\xe3?x"},                // a torn character: its 0x9b stands alone
        {"\xc2", "\xc2"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_text(c.text), c.shown) << c.text;
    EXPECT_EQ(shown_lines("a\x1b\nb\r\n\n\x07"), "a?\nb?\n\n?");
}

TEST(ShownText, ValidUtf8ReplacesEveryByteThatBeginsNoWholeCharacter)
{
    const std::string r = "\xef\xbf\xbd";   // U+FFFD
    const struct {
        std::string text, valid;
    } cases[] = {
        {"Caf\xe9", "Caf" + r},
        {"\xc0\xaf", r + r},                       // an overlong '/'
        {"\xe0\x80\xaf", r + r + r},               // overlong in three bytes
        {"\xed\xa0\x80", r + r + r},               // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r},       // past U+10FFFF
        {"\xe2\x82", r + r},                       // cut short
        {"\xff\xfe", r + r},
        {"\xe2\x82\xac \xf0\x9f\x9a\x82 \xc2\x9b", "\xe2\x82\xac \xf0\x9f\x9a\x82 \xc2\x9b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
