// Asking one design value until it meets its requirement.
#include "design/ask.h"

#include "input/utlib.h"
#include "platform/graphics.h"

namespace design_detail {

void ask_checked(const char* label, double row, double* value, const Requirement& unmet)
{
    const double before = *value;
    swapd(label, entry_column, row, value);
    // swapd leaves the dialogue area empty with the drawing position at its corner, so the
    // requirement goes on the top line and the field comes again below it.
    while (const char* why = unmet()) {
        *value = before;
        outtext(why);
        swapd(label, entry_column, second_row, value);
    }
}

}  // namespace design_detail
