// Finding the design a subcommand is asked about and applying its --set changes.
#include "cli/design_source.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "analysis/quantities.h"
#include "cli/command_error.h"
#include "locodata/datafile_access.h"
#include "locodata/design_text.h"
#include "locodata/filestore.h"
#include "locodata/records.h"

namespace {

// Turns the parsed options into one LoadedDesign: from a line of design text, the built-in design,
// or a record of the data file. add_design_options binds the options, and load_design picks the
// source, reading the file through read_designs only when it is needed. apply_change then writes
// each change into the loaded copy and logs it, and the finished record is tested as a whole.
// Refusals are thrown as CommandError; the data file itself is not written.
const char* const program_data_file = "zovkdat";

// Only a name that reaches nothing is a missing file; a loop of links or a directory that may not
// be searched is a file that cannot be read, and is said to be.
bool missing(const std::string& path)
{
    struct stat st;
    // errno means something only after stat has failed, so the order of the two tests matters.
    // stat follows links, so a link to nothing counts as missing, while a path that runs through a
    // plain file gives ENOTDIR and does not.
    return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Tests come before the assignment, so a refused change leaves the record and the log as they
// were. option is the flag's name as the user typed it, for the messages.
void apply_change(locodata& record, const std::string& change, LoadedDesign& loaded, const std::string& option)
{
    // Splits at the first '=', so a second one would belong to the value.
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos)
        throw CommandError(option + " needs NAME=VALUE, not '" + change + "'");
    const std::string name = change.substr(0, equals), text = change.substr(equals + 1);
    double value = 0;
    if (!parse_length_value(text, value))
        throw CommandError(option + " " + name + ": '" + text + "' is not a finite number");
    if (name == "slide") {
        // Only exactly 1 or -1 gets past, so the narrowing cast below loses nothing.
        if (value != 1 && value != -1)
            throw CommandError(option + " slide: the slide is 1 (straight) or -1 (curved), not " + text);
        record.slide = static_cast<std::int16_t>(value);
    } else {
        const DimensionField* field = dimension_field(name);
        if (field == nullptr)
            throw CommandError(option + ": unknown dimension '" + name + "' (one of " + settable_names() + ")");
        // The sign rule, a step of its own after the number is read.
        const std::string refusal = sign_rule_refusal(*field, value, text);
        if (!refusal.empty())
            throw CommandError(option + " " + refusal);
        // -> binds tighter than .*, so this assigns the member of record that field->member points
        // to.
        record.*field->member = value;
    }
    // Logged after the write. The log feeds the "changed" lines of the answer and the radius test
    // at the end of load_design.
    loaded.changes.emplace_back(name, value);
}

}  // namespace

bool parse_length_value(const std::string& text, double& value)
{
    // A fraction is tried only when the text is not a plain number.
    return parse_number(text, value) || parse_fraction(text, value);
}

// The name is a fixed-size array that a long title may fill without a terminating zero; strnlen
// stops at its end in that case.
std::string title_of(const locodata& record) { return std::string(record.name, strnlen(record.name, sizeof record.name)); }

std::string LoadedDesign::source() const
{
    // Tested before the number, because a design from text has number 0 too and would otherwise be
    // called built-in. Numbers of records in a file start at 1.
    if (from_text)
        return "design text";
    if (number == 0)
        return "built-in design";
    return file + ", design " + std::to_string(number);
}

void add_design_options(CLI::App& command, DesignOptions& options)
{
    command.add_option("--file", options.file, "the data file (default: zovkdat in the working directory)")
        ->type_name("PATH");
    command.add_option("--design", options.design,
                       "record number from 1, a title as listed, or 'default' for the built-in design "
                       "(default: record 1, or the built-in design without a readable record)")
        ->type_name("N|TITLE|default");
    // Without allow_extra_args(false) a list option would go on taking the arguments after its
    // value; this way each --set takes one, and repeating it adds to the list.
    command.add_option("--set", options.changes, "NAME=VALUE: a changed dimension (repeatable); NAME is one of " +
                                                     settable_names() + " (rs only for a curved slide)")
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");
    command
        .add_option("--design-text", options.text,
                    "the design as one line of text, as the browser page's 'Copy as text' gives it, in place of "
                    "--design")
        ->each([&options](const std::string&) { options.text_given = true; })
        ->type_name("LINE");
}

std::string data_file_named(const DesignOptions& options)
{
    return options.file.empty() ? data_file_path(program_data_file) : options.file;
}

// Gives an empty list, with the file's name still set, only when the default file is missing and
// not required. A missing file that was named or required throws, and so does a file that exists
// but cannot be read.
DesignList read_designs(const std::string& file, bool required)
{
    DesignList list;
    // Carries just the file name, so the default path is resolved by the same rule as elsewhere.
    DesignOptions named;
    named.file = file;
    list.file = data_file_named(named);
    if (missing(list.file)) {
        if (required || !file.empty())
            throw CommandError(list.file + ": " + std::strerror(ENOENT));
        return list;
    }
    std::string text;
    FileTrouble trouble;
    if (!read_data_file(list.file, text, trouble))
        throw CommandError(list.file + ": " + trouble.reason());
    RecordScan scan = scan_records(text, static_cast<std::size_t>(-1));
    list.records = std::move(scan.records);
    const std::string rest = unread_rest(text, scan.rest);
    if (!rest.empty()) {
        const std::size_t at = text.size() - rest.size();
        list.unreadable_line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    }
    return list;
}

LoadedDesign load_design(const DesignOptions& options, const std::string& set_option)
{
    LoadedDesign loaded;
    if (options.text_given) {
        if (!options.design.empty()) {
            // Any flag other than --set is taken to mean design B; this affects only the wording.
            const bool second = set_option != "--set";   // design B of a comparison
            throw CommandError(std::string(second ? "--with-design-text and --with" : "--design-text and --design") +
                               " both name the design: give one of them");
        }
        const DesignTextRead read = read_design_text(options.text);
        if (!read.ok)
            throw CommandError(read.refusal);
        loaded.record = read.record;
        loaded.from_text = true;
        loaded.text_slide_angle = read.slide_angle;
    } else if (options.design == "default") {
        loaded.record = default_design();
    } else {
        // The file is required as soon as the user names a file or a design. With neither, a
        // missing default file gives an empty list and so the built-in design.
        const DesignList list = read_designs(options.file, !options.file.empty() || !options.design.empty());
        if (options.design.empty()) {
            if (list.records.empty()) {
                loaded.record = default_design();
            } else {
                loaded.record = list.records.front();
                loaded.number = 1;
            }
        } else {
            const std::string& wanted = options.design;
            // A wanted name made only of digits is a record number, so a title such as "12" can be
            // reached only by its number.
            const bool is_number = std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
            // One past the last record stands for "not found" until a match replaces it.
            std::size_t index = list.records.size();
            if (is_number) {
                const unsigned long number = std::strtoul(wanted.c_str(), nullptr, 10);
                // 0 is turned away before number - 1 could wrap round. A number too large for
                // strtoul comes back as the largest unsigned long and fails the upper bound.
                if (number >= 1 && number <= list.records.size())
                    index = number - 1;
            } else {
                // Titles must match exactly, and of several equal ones the first wins.
                for (std::size_t i = 0; i < list.records.size(); ++i)
                    if (title_of(list.records[i]) == wanted) {
                        index = i;
                        break;
                    }
            }
            if (index == list.records.size())
                throw CommandError(list.file + ": no design " + (is_number ? "" : "titled ") + wanted + " (" +
                                   std::to_string(list.records.size()) + " readable)");
            loaded.record = list.records[index];
            loaded.number = static_cast<int>(index + 1);
        }
        loaded.file = list.file;
    }
    // The list's file name was copied even when the built-in design stood in for an empty list;
    // number 0 shows that no record was used.
    if (loaded.number == 0)
        loaded.file.clear();
    // Applied in the order given, so a later change to the same dimension wins. This alters the
    // loaded copy, not the list or the file.
    for (const std::string& change : options.changes)
        apply_change(loaded.record, change, loaded, set_option);
    // The lever's lead and the slide angle for 75 % cut-off divide by gh and by mh + gh: as in the
    // design dialogue, neither may be 0.
    const locodata& d = loaded.record;
    // Tested after the changes, so a --set can put right a zero in the source as well as cause
    // one. gh comes first: with both gh and mh 0, the message is about gh.
    const char* const unmet = d.gh == 0        ? fault_text(MidGearFault::lever_zero)
                              : d.mh + d.gh == 0 ? fault_text(MidGearFault::lever_and_extension_zero)
                                                 : nullptr;
    if (unmet != nullptr)
        throw CommandError(loaded.source() + (loaded.changes.empty() ? "" : " with the --set changes") + ": " + unmet);
    // A radius given to a slide that stays straight would be a figure that changes nothing.
    for (const auto& [name, value] : loaded.changes)
        if (name == "rs" && !has_slide_radius(loaded.record))
            throw CommandError(std::string(set_option) + " rs: a straight slide has no radius (with " + set_option +
                               " slide=-1 it is curved)");
    return loaded;
}
