// The live view's table of keys and the lookups the key switch makes in it.
#include "view/view_keys.h"

#include "view/view_state.h"

// Keeps the key table as static data built on the first call, and answers each lookup by walking
// it in row order until a press matches. The presses hold lambdas without captures, which convert
// to plain function pointers, so a lookup hands back only the action and the caller supplies the
// view and the state of Shift. The foot line and the key list read their words from the same rows,
// so a changed row changes them too.
const std::vector<ViewKeyRow>& view_key_rows()
{
    // Each action is a small function of the view; the table is its one list.
    using V = ViewSession;
    // A press with an empty key is found by its character; one with a key leaves the character 0.
    // The foot places need not follow the row order: quit has place 5, ahead of ghost at 6, so it
    // stays longer when the foot line is cut short.
    static const std::vector<ViewKeyRow> rows = {
        {"F1 or ?", nullptr, nullptr, 0,
         {{WindowKey::f1, 0, [](V& v, bool) { v.toggle_help(); }}, {{}, '?', [](V& v, bool) { v.toggle_help(); }}}},
        {"Left/Right", "slide angle 0.5 degree (Shift 0.05)", "Left/Right slide angle", 1,
         {{WindowKey::left, 0, [](V& v, bool shift) { v.notch(-(shift ? fine_notch_hundredths : notch_hundredths)); }},
          {WindowKey::right, 0, [](V& v, bool shift) { v.notch(shift ? fine_notch_hundredths : notch_hundredths); }}}},
        {"Space", "pause/resume", "Space pause", 2, {{{}, ' ', [](V& v, bool) { v.toggle_pause(); }}}},
        {", and .", "step one degree when paused", nullptr, 0,
         {{{}, ',', [](V& v, bool) { v.step_crank(-1); }}, {{}, '.', [](V& v, bool) { v.step_crank(1); }}}},
        {"Home/End", "crank to 0 or 180 degrees", nullptr, 0,
         {{WindowKey::home, 0, [](V& v, bool) { v.set_crank(0); }},
          {WindowKey::end, 0, [](V& v, bool) { v.set_crank(180); }}}},
        {"+ and -", "speed", nullptr, 0,
         {{{}, '+', [](V& v, bool) { v.change_speed(1); }},
          {{}, '=', [](V& v, bool) { v.change_speed(1); }},
          {{}, '-', [](V& v, bool) { v.change_speed(-1); }}}},
        {"Up/Down", "select a dimension", "Up/Down select", 3,
         {{WindowKey::up, 0, [](V& v, bool) { v.select(-1); }}, {WindowKey::down, 0, [](V& v, bool) { v.select(1); }}}},
        {"PageUp/PageDown", "change it 1 % (Shift 0.1 %)", "PageUp/PageDown change", 4,
         {{WindowKey::page_up, 0, [](V& v, bool shift) { v.change_by_share(true, shift); }},
          {WindowKey::page_down, 0, [](V& v, bool shift) { v.change_by_share(false, shift); }}}},
        {"0", "computed value", "0 computed", 9, {{{}, '0', [](V& v, bool) { v.computed_value(); }}}},
        {"g", "ghost the starting design", "g ghost", 6, {{{}, 'g', [](V& v, bool) { v.toggle_ghost(); }}}},
        {"u", "undo", "u undo", 7, {{{}, 'u', [](V& v, bool) { v.undo(); }}}},
        {"s", "save as a new title", "s save", 8, {{{}, 's', [](V& v, bool) { v.ask_save(); }}}},
        {"r", "write the report", "r report", 10, {{{}, 'r', [](V& v, bool) { v.ask_report(); }}}},
        {"q or Escape", "quit", "q quit", 5,
         {{{}, 'q', [](V& v, bool) { v.ask_to_quit(); }}, {WindowKey::escape, 0, [](V& v, bool) { v.escape(); }}}},
        {"mouse", "drag f, j or m to change them; wheel zooms, a drag elsewhere pans", nullptr, 0, {}},
    };
    return rows;
}

KeyAction key_action(WindowKey key)
{
    // Presses made for a character hold an empty key, which never equals a window key, so they are
    // passed over here.
    for (const ViewKeyRow& row : view_key_rows())
        for (const KeyPress& press : row.presses)
            if (press.key == key) return press.act;
    return nullptr;
}

KeyAction character_action(char c)
{
    // The match is exact, so 'g' finds its row and 'G' finds none.
    for (const ViewKeyRow& row : view_key_rows())
        for (const KeyPress& press : row.presses)
            if (!press.key && press.character == c) return press.act;
    return nullptr;
}
