// The script of a headless run of the live view: one step a line, read whole before the run starts
// so that a bad line is refused before anything is done.
//
//   key NAME [COUNT]     a key COUNT times (default once); NAME is Left, Right, Up, Down, PageUp,
//                        PageDown, Home, End, F1, Escape, Return, Backspace, Tab, Delete, Space, or
//                        one printable character (`key .`, `key +`, `key ?`); shift+NAME holds Shift
//   text TEXT            the characters of TEXT typed, as into the prompt line (the rest of the line)
//   press X Y, release X Y, move X Y    the left mouse button, and the pointer, at window pixels
//   drag X0 Y0 X1 Y1     press at X0 Y0, move to X1 Y1, release there
//   wheel N at X Y       N notches of the wheel at X Y (+ away from the user: closer)
//   size W H             the window made W x H pixels
//   close                the window's close box
//   frames N             the animation runs N frames (1/60 s each), and the keys have gone quiet
//   screenshot FILE      the picture now, as a PNG
//
// Blank lines and lines beginning with # are skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/view_window.h"

struct ScriptStep {
    enum class Kind { event, frames, screenshot };
    Kind kind = Kind::event;
    std::vector<WindowEvent> events;  // Kind::event: in order
    int frames = 0;  // Kind::frames
    std::string file;  // Kind::screenshot
    std::string line;  // the line as written, for the transcript
    int number = 0;  // its line number in the script, from 1
};

// The steps of `text`; throws std::invalid_argument "line N: what is wrong" for a line that is not
// a step.
std::vector<ScriptStep> parse_view_script(const std::string& text);

// The largest window and count a script may ask for.
inline constexpr int largest_window_side = 8192;
