// Typing a field: the accepted keys of each place, the echo and its wiping, and the zero-filled
// buffer the typed characters go into.
#include "input/field_entry.h"

#include "input/field_buffer.h"
#include "kinematics/failure.h"
#include "platform/console.h"
#include "platform/graphics.h"

#include <cstdlib>

namespace {

constexpr int key_return = 13;
constexpr int key_backspace = 8;

bool is_digit(int code) { return code >= '0' && code <= '9'; }

// Model engineers write a decimal with a leading point (".125"). Under the rules that write it out,
// a point typed where no digit has come yet is preceded by the zero it stands for, so the echo
// shows the value that will be taken; BACKSPACE then removes the two characters one by one.
bool needs_leading_zero(FieldKind kind, const FieldRules& rules, const char* buffer, int count)
{
    if (kind != FieldKind::real || rules.one_point_anywhere) return false;
    return count == 0 || (count == 1 && buffer[0] == '-');
}

// Whether `code` may be typed at this place of the field. The first place takes a sign but no
// BACKSPACE (there is nothing to remove). `point_allowed` says whether a decimal point may come
// here under the rules of the field.
bool accepted(FieldKind kind, bool first_place, bool point_allowed, int code)
{
    if (code == key_return) return true;
    if (!first_place && code == key_backspace) return true;
    switch (kind) {
    case FieldKind::text:
        return code >= 48 && code <= 122;
    case FieldKind::real:
        return is_digit(code) || (first_place && code == '-') || (code == '.' && point_allowed);
    case FieldKind::integer:
        return is_digit(code) || (first_place && code == '-');
    }
    return false;
}

// The next key accepted for this place; an extended key (0, then its scan code) is dropped whole,
// and codes above 127 are never accepted.
int next_accepted_key(FieldKind kind, bool first_place, bool point_allowed)
{
    for (;;) {
        const int code = getch();
        if (code == 0) {
            getch();
            continue;
        }
        if (code > 0 && code <= 127 && accepted(kind, first_place, point_allowed, code)) return code;
    }
}

}  // namespace

char* take_field_buffer(std::size_t size)
{
    void* buffer = std::calloc(size, 1);
    if (buffer == nullptr) fail_text("no memory for an entry field\n");
    return static_cast<char*>(buffer);
}

bool read_field(FieldKind kind, const FieldRules& rules, int capacity, double xpos, double ypos,
                std::string& typed)
{
    char* buffer = take_field_buffer(static_cast<std::size_t>(capacity) + 1);
    int count = 0;
    bool has_point = false;

    if (rules.discard_typed_ahead)
        while (kbhit()) getch();

    for (;;) {
        const bool first_place = count == 0;
        const bool point_allowed = !rules.one_point_anywhere || !has_point;
        const int code = next_accepted_key(kind, first_place, point_allowed);
        if (code == key_return) break;
        if (code == key_backspace) {
            // Text has no background, so the echo is wiped by drawing it again in the wiping
            // colour, then the shortened text is drawn.
            --count;
            setcolor(rules.wipe_colour);
            outtextxy(xpos, ypos, buffer);
            if (buffer[count] == '.') has_point = false;
            setcolor(rules.echo_colour);
            buffer[count] = '\0';
            outtextxy(xpos, ypos, buffer);
        } else {
            if (code == '.' && count + 2 <= capacity && needs_leading_zero(kind, rules, buffer, count))
                buffer[count++] = '0';
            buffer[count++] = static_cast<char>(code);
            if (code == '.') has_point = true;
            outtextxy(xpos, ypos, buffer);
        }
        // The character that fills the field ends it without RETURN.
        if (count >= capacity) break;
    }
    const bool entered = count > 0;
    typed = buffer;
    std::free(buffer);
    return entered;
}
