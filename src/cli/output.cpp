// The --format option and the JSON values of the subcommands' answers.
#include "cli/output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "locodata/records.h"
#include "platform/formatted.h"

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
    return shown.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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
    for (const DimensionField& field : dimension_fields)
        fields[field.name] = design.*field.member;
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
