// The event row's columns: each figure right-aligned in 9 characters, or the mark of a missing one.
#include "diagrams/event_columns.h"

#include <cmath>

#include "platform/formatted.h"

namespace {

// One column of the row, right-aligned in 9 characters; the mark when the event is missing (a
// table of solved positions never holds inf or NaN, but the row must never show one).
void append_column(std::string& row, bool found, double value, int decimals)
{
    if (found && std::isfinite(value))
        row += formatted("%9.*f", decimals, value);
    else
        row += formatted("%9s", event_missing_mark);
}

}  // namespace

std::string event_columns(const ValveEvents& events, double maxdie)
{
    std::string row;
    for (const EndEvents* end : {&events.front, &events.back}) {
        append_column(row, true, end->lead, 3);
        append_column(row, end->port_found, end->port, 3);
        append_column(row, end->cut_found, end->cut, 1);
    }
    append_column(row, true, maxdie, 3);
    return row;
}
