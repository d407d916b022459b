// The --format option and the JSON values of the subcommands' answers.
#include "cli/output.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "cli/command_error.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

// The reason of the first write to standard output that failed; 0 while none has.
int standard_output_error = 0;

void note_standard_output_error()
{
    if (standard_output_error == 0)
        standard_output_error = errno != 0 ? errno : EIO;
}

}  // namespace

void print_answer(const std::string& text)
{
    // Every title and argument in an answer is shown already; this keeps any that was missed from
    // the terminal all the same.
    const std::string shown = shown_lines(text);
    // A write that fails is told at once, so that the reason kept is the one errno gives for it and
    // not lost to a later call; one whose bytes are still in the buffer fails, if it does, at the
    // flush of standard_output_checked.
    errno = 0;
    if (std::fwrite(shown.data(), 1, shown.size(), stdout) != shown.size())
        note_standard_output_error();
}

int standard_output_checked(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        note_standard_output_error();
    if (standard_output_error == 0)
        return status;
    std::fprintf(stderr, "zovkcal: standard output: %s\n", std::strerror(standard_output_error));
    return exit_code(ExitStatus::output_failed);
}

void add_format_option(CLI::App& command, Format& format, bool with_csv)
{
    const std::string choices = with_csv ? "text|csv|json" : "text|json";
    const std::string words = with_csv ? "text, csv or json" : "text or json";
    command
        .add_option_function<std::string>(
            "--format",
            [&format, with_csv, words](const std::string& name) {
                std::map<std::string, Format> names{{"text", Format::text}, {"json", Format::json}};
                if (with_csv)
                    names["csv"] = Format::csv;
                const auto found = names.find(name);
                if (found == names.end())
                    throw CLI::ValidationError("--format", "is " + words + ", not '" + name + "'");
                format = found->second;
            },
            with_csv ? "text (default: aligned columns), csv or json" : "text (default: aligned columns) or json")
        ->type_name(choices);
}

namespace {

// -0.0 anywhere in the answer becomes 0, which JSON writes as 0.0 instead of -0.0.
void without_negative_zero(nlohmann::json& value)
{
    if (value.is_number_float()) {
        if (value.get<double>() == 0)
            value = 0.0;
    } else if (value.is_structured()) {
        for (nlohmann::json& element : value)
            without_negative_zero(element);
    }
}

}  // namespace

std::string json_text(const nlohmann::json& answer)
{
    nlohmann::json shown = answer;
    without_negative_zero(shown);
    const std::string dumped = shown.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The dump escapes the controls below 32; DEL and the C1 controls U+0080 to U+009F, which it
    // leaves as they are, are escaped here as well. Outside strings a JSON text is ASCII without
    // them, so every one found is in a string.
    std::string text;
    text.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dumped[i]);
        const auto next = i + 1 < dumped.size() ? static_cast<unsigned char>(dumped[i + 1]) : 0;
        if (byte == 0x7f) {
            text += "\\u007f";
        } else if (byte == 0xc2 && next >= 0x80 && next < 0xa0) {
            text += formatted("\\u%04x", next);
            ++i;
        } else {
            text += dumped[i];
        }
    }
    return text;
}

nlohmann::json json_number(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return nullptr;
    return *value;
}

nlohmann::json design_json(const locodata& design)
{
    nlohmann::json fields;
    fields["title"] = std::string(design.name, strnlen(design.name, sizeof design.name));
    fields["slide"] = design.slide;
    // A straight slide has no radius: rs is null, whatever the record holds.
    for (const DimensionField& field : dimension_fields)
        fields[field.name] = field.member == &locodata::rs && !has_slide_radius(design)
                                 ? nlohmann::json(nullptr)
                                 : nlohmann::json(design.*field.member);
    return fields;
}

nlohmann::json design_answer(const LoadedDesign& loaded)
{
    nlohmann::json answer;
    answer["design"] = design_json(loaded.record);
    answer["source"] = loaded.source();
    answer["changes"] = nlohmann::json::object();
    for (const auto& [name, value] : loaded.changes)
        answer["changes"][name] = value;
    return answer;
}

