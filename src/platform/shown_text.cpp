// Showing text from outside the program without its control characters, and making it valid UTF-8.
#include "platform/shown_text.h"

namespace {

bool is_c1_byte(unsigned char byte) { return byte >= 0x80 && byte < 0xa0; }

// The length of the whole UTF-8 sequence at text[i], or 0 when none begins there.
std::size_t utf8_sequence(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;   // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;    // no overlong forms
        if (lead == 0xed) high = 0x9f;   // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;    // no overlong forms
        if (lead == 0xf4) high = 0x8f;   // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf)
            return 0;
    return length;
}

}  // namespace

std::string shown_text(std::string_view text)
{
    // Printable ASCII, all a table's line holds, is kept as it is without a look at its sequences.
    std::size_t plain = 0;
    while (plain < text.size() && text[plain] >= 32 && text[plain] < 127)
        ++plain;
    std::string shown(text.substr(0, plain));
    if (plain == text.size())
        return shown;
    shown.reserve(text.size());
    for (std::size_t i = plain; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8_sequence(text, i);
        if (length > 1) {
            // A character in UTF-8: kept whole, unless it is one of the C1 controls (0xc2 0x80 to
            // 0xc2 0x9f).
            if (byte == 0xc2 && is_c1_byte(static_cast<unsigned char>(text[i + 1])))
                shown += '?';
            else
                shown.append(text.substr(i, length));
            i += length;
            continue;
        }
        shown += byte < 32 || byte == 127 || is_c1_byte(byte) ? '?' : text[i];
        ++i;
    }
    return shown;
}

std::string shown_lines(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        shown += shown_text(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        shown += '\n';
        start = end + 1;
    }
    return shown;
}

std::string valid_utf8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_sequence(text, i);
        if (length == 0) {
            valid += "\xef\xbf\xbd";
            ++i;
        } else {
            valid.append(text.substr(i, length));
            i += length;
        }
    }
    return valid;
}
