// The terminal's key bytes as the text phase receives them in raw mode, and the codes they must give.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Decodes all of `bytes` as the reader does once the wait after the last byte has passed: key by key,
// with more bytes possible while the input lasts.
std::vector<int> decode_all(std::string_view bytes)
{
    std::vector<int> codes;
    while (!bytes.empty()) {
        // Length 0 means the bytes so far may be the start of a longer sequence. The second call
        // says nothing more will come, which forces a decision: for ESC and '[' it takes ESC alone
        // as 27, and the next round takes '[' as itself.
        TerminalKey key = decode_terminal_key(bytes, true);
        if (key.length == 0) key = decode_terminal_key(bytes, false);
        EXPECT_GT(key.length, 0u) << "no progress";
        // EXPECT_GT only records the failure, so without this break a key of length 0 would remove
        // nothing and the loop would never end.
        if (key.length == 0) break;
        // `count` may be 0 while `length` is not: dropped bytes are consumed but give no code.
        for (int i = 0; i < key.count; ++i) codes.push_back(key.codes[i]);
        bytes.remove_prefix(key.length);
    }
    return codes;
}

// `bytes` is a std::string so that a row can hold a NUL; `codes` lists the codes of all its keys,
// one after another.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> codes;
};

TEST(TerminalKeys, BytesGiveTheProgramsCodes)
{
    const std::string esc = "\x1b";
    // In the row with the NUL, 'H' has the code 72, so a NUL passed on as 0 would make the pair 0,
    // 72, which is Up. In the row broken by RETURN, ESC is given up as 27 and the three bytes
    // after it are decoded afresh as '[', '1' and 13.
    const Case cases[] = {
        {"printable keys as they are", "a Z9.-", {'a', ' ', 'Z', '9', '.', '-'}},
        {"RETURN as carriage return or line feed", "\r\n", {13, 13}},
        {"BACKSPACE as DEL or Ctrl+H", "\x7f\b", {8, 8}},
        {"TAB", "\t", {9}},
        {"a lone ESC is ESCAPE", esc, {27}},
        {"two ESCs are two ESCAPEs", esc + esc, {27, 27}},
        {"ESC then a letter (Alt+key) is ESCAPE and the letter", esc + "x", {27, 'x'}},
        {"cursor keys, CSI form", esc + "[A" + esc + "[B" + esc + "[C" + esc + "[D", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"cursor keys, application mode", esc + "OA" + esc + "OB" + esc + "OC" + esc + "OD", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"cursor key with a modifier (Ctrl+Up)", esc + "[1;5A", {0, 72}},
        {"Home and End, CSI and SS3", esc + "[H" + esc + "[F" + esc + "OH" + esc + "OF", {0, 71, 0, 79, 0, 71, 0, 79}},
        {"editing keys, VT form", esc + "[1~" + esc + "[2~" + esc + "[3~" + esc + "[4~" + esc + "[5~" + esc + "[6~",
         {0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81}},
        {"Home and End, rxvt form", esc + "[7~" + esc + "[8~", {0, 71, 0, 79}},
        {"Delete with Shift", esc + "[3;2~", {0, 83}},
        {"F1..F4, SS3 form", esc + "OP" + esc + "OQ" + esc + "OR" + esc + "OS", {0, 59, 0, 60, 0, 61, 0, 62}},
        {"F1..F5, VT form", esc + "[11~" + esc + "[12~" + esc + "[13~" + esc + "[14~" + esc + "[15~",
         {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
        {"F6..F10", esc + "[17~" + esc + "[18~" + esc + "[19~" + esc + "[20~" + esc + "[21~",
         {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
        {"F11 and F12", esc + "[23~" + esc + "[24~", {0, 133, 0, 134}},
        {"F1 with Shift, xterm form", esc + "[1;2P", {0, 59}},
        {"F1..F5, Linux console form", esc + "[[A" + esc + "[[E", {0, 59, 0, 63}},
        {"keypad Enter in application mode", esc + "OM", {13}},
        {"a sequence the program has no key for is dropped whole", esc + "[25~x" + esc + "[Z" + esc + "[E", {'x'}},
        {"an unfinished sequence at the end: ESCAPE, then its bytes", esc + "[", {27, '['}},
        {"a sequence broken by RETURN: ESCAPE, then the bytes", esc + "[1\r", {27, '[', '1', 13}},
        {"characters beyond ASCII are dropped", "a\xc3\xa9z", {'a', 'z'}},
        {"a NUL is dropped, so it cannot pass for an extended key", std::string(1, '\0') + "H", {'H'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.codes) << c.what;
    }
}

TEST(TerminalKeys, UnfinishedSequenceWaitsWhileMoreMayFollow)
{
    // Each of these can still grow into a key: "\x1b[15" needs only '~' to be F5, and "\x1b[1;5"
    // only 'A' to be Ctrl+Up.
    const std::string_view starts[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;5", "\x1b[[", "\x1b[15"};
    for (std::string_view bytes : starts) {
        // The message leaves out the ESC, which would otherwise go raw to the terminal that shows
        // the failure.
        EXPECT_EQ(decode_terminal_key(bytes, true).length, 0u) << bytes.substr(1);
        const TerminalKey alone = decode_terminal_key(bytes, false);
        // Only the ESC is taken, however long the start is; the bytes behind it stay for the next
        // call.
        EXPECT_EQ(alone.length, 1u) << bytes.substr(1);
        ASSERT_EQ(alone.count, 1);
        EXPECT_EQ(alone.codes[0], 27);
    }
}

TEST(TerminalKeys, KeyIsTakenWithoutTheBytesAfterIt)
{
    // The sequence is four bytes, ESC [ 5 ~, and is complete at '~', so it is decoded at once
    // although more may follow. The caller removes `length` bytes and finds "abc" next.
    const TerminalKey key = decode_terminal_key("\x1b[5~abc", true);
    EXPECT_EQ(key.length, 4u);
    ASSERT_EQ(key.count, 2);
    EXPECT_EQ(key.codes[0], 0);
    EXPECT_EQ(key.codes[1], 73);
}

TEST(TerminalKeys, EndlessSequenceIsThrownAwayNotKeptForever)
{
    // 102 bytes of digits with no final byte. If this still counted as unfinished, the length
    // would be 0 and a reader would go on collecting bytes. The test leaves the exact limit open:
    // more than the two opening bytes must go, at most all of them, and no code may come out.
    const std::string endless = "\x1b[" + std::string(100, '1');
    const TerminalKey key = decode_terminal_key(endless, true);
    EXPECT_GT(key.length, 2u);
    EXPECT_LE(key.length, endless.size());
    EXPECT_EQ(key.count, 0);
}

TEST(TerminalKeys, CtrlCEndsTheProgram)
{
    // Ctrl+C arrives as the single byte 3. It is consumed and reported through `quit` alone, with
    // no code, while a plain 'c' must leave `quit` unset.
    const TerminalKey key = decode_terminal_key("\x03", true);
    EXPECT_TRUE(key.quit);
    EXPECT_EQ(key.count, 0);
    EXPECT_EQ(key.length, 1u);
    EXPECT_FALSE(decode_terminal_key("c", true).quit);
}

}  // namespace
