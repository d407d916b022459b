// The data file's name, whatever its case, and the save of one record through the file store.
#include "locodata/datafile_access.h"

#include <sys/stat.h>

#include <cctype>
#include <string>

#include "locodata/records.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// The data file named on the command line; empty for the one in the working directory.
std::string chosen_data_file;

bool entry_exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// `text` with its characters from `from` on put through `convert`.
std::string with_case(std::string text, std::size_t from, int (*convert)(int))
{
    for (std::size_t i = from; i < text.size(); ++i)
        text[i] = static_cast<char>(convert(static_cast<unsigned char>(text[i])));
    return text;
}

}  // namespace

void use_data_file(const std::string& path) { chosen_data_file = path; }

std::string data_file_path(const char* filename)
{
    if (!chosen_data_file.empty())
        return chosen_data_file;
    const std::string name(filename);
    // Only the file's own name changes case, not the directories before it.
    const std::size_t slash = name.rfind('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    const std::string lower = with_case(name, from, [](int c) { return std::tolower(c); });
    const std::string upper = with_case(name, from, [](int c) { return std::toupper(c); });
    if (entry_exists(lower))
        return lower;
    if (entry_exists(upper))
        return upper;
    return lower;
}

AppendOutcome append_record(const std::string& path, const locodata& design)
{
    AppendOutcome outcome;
    outcome.number = save_record(path, format_record(design), outcome.trouble);
    outcome.saved = outcome.number != 0;
    return outcome;
}

AppendOutcome append_record_to_designs(const std::string& path, const locodata& design)
{
    AppendOutcome outcome;
    outcome.number = save_record_into_designs(path, format_record(design), outcome.trouble);
    outcome.saved = outcome.number != 0;
    return outcome;
}

std::string why_not_saved(const std::string& path, const AppendOutcome& outcome)
{
    const char* const verb = outcome.trouble.doing == FileAction::rewrite ? "rewrite" : "write";
    return formatted("design not saved: cannot %s %s (%s)", verb, shown_text(path).c_str(),
                     outcome.trouble.reason().c_str());
}

