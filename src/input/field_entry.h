// The one way a text or a number is typed at a screen position: keys judged by the place they would
// fill, the echo drawn as the user types, BACKSPACE wiping it, the field ending by itself when full
// and RETURN on an empty field meaning "keep the value". The graphics-mode fields and the box fields
// differ only in the rules below.
#pragma once

#include <string>

enum class FieldKind { text, real, integer };

struct FieldRules {
    bool discard_typed_ahead;   // keys pressed before the field opened are not meant for it
    bool one_point_anywhere;    // a real may begin with its decimal point but hold only one (else:
                                // any number of points, and one typed before the first digit is
                                // written out as "0." or, after the minus sign, "-0.")
    int wipe_colour;            // what BACKSPACE draws the old echo in, which wipes it
    int echo_colour;            // what the shortened echo is then drawn in, and stays set
};

// Reads one field of at most `capacity` characters (at least 1) with its echo at (xpos, ypos) of the
// active viewport. Returns false when the field was left empty (RETURN first, or after BACKSPACE
// had removed everything); otherwise `typed` holds the text. The echo stays on the screen.
bool read_field(FieldKind kind, const FieldRules& rules, int capacity, double xpos, double ypos,
                std::string& typed);
