// An independent check, for the tests and the fuzz target, of what reaches a terminal: written
// apart from the program's own filter of shown text, so that a fault there is not checked by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where `text` holds what a terminal takes as a control: C0 but the line feed (and the carriage
// return where `returns_allowed`), DEL, the C1
// controls U+0080 to U+009F in UTF-8, and the bytes 128 to 159 that are no part of a UTF-8
// character. npos when none.
inline std::size_t control_at(const std::string& text, bool returns_allowed = false)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        // The length of a whole UTF-8 character at i (shortest form, no surrogate), else 1.
        std::size_t length = 1;
        const std::size_t wanted = byte(i) >= 0xc2 && byte(i) <= 0xdf ? 2 : byte(i) >= 0xe0 && byte(i) <= 0xef ? 3
                                   : byte(i) >= 0xf0 && byte(i) <= 0xf4                                     ? 4
                                                                                                            : 1;
        if (wanted > 1 && i + wanted <= text.size()) {
            std::uint32_t code = byte(i) & (0xff >> (wanted + 1));
            bool whole = true;
            for (std::size_t k = 1; k < wanted; ++k) {
                whole = whole && (byte(i + k) & 0xc0) == 0x80;
                code = code << 6 | (byte(i + k) & 0x3f);
            }
            const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (whole && code >= least[wanted] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
                if (code < 0xa0)
                    return i;
                length = wanted;
            }
        }
        if (length == 1 && ((byte(i) < 32 && byte(i) != '\n' && !(returns_allowed && byte(i) == '\r')) || byte(i) == 127 || (byte(i) >= 0x80 && byte(i) < 0xa0)))
            return i;
        i += length;
    }
    return std::string::npos;
}
