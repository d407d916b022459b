// Reading the live view's headless script.
#include "view/view_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

// Bounds both the repeat count of a key step, and so the events built for it, and the frames of
// one step, which are cast to int. Two messages below spell the number out.
constexpr int largest_count = 100000;

struct KeyName {
    const char* name;
    WindowKey key;
};
// Names match exactly, case included. A word not found here can still be a key if it is one
// printable character.
constexpr KeyName key_names[] = {
    {"Left", WindowKey::left},     {"Right", WindowKey::right},    {"Up", WindowKey::up},
    {"Down", WindowKey::down},     {"PageUp", WindowKey::page_up}, {"PageDown", WindowKey::page_down},
    {"Home", WindowKey::home},     {"End", WindowKey::end},        {"F1", WindowKey::f1},
    {"Escape", WindowKey::escape}, {"Return", WindowKey::enter},   {"Backspace", WindowKey::backspace},
    {"Tab", WindowKey::tab},       {"Delete", WindowKey::del},
};

// `value` is written even when the result is false, so callers use it only after true. errno is
// cleared first because strtol sets it on overflow but never resets it.
bool whole_number(const std::string& text, long low, long high, long& value)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The whole word: a zero byte inside it ends strtol's reading, not the word.
    return errno == 0 && end == text.c_str() + text.size() && value >= low && value <= high;
}

// strtod also reads "nan" and "inf"; the open range from -1e6 to 1e6 refuses them, since a NaN
// fails both comparisons.
bool real_number(const std::string& text, double& value)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && value > -1e6 && value < 1e6;
}

WindowEvent key_event(const std::string& word)
{
    WindowEvent event;
    std::string name = word;
    // "shift+" with nothing after it is left whole and ends as an unknown name, while "shift+Left"
    // becomes "Left" with the flag set.
    const bool shift = name.rfind("shift+", 0) == 0 && name.size() > 6;
    if (shift) name = name.substr(6);
    // Steps are split at white space, so a blank can't be written as itself; as a one-character
    // name it passes the printable test below.
    if (name == "Space") name = " ";
    for (const KeyName& k : key_names)
        if (name == k.name) {
            event.kind = WindowEvent::Kind::key;
            event.key = k.key;
            event.shift = shift;
            return event;
        }
    // Named keys have been tried already, so what is left must be a single character from 32 to
    // 126.
    if (name.size() == 1 && name[0] >= 32 && name[0] < 127) {
        event.kind = WindowEvent::Kind::character;
        event.character = name[0];
        return event;
    }
    throw std::invalid_argument("no key is named '" + word + "'");
}

WindowEvent pointer_event(WindowEvent::Kind kind, double x, double y)
{
    WindowEvent event;
    event.kind = kind;
    event.button = 1;
    event.x = x;
    event.y = y;
    return event;
}

// Turns one line, already free of its indent, into a step. Branches that only add events leave
// `kind` at its default, which run_view_headless must see as an event step. A malformed line
// throws std::invalid_argument, without the line number, which parse_view_script adds.
ScriptStep step_of(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    ScriptStep step;
    step.line = line;
    // Must come before `point`, which indexes `words` without checking how many there are.
    auto need = [&](std::size_t n, const char* form) {
        if (words.size() != n) throw std::invalid_argument(std::string("needs ") + form);
    };
    auto point = [&](std::size_t at) {
        double x = 0, y = 0;
        if (!real_number(words[at], x) || !real_number(words[at + 1], y))
            throw std::invalid_argument("a point is two numbers of window pixels, not '" + words[at] + " " +
                                        words[at + 1] + "'");
        return std::pair{x, y};
    };
    long n = 0;
    if (verb == "key") {
        if (words.empty() || words.size() > 2) throw std::invalid_argument("needs key NAME [COUNT]");
        if (words.size() == 2 && !whole_number(words[1], 1, largest_count, n))
            throw std::invalid_argument("a count is a whole number from 1 to 100000");
        const WindowEvent event = key_event(words[0]);
        // "key Left 3" gives three equal events. Without a count `n` is still 0, so the one event
        // is asked for explicitly.
        step.events.assign(words.size() == 2 ? n : 1, event);
    } else if (verb == "text") {
        // Taken from the line rather than from `words`, so that blanks are kept: one separator is
        // skipped, and "text" followed by two blanks and "ab" types a blank, a and b. "text" alone
        // gives no events.
        const std::size_t at = line.find("text") + 4;
        const std::string typed = at < line.size() ? line.substr(at + 1) : "";
        for (char c : typed) {
            if (c < 32 || c >= 127) throw std::invalid_argument("text is printable ASCII");
            WindowEvent event;
            event.kind = WindowEvent::Kind::character;
            event.character = c;
            step.events.push_back(event);
        }
    } else if (verb == "press" || verb == "release" || verb == "move") {
        need(2, (verb + " X Y").c_str());
        const auto [x, y] = point(0);
        step.events.push_back(pointer_event(verb == "press"         ? WindowEvent::Kind::button_down
                                                : verb == "release" ? WindowEvent::Kind::button_up
                                                                    : WindowEvent::Kind::motion,
                                            x, y));
    } else if (verb == "drag") {
        need(4, "drag X0 Y0 X1 Y1");
        const auto [x0, y0] = point(0);
        const auto [x1, y1] = point(2);
        // The pointer is moved to the start before the button goes down, and to the end while it
        // is still down.
        step.events.push_back(pointer_event(WindowEvent::Kind::motion, x0, y0));
        step.events.push_back(pointer_event(WindowEvent::Kind::button_down, x0, y0));
        step.events.push_back(pointer_event(WindowEvent::Kind::motion, x1, y1));
        step.events.push_back(pointer_event(WindowEvent::Kind::button_up, x1, y1));
    } else if (verb == "wheel") {
        need(4, "wheel N at X Y");
        if (!whole_number(words[0], -100, 100, n) || n == 0 || words[1] != "at")
            throw std::invalid_argument("needs wheel N at X Y, N a whole number from -100 to 100 but 0");
        const auto [x, y] = point(2);
        WindowEvent event = pointer_event(WindowEvent::Kind::wheel, x, y);
        event.wheel = static_cast<int>(n);
        // The motion brings the pointer to the place before the wheel turns. All N notches travel
        // in one event, not in N events.
        step.events.push_back(pointer_event(WindowEvent::Kind::motion, x, y));
        step.events.push_back(event);
    } else if (verb == "size") {
        long w = 0, h = 0;
        // The number of words is tested first, so the words are read only when both exist.
        if (words.size() != 2 || !whole_number(words[0], 1, largest_window_side, w) ||
            !whole_number(words[1], 1, largest_window_side, h))
            throw std::invalid_argument("needs size W H, each from 1 to 8192");
        WindowEvent event;
        event.kind = WindowEvent::Kind::resize;
        event.width = static_cast<int>(w);
        event.height = static_cast<int>(h);
        step.events.push_back(event);
    } else if (verb == "close") {
        need(0, "close alone");
        WindowEvent event;
        event.kind = WindowEvent::Kind::close;
        step.events.push_back(event);
    } else if (verb == "frames") {
        // Zero is accepted: run_view_headless still settles the view after such a step.
        if (words.size() != 1 || !whole_number(words[0], 0, largest_count, n))
            throw std::invalid_argument("needs frames N, N from 0 to 100000");
        step.kind = ScriptStep::Kind::frames;
        step.frames = static_cast<int>(n);
    } else if (verb == "screenshot") {
        // The rest of the line is the file name, so it may hold blanks: "screenshot a b.png" names
        // "a b.png". Trailing blanks belong to the name too.
        const std::size_t at = line.find("screenshot") + 10;
        step.kind = ScriptStep::Kind::screenshot;
        step.file = at < line.size() ? line.substr(at + 1) : "";
        if (step.file.empty()) throw std::invalid_argument("needs screenshot FILE");
    } else {
        throw std::invalid_argument("'" + verb +
                                    "' is not a step (key, text, press, release, move, drag, wheel, "
                                    "size, close, frames, screenshot)");
    }
    return step;
}

}  // namespace

// The whole script is read before any step is returned, and the first bad line throws, so a caller
// never gets part of a script. An empty script gives no steps.
std::vector<ScriptStep> parse_view_script(const std::string& text)
{
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so a step after one comment line is number 2, as an
        // editor shows it.
        ++number;
        // With CRLF line ends the carriage return would otherwise become part of a typed text or a
        // file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        // Only a # that comes first makes a comment; in "text a#b" it is typed.
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first);
        try {
            steps.push_back(step_of(line));
            steps.back().number = number;
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + error.what());
        }
    }
    return steps;
}
