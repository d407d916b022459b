// The live view's keys, listed once. Each row names its keys as the key list shows them, says what
// they do, gives the short form the foot line shows (and where in that line), and holds the presses
// that do it with the action of each. The key switch, the foot line and the F1 list all walk it.
#pragma once

#include <optional>
#include <vector>

#include "platform/view_window.h"

class ViewSession;

// One key of a row: a key of the window, or a printable character, and what it does (`shift` is
// whether Shift was held, for the keys whose step it makes finer).
struct KeyPress {
    std::optional<WindowKey> key;
    char character = 0;
    void (*act)(ViewSession& view, bool shift);
};

struct ViewKeyRow {
    const char* keys;   // "Left/Right", as the key list names them
    const char* help;   // "slide angle 0.5 degree (Shift 0.05)"; null: not in the key list
    const char* foot;   // "Left/Right slide angle", its short form in the foot line; null: none
    int foot_place;     // the order of the short forms in the foot line, from 1
    std::vector<KeyPress> presses;   // none for the mouse's row, which only tells
};

// Every row, in the order of the key list.
const std::vector<ViewKeyRow>& view_key_rows();

// The action of a key of the window, or of a character; null for a key the view does not take.
using KeyAction = void (*)(ViewSession& view, bool shift);
KeyAction key_action(WindowKey key);
KeyAction character_action(char c);
