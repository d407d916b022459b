// Keys of the text phase as a terminal in raw mode sends them: one byte for the printable keys, RETURN,
// BACKSPACE and ESCAPE, an escape sequence (xterm, VT and Linux console forms) for the cursor, editing
// and function keys. Turned into the program's key codes, an extended key as 0 and its scan code.
#pragma once

#include <cstddef>
#include <string_view>

struct TerminalKey {
    // Bytes at the front of the input that make up this key; 0 when they begin an escape sequence
    // that is not complete yet (wait for more, or decode again with more_may_follow = false).
    std::size_t length = 0;
    // Codes the key gives: none (a key the program has no code for), one, or two (0, scan code).
    int count = 0;
    int codes[2] = {0, 0};
    // Ctrl+C: the user ends the program.
    bool quit = false;
};

// Decodes the key at the front of `bytes`, which must not be empty. `more_may_follow` is true while
// the rest of a sequence could still arrive; once the short wait after the last byte has passed it is
// false, and what has come is taken as it stands: a lone ESC is the ESCAPE key, and the bytes after an
// unfinished ESC are read as keys of their own.
TerminalKey decode_terminal_key(std::string_view bytes, bool more_may_follow);
