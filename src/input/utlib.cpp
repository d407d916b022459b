// Keyboard entry on the graphics screen: a text, a real or an integer typed at a pixel position with
// an echo there, the current value kept when the user only presses RETURN; the labelled edit line of
// one design value; and single-key answers such as Y/N.
#include "input/utlib.h"

#include "input/field_buffer.h"
#include "platform/console.h"
#include "platform/graphics.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int key_return = 13;
constexpr int key_backspace = 8;
constexpr int number_capacity = 10;   // characters of a number field
constexpr std::size_t edit_line_size = 50;
constexpr std::size_t value_text_shown = 11;   // characters of the formatted value on an edit line

enum class FieldKind { text, real, integer };

std::string last_echo;   // what the last field left on the screen

bool is_digit(int code) { return code >= '0' && code <= '9'; }

// Whether `code` may be typed at this place of the field. The first position takes a sign but no
// BACKSPACE (there is nothing to remove); a real takes its decimal point only after the first place.
bool accepted(FieldKind kind, bool first_position, int code)
{
    if (code == key_return) return true;
    if (!first_position && code == key_backspace) return true;
    switch (kind) {
    case FieldKind::text:
        return code >= 48 && code <= 122;
    case FieldKind::real:
        return is_digit(code) || (first_position ? code == '-' : code == '.');
    case FieldKind::integer:
        return is_digit(code) || (first_position && code == '-');
    }
    return false;
}

// The next key accepted for this place; an extended key (0, then its scan code) is dropped whole.
// Codes above 127 are never accepted: they are negative as characters.
int next_accepted_key(FieldKind kind, bool first_position)
{
    for (;;) {
        const int code = getch();
        if (code == 0) {
            getch();
            continue;
        }
        const int as_char = static_cast<signed char>(static_cast<unsigned char>(code));
        if (code >= 0 && code <= 255 && accepted(kind, first_position, as_char)) return as_char;
    }
}

// Reads one field of at most `capacity` characters at (xpos, ypos) and echoes it there. Returns the
// zero-filled buffer for the caller to convert and free; its first cell holds RETURN when the field
// was left empty, which means "keep the value".
char* read_field(FieldKind kind, int capacity, double xpos, double ypos)
{
    char* buffer = take_field_buffer(static_cast<std::size_t>(capacity) + 1);
    int count = 0;
    const int entry_colour = getcolor();

    // Keys pressed before the field opened are not meant for it.
    while (kbhit()) getch();

    for (;;) {
        const int code = next_accepted_key(kind, count == 0);
        if (count == 0) {
            buffer[0] = static_cast<char>(code);
            if (code != key_return) outtextxy(xpos, ypos, buffer);
            count = 1;
            if (code == key_return) break;
        } else if (code == key_backspace) {
            // Text has no background, so the echo is wiped by drawing it again in the background
            // colour, then the shortened text is drawn.
            --count;
            setcolor(getbkcolor());
            outtextxy(xpos, ypos, buffer);
            setcolor(entry_colour);
            buffer[count] = '\0';
            outtextxy(xpos, ypos, buffer);
        } else if (code == key_return) {
            break;
        } else {
            buffer[count] = static_cast<char>(code);
            outtextxy(xpos, ypos, buffer);
            ++count;
        }
        // The character that fills the field ends it without RETURN.
        if (count >= capacity) break;
    }
    last_echo = buffer[0] == key_return ? "" : buffer;
    return buffer;
}

bool kept(const char* buffer) { return buffer[0] == key_return; }

// The typed integer as the 16-bit value nearest to it: ten typed characters can exceed 16 bits.
std::int16_t to_int16(const char* text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT16_MAX) value = INT16_MAX;
    if (value < INT16_MIN) value = INT16_MIN;
    return static_cast<std::int16_t>(value);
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

char* take_field_buffer(std::size_t size)
{
    void* buffer = std::calloc(size, 1);
    if (buffer == nullptr) {
        closegraph();
        con_printf("no memory for an entry field\n");
        con_printf("any key to quit");
        con_flush();
        getch();
        std::exit(1);
    }
    return static_cast<char*>(buffer);
}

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
    char* buffer = read_field(FieldKind::text, n, xpos, ypos);
    if (!kept(buffer)) std::memcpy(text, buffer, std::strlen(buffer) + 1);
    std::free(buffer);
}

const char* last_field_echo() { return last_echo.c_str(); }

void gdouble(double xpos, double ypos, double* number)
{
    char* buffer = read_field(FieldKind::real, number_capacity, xpos, ypos);
    // atof reads the longest leading number: "1.2.3" is 1.2 and a lone "-" is 0.
    if (!kept(buffer)) *number = std::atof(buffer);
    std::free(buffer);
}

void gint(double xpos, double ypos, std::int16_t* number)
{
    char* buffer = read_field(FieldKind::integer, number_capacity, xpos, ypos);
    if (!kept(buffer)) *number = to_int16(buffer);
    std::free(buffer);
}

void swapd(const char* nam, double xpos, double ypos, double* nm)
{
    char value_text[value_text_shown + 1];
    std::snprintf(value_text, sizeof value_text, " %10.3f", *nm);
    show_edit_line(nam, value_text, ypos);
    gdouble(xpos, ypos, nm);
    clearviewport();
}

void swapi(const char* nam, double xpos, double ypos, std::int16_t* nm)
{
    char value_text[value_text_shown + 1];
    std::snprintf(value_text, sizeof value_text, " %7d", static_cast<int>(*nm));
    show_edit_line(nam, value_text, ypos);
    gint(xpos, ypos, nm);
    clearviewport();
}
