// zovkcal design: one design's fields, its mid-gear angle and lead, the slide angle for 75 %
// cut-off, the three angle checks of the design dialogue, and the table as the sketch shows it.
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/design_value.h"
#include "analysis/dimension_table.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/output.h"
#include "analysis/quantities.h"
#include "locodata/records.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "platform/shown_text.h"

namespace {

struct DesignCommandOptions {
    DesignOptions design;
    Format format = Format::text;
};

int run_design(const DesignCommandOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const Design design(loaded.record);
    const locodata& d = design.record();
    const double lever = lever_lead(d);
    const double slide_angle = cutoff_slide_angle(d, lever);
    const std::vector<AngleCheck> checks = angle_checks(d, lever);
    const std::vector<std::string> table = table_lines(design);
    const std::string cutoff_line = "Slide angle for 75% cutoff is " + figure(slide_angle, 10, 1);
    const std::optional<double> mid = design.mid_gear();

    std::string out;
    switch (options.format) {
    case Format::text: {
        out += "design: " + shown_title(d.name) + " (" + shown_text(loaded.source()) + ")\n";
        for (const auto& [name, value] : loaded.changes)
            out += formatted("changed: %s = %g\n", name.c_str(), value);
        out += formatted("slide %d (%s)\n", d.slide, d.slide == -1 ? "curved" : "straight");
        for (const DimensionField& field : dimension_fields)
            out += formatted("%-5s %12.6f\n", field.name, d.*field.member);
        out += "w_mid " + text_number(mid, 6) + "  (mid-gear slide angle, degrees)\n";
        out += "lead  " + figure(lever, 12, 6) + "  (af * mh / gh - lap)\n";
        out += cutoff_line + "\n";
        TextTable check_table({{"", "check"}, {"", "measure"}, {"", "value"}, {"", "limit"}, {"", "result"}});
        for (const AngleCheck& check : checks)
            check_table.add_row({check.name, check.measure, text_number(check.value, 4), formatted("%.4f", check.limit),
                                 check.passes ? "pass" : std::string("fails: ") + check.warning});
        out += check_table.render();
        out += "table:\n";
        for (const std::string& line : table)
            out += "  " + line + "\n";
        break;
    }
    case Format::csv: {
        out = "quantity,value,limit,result\n";
        out += csv_line({"title", shown_title(d.name), "", ""});
        out += csv_line({"slide", std::to_string(d.slide), "", ""});
        for (const DimensionField& field : dimension_fields)
            out += csv_line({field.name, csv_number(d.*field.member), "", ""});
        out += csv_line({"w_mid", csv_number(mid), "", ""});
        out += csv_line({"lead", csv_number(lever), "", ""});
        for (const AngleCheck& check : checks)
            out += csv_line({check.name, csv_number(check.value), csv_number(check.limit), check.passes ? "pass" : "fail"});
        break;
    }
    case Format::json: {
        nlohmann::json answer = design_answer(loaded);
        answer["w_mid"] = json_number(mid);
        answer["lead"] = json_number(lever);
        answer["cutoff_75_slide_angle"] = json_number(slide_angle);
        answer["cutoff_75_text"] = cutoff_line;
        answer["checks"] = nlohmann::json::array();
        for (const AngleCheck& check : checks)
            answer["checks"].push_back({{"check", check.name}, {"measure", check.measure}, {"value", json_number(check.value)},
                                        {"limit", check.limit}, {"passes", check.passes}});
        answer["table"] = table;
        out = json_text(answer);
        break;
    }
    }
    print_answer(out);
    return exit_code(ExitStatus::ok);
}

}  // namespace

Command add_design_command(CLI::App& app)
{
    auto options = std::make_shared<DesignCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "design", "One design: its fields, mid-gear angle, lead, slide angle for 75% cut-off, the three angle "
                  "checks and the table of dimensions");
    add_design_options(*command, options->design);
    add_format_option(*command, options->format);
    return {command, [options] { return run_design(*options); }};
}
