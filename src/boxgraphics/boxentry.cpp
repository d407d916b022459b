// Typing a text, a real or an integer at a point of a box, on the program's one field reader. Box
// fields differ from the graphics-mode fields in three ways: keys typed before the field opened are
// its first keys, a real may begin with its decimal point but hold only one, and the echo is wiped
// with the box's fill colour and redrawn in its outline colour.
#include "boxgraphics/boxmap.h"
#include "boxgraphics/boxutil.h"
#include "input/field_entry.h"
#include "locodata/int16.h"
#include "platform/graphics.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int number_capacity = 10;

// Reads one field at the box point (x, y). False when it was left empty, so the caller keeps its
// value.
bool box_field(const BOX* pbox, FieldKind kind, int capacity, double x, double y, std::string& typed)
{
    const FieldRules rules{false, true, pbox->bgcol, pbox->fgcol};
    const double column = to_pixel(box_column(pbox, x));
    const double row = to_pixel(box_row(pbox, y));
    return read_field(kind, rules, capacity, column, row, typed);
}

}  // namespace

void btextin(const BOX* pbox, std::int16_t n, double x, double y, char* text)
{
    if (n < 1) {
        return;   // a field without room for one character takes nothing
    }
    std::string typed;
    if (box_field(pbox, FieldKind::text, n, x, y, typed)) {
        std::memcpy(text, typed.c_str(), typed.size() + 1);
    }
}

void bdoublin(const BOX* pbox, double x, double y, double* number)
{
    std::string typed;
    if (box_field(pbox, FieldKind::real, number_capacity, x, y, typed)) {
        *number = std::strtod(typed.c_str(), nullptr);
    }
}

void bintin(const BOX* pbox, double x, double y, std::int16_t* number)
{
    std::string typed;
    if (box_field(pbox, FieldKind::integer, number_capacity, x, y, typed)) {
        // Ten characters can hold 9999999999, wider than 16 bits and than an int.
        *number = nearest_int16(std::strtoll(typed.c_str(), nullptr, 10));
    }
}
