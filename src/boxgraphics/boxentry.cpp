// Typing a text, a real or an integer at a point of a box. The echo is drawn in the current colour
// and wiped with the box's fill colour; keys typed before the field opened are its first keys.
#include "boxgraphics/boxmap.h"
#include "boxgraphics/boxutil.h"
#include "platform/console.h"
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

enum class Field { text, real, integer };

constexpr int key_return = 13;
constexpr int key_backspace = 8;
constexpr int number_capacity = 10;

bool is_digit(int code) { return code >= '0' && code <= '9'; }

// Whether `code` may be typed at position `count` of the field. `nopoint`: no decimal point yet.
bool accepted(Field kind, int count, int code, bool nopoint)
{
    if (code == key_return) {
        return true;
    }
    if (code < 0 || code > 127) {
        return false;
    }
    const bool first = count == 0;
    if (!first && code == key_backspace) {
        return true;
    }
    switch (kind) {
    case Field::text:
        return code >= 48 && code <= 122;
    case Field::real:
        return is_digit(code) || (first && code == '-') || (code == '.' && nopoint);
    case Field::integer:
        return is_digit(code) || (first && code == '-');
    }
    return false;
}

// Runs one entry into `buffer` (capacity characters and a terminator, zero-filled). False when the
// entry was RETURN on an empty field, so the caller keeps its value.
bool box_field(const BOX* pbox, Field kind, int capacity, double x, double y,
               std::vector<char>& buffer)
{
    buffer.assign(static_cast<std::size_t>(capacity) + 1, '\0');
    const double column = to_pixel(box_column(pbox, x));
    const double row = to_pixel(box_row(pbox, y));
    int count = 0;
    bool nopoint = true;

    for (;;) {
        int code = getch();
        if (code < 0) {
            code = key_return;   // no key can come any more: end the entry as it stands
        }
        if (code == 0) {
            getch();   // an extended key: its scan code goes with it
            continue;
        }
        if (!accepted(kind, count, code, nopoint)) {
            continue;
        }
        if (count == 0) {
            buffer[0] = static_cast<char>(code);
            if (code != key_return) {
                outtextxy(column, row, buffer.data());
            }
            if (code == '.') {
                nopoint = false;
            }
            count = 1;
            if (code == key_return) {
                break;
            }
        } else if (code == key_backspace) {
            --count;
            setcolor(pbox->bgcol);
            outtextxy(column, row, buffer.data());
            if (buffer[count] == '.') {
                nopoint = true;
            }
            setcolor(pbox->fgcol);
            buffer[count] = '\0';
            outtextxy(column, row, buffer.data());
        } else if (code == key_return) {
            break;
        } else {
            buffer[count] = static_cast<char>(code);
            outtextxy(column, row, buffer.data());
            ++count;
            if (code == '.') {
                nopoint = false;
            }
        }
        if (count >= capacity) {
            break;
        }
    }
    return buffer[0] != key_return;
}

}  // namespace

void btextin(const BOX* pbox, std::int16_t n, double x, double y, char* text)
{
    if (n < 1) {
        return;   // a field without room for one character takes nothing
    }
    std::vector<char> buffer;
    if (box_field(pbox, Field::text, n, x, y, buffer)) {
        std::memcpy(text, buffer.data(), std::strlen(buffer.data()) + 1);
    }
}

void bdoublin(const BOX* pbox, double x, double y, double* number)
{
    std::vector<char> buffer;
    if (box_field(pbox, Field::real, number_capacity, x, y, buffer)) {
        *number = std::strtod(buffer.data(), nullptr);
    }
}

void bintin(const BOX* pbox, double x, double y, std::int16_t* number)
{
    std::vector<char> buffer;
    if (box_field(pbox, Field::integer, number_capacity, x, y, buffer)) {
        // Ten characters can hold -999999999 or 9999999999: wider than 16 bits, and the latter
        // wider than an int, so the value is read as long long and held at the nearest 16-bit end.
        const long long value = std::strtoll(buffer.data(), nullptr, 10);
        *number = static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
    }
}
