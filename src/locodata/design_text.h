// A design as one line of text, to paste into a forum post, a page's address or a command line:
// "zovk1", the title as the data file stores it, the slide kind, the fifteen dimensions in the data
// file's order with its six decimals, and a slide angle in degrees, separated by blanks. The line is
// read strictly, since it comes from anywhere: a line that is not exactly such is refused with its
// reason, and nothing of it is used.
#pragma once

#include <string>

#include "locodata/locodata.h"

// The prefix that begins every design text; a later form of the line gets a new one.
inline constexpr const char* design_text_prefix = "zovk1";
// Fields of a design text: the prefix, title, slide kind, the dimensions and the slide angle.
inline constexpr int design_text_fields = 19;
// The largest size of a dimension a design text carries: far beyond any locomotive in any unit,
// and small enough that every product the gear solver forms stays finite.
inline constexpr double design_text_largest = 1e6;
// The longest line read (a whole line of the largest figures is under 300 characters).
inline constexpr std::size_t design_text_longest = 1000;

// The design text of `record` at the slide angle `w` (degrees, three decimals).
std::string design_text(const locodata& record, double w);

struct DesignTextRead {
    bool ok = false;
    locodata record{};
    double slide_angle = 0;
    std::string refusal;   // why not, in words that repeat nothing of the line but its field names
};
// Reads a design text; blanks before and after the line (and a line end after it) are ignored.
DesignTextRead read_design_text(const std::string& line);

// A length typed as a person types one: a decimal (".125", "0.125", "-2"), a fraction ("3/16") or a
// whole number and a fraction ("1 1/2", "-1 1/2", one or more blanks between), blanks around it
// ignored. True with `value` set when the whole text is one of these and finite.
bool parse_length(const std::string& text, double& value);
// A fraction or a whole number and a fraction alone, as parse_length takes them (for a value read
// otherwise as a number, such as a --set value, that may also be a fraction).
bool parse_fraction(const std::string& text, double& value);
