// Asking one design value in the dialogue area until it meets its requirement: the one line that
// says what is not met, the old value kept, and the field asked again one row lower.
#pragma once

#include <functional>

namespace design_detail {

// Column of every entry of the dialogue area, and the two rows the fields use.
constexpr double entry_column = 400;
constexpr double first_row = 0;
constexpr double second_row = 15;

// Why the value just entered cannot be used, or nullptr when it can.
using Requirement = std::function<const char*()>;

// swapd(label, entry_column, row, value); while `unmet` names a requirement, the value goes back to
// what it was before the entry, the requirement is written at the top of the dialogue area and
// the field is asked again on the second row.
void ask_checked(const char* label, double row, double* value, const Requirement& unmet);

}  // namespace design_detail
