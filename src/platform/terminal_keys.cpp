// Decoding of the bytes a terminal sends for a key into the program's key codes. Terminals differ in
// the escape sequences of the cursor, editing and function keys: xterm and its kin send CSI forms
// (ESC [ A, ESC [ 5~, ESC [ 15~, ESC [ 1;5A with a modifier), SS3 forms for the first four function
// keys and in application cursor mode (ESC O P, ESC O A), the Linux console ESC [ [ A for F1..F5.
// Modifiers are dropped: Ctrl+Up is Up.
#include "platform/terminal_keys.h"

#include "platform/console.h"

namespace {

constexpr char escape = 27;
// A sequence still without its final byte after this many bytes is not a key: it is thrown away.
constexpr std::size_t longest_sequence = 32;

TerminalKey plain(std::size_t length, int code)
{
    TerminalKey key;
    key.length = length;
    key.count = 1;
    key.codes[0] = code;
    return key;
}

TerminalKey extended(std::size_t length, int scan_code)
{
    if (scan_code == 0) {
        TerminalKey key;
        key.length = length;
        return key;
    }
    TerminalKey key;
    key.length = length;
    key.count = 2;
    key.codes[0] = 0;
    key.codes[1] = scan_code;
    return key;
}

TerminalKey nothing(std::size_t length) { return extended(length, 0); }

TerminalKey incomplete() { return TerminalKey{}; }

// The final letter of ESC [ ... X or ESC O X: cursor keys, Home and End, F1..F4.
int letter_scan_code(char final)
{
    switch (final) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'P': return KEY_F1;
    case 'Q': return KEY_F1 + 1;
    case 'R': return KEY_F1 + 2;
    case 'S': return KEY_F1 + 3;
    default: return 0;
    }
}

// The number of ESC [ n ~: editing keys (VT and rxvt numbering) and F1..F12.
int tilde_scan_code(int number)
{
    switch (number) {
    case 1: case 7: return KEY_HOME;
    case 2: return KEY_INS;
    case 3: return KEY_DEL;
    case 4: case 8: return KEY_END;
    case 5: return KEY_PGUP;
    case 6: return KEY_PGDN;
    case 11: case 12: case 13: case 14: case 15: return KEY_F1 + (number - 11);   // F1..F5
    case 17: case 18: case 19: case 20: case 21: return KEY_F1 + 5 + (number - 17);  // F6..F10
    case 23: return KEY_F11;
    case 24: return KEY_F12;
    default: return 0;
    }
}

bool is_parameter(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The key of ESC [ or ESC O (introducer at bytes[1]) whose parameters and final byte have all come;
// length 0 while they have not.
TerminalKey decode_sequence(std::string_view bytes)
{
    const bool csi = bytes[1] == '[';

    // Linux console: ESC [ [ A .. ESC [ [ E are F1..F5.
    if (csi && bytes.size() >= 3 && bytes[2] == '[') {
        if (bytes.size() < 4) return incomplete();
        const char letter = bytes[3];
        return letter >= 'A' && letter <= 'E' ? extended(4, KEY_F1 + (letter - 'A')) : nothing(4);
    }

    // Parameters: the first number decides a ~ key; a modifier after ';' is dropped.
    int number = 0;
    bool in_first_number = true;
    std::size_t at = 2;
    for (; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (!is_parameter(byte)) break;
        if (byte >= '0' && byte <= '9' && in_first_number) {
            if (number < 1000) number = number * 10 + (byte - '0');
        } else {
            in_first_number = false;
        }
        if (at >= longest_sequence) return nothing(at + 1);
    }
    if (at == bytes.size()) return incomplete();

    const auto final = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = at + 1;
    if (!is_final(final)) {
        // Not a sequence a terminal sends (ESC [ typed by hand, then RETURN): the ESC stands alone.
        return plain(1, escape);
    }
    if (!csi && final == 'M') return plain(length, 13);   // keypad Enter in application mode
    if (csi && final == '~') return extended(length, tilde_scan_code(number));
    return extended(length, letter_scan_code(static_cast<char>(final)));
}

}  // namespace

TerminalKey decode_terminal_key(std::string_view bytes, bool more_may_follow)
{
    if (bytes.empty()) return incomplete();
    const auto first = static_cast<unsigned char>(bytes[0]);

    if (first == escape) {
        if (bytes.size() == 1) return more_may_follow ? incomplete() : plain(1, escape);
        if (bytes[1] != '[' && bytes[1] != 'O') return plain(1, escape);   // Alt+key: ESC, then the key
        TerminalKey key = decode_sequence(bytes);
        if (key.length == 0 && !more_may_follow) return plain(1, escape);
        return key;
    }

    switch (first) {
    case '\r':
    case '\n': return plain(1, 13);
    case 127:
    case 8: return plain(1, 8);
    case 3: {
        TerminalKey key = nothing(1);
        key.quit = true;
        return key;
    }
    case 0: return nothing(1);   // Ctrl+Space: a lone 0 would pass for the start of an extended key
    default: break;
    }
    // Bytes of characters beyond ASCII: the program's keys and font are ASCII only.
    if (first >= 0x80) return nothing(1);
    return plain(1, first);
}
