// The title rules of a saved design.
#include "cli/save_title.h"

#include <algorithm>

#include "locodata/records.h"
#include "platform/formatted.h"

// Tests a title for length, then characters, then clashes with --design, and returns the first
// refusal as text.
std::string title_refusal(const std::string& title)
{
    if (title.size() > title_length)
        return formatted("a title holds at most %zu characters, not %zu", title_length, title.size());
    for (char c : title)
        if (c < '0' || c > 'z')
            return "a title is one word of the characters from 0 to z, as the design dialogue takes it (digits, "
                   "letters and :;<=>?@[\\]^_`)";
    // all_of is true for an empty range; without the first test an empty title would be refused as
    // digits.
    if (!title.empty() && std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "a title of digits only would be taken by --design for a record number";
    if (title == "default") return "the title default would be taken by --design for the built-in design";
    return "";
}
