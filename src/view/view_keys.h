// The live view's keys as its help shows them: the short help line under the picture and the full
// list that F1 or ? puts over it. The one list the drawing, the manual page and the README follow.
#pragma once

struct ViewKeyHelp {
    const char* keys;  // "PageUp PageDown"
    const char* does;  // "selected dimension +1 % / -1 % (Shift: 0.1 %)"
};

inline constexpr const char* view_help_line =
    "F1 or ? keys   Left Right slide angle   Space pause   Up Down select   PageUp PageDown change   0 compute   "
    "g ghost   u undo   s save   r report   q quit";

inline constexpr ViewKeyHelp view_keys[] = {
    {"Left Right", "slide angle by 0.5 degree (Shift: 0.05)"},
    {"Space", "pause and resume the moving gear"},
    {", .", "crank one degree back or on, while paused"},
    {"Home End", "crank to dead centre: step 0 or 180"},
    {"+ -", "speed, 1 to 200 revolutions a minute"},
    {"Up Down", "select a dimension"},
    {"PageUp PageDown", "selected dimension +1 % / -1 % of its value (Shift: 0.1 %)"},
    {"0", "computed value of the selected dimension (lap, af, at, fg, gh, mh, rs)"},
    {"g", "ghost the starting design in grey"},
    {"u", "undo the last change"},
    {"s", "save under a new title (typed here)"},
    {"r", "write the report page of the current design"},
    {"q Escape", "quit (asks when there are unsaved changes)"},
    {"F1 ?", "this list"},
    {"mouse", "drag f (af), j (cd, at), m (mh); wheel zooms; drag elsewhere pans"},
};
