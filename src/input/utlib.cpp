// Keyboard entry on the graphics screen: a text, a real or an integer typed at a pixel position with
// an echo there, the current value kept when the user only presses RETURN; the labelled edit line of
// one design value; and single-key answers such as Y/N.
#include "input/utlib.h"

#include "input/field_buffer.h"
#include "input/field_entry.h"
#include "locodata/int16.h"
#include "platform/console.h"
#include "platform/formatted.h"
#include "platform/gcc12_restrict.h"
#include "platform/graphics.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int number_capacity = 10;   // characters of a number field
constexpr std::size_t edit_line_size = 50;
constexpr std::size_t value_text_shown = 11;   // characters of the formatted value on an edit line

std::string last_echo;   // what the last field left on the screen

// Reads a field at (xpos, ypos) of the viewport: keys typed before it opened are thrown away, a
// decimal point typed before any digit of a real is taken as "0." ("-0." after the minus sign),
// and BACKSPACE wipes in the background colour and redraws in the colour the entry began with.
// False when the field was left empty.
bool read_graphics_field(FieldKind kind, int capacity, double xpos, double ypos, std::string& typed)
{
    const FieldRules rules{true, false, getbkcolor(), getcolor()};
    const bool entered = read_field(kind, rules, capacity, xpos, ypos, typed);
    last_echo = typed;
    return entered;
}

// The label and the formatted current value (already cut to its first characters), drawn at the
// left edge of the viewport on the entry's row.
void show_edit_line(const char* nam, const char* value_text, double ypos)
{
    char* edit_line = take_field_buffer(edit_line_size);
    // The label may fill the line only so far that the value still fits with its terminator.
    const std::size_t label_length = strnlen(nam, edit_line_size - 1 - value_text_shown);
    const std::size_t value_length = strnlen(value_text, value_text_shown);
    std::memcpy(edit_line, nam, label_length);
    std::memcpy(edit_line + label_length, value_text, value_length);
    outtextxy(0, ypos, edit_line);
    std::free(edit_line);
}

}  // namespace

char choose(const char* pos_ans)
{
    for (;;) {
        const int code = getch();
        // A zero (first code of an extended key) would otherwise match the end of pos_ans.
        if (code <= 0 || code > 255) continue;
        const int answer = std::toupper(code);
        if (std::strchr(pos_ans, answer) != nullptr) return static_cast<char>(answer);
    }
}

void gtext(int n, double xpos, double ypos, char* text)
{
    if (n < 1) {
        std::fprintf(stderr, "gtext: a field needs room for one character (n = %d)\n", n);
        std::abort();
    }
    std::string typed;
    if (read_graphics_field(FieldKind::text, n, xpos, ypos, typed))
        std::memcpy(text, typed.c_str(), typed.size() + 1);
}

const char* last_field_echo() { return last_echo.c_str(); }

void gdouble(double xpos, double ypos, double* number)
{
    std::string typed;
    // atof reads the longest leading number: "1.2.3" is 1.2 and a lone "-" is 0.
    if (read_graphics_field(FieldKind::real, number_capacity, xpos, ypos, typed))
        *number = std::atof(typed.c_str());
}

void gint(double xpos, double ypos, std::int16_t* number)
{
    std::string typed;
    // Ten typed characters can exceed 16 bits: the nearest 16-bit value is stored.
    if (read_graphics_field(FieldKind::integer, number_capacity, xpos, ypos, typed))
        *number = nearest_int16(std::strtoll(typed.c_str(), nullptr, 10));
}

// The value's text built as " " + figure draws GCC 12's false -Wrestrict in a Release build.
GCC12_FALSE_RESTRICT_BEGIN
void swapd(const char* nam, double xpos, double ypos, double* nm)
{
    // At most the characters the line shows; a value that rounds to zero reads 0.000, never -0.000,
    // and one that is not finite (computed from huge dimensions) "---".
    const std::string value_text =
        (std::isfinite(*nm) ? formatted(" %10.3f", *nm) : " " + figure(*nm, 10, 3)).substr(0, value_text_shown);
    show_edit_line(nam, value_text.c_str(), ypos);
    gdouble(xpos, ypos, nm);
    clearviewport();
}
GCC12_FALSE_RESTRICT_END

void swapi(const char* nam, double xpos, double ypos, std::int16_t* nm)
{
    char value_text[value_text_shown + 1];
    std::snprintf(value_text, sizeof value_text, " %7d", static_cast<int>(*nm));
    show_edit_line(nam, value_text, ypos);
    gint(xpos, ypos, nm);
    clearviewport();
}
