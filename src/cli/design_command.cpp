// zovkcal design: one design's fields, its mid-gear angle and lead (by the formula, and both ends'
// leads at mid gear as events gives them), the slide angle for 75 % cut-off as the dialogue
// estimates it and as the cut-off solve measures it, the angle checks, and the table as the sketch
// shows it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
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

// Answers for one design in text, CSV or JSON. add_design_command registers the options and hands
// back a callback; once the options are parsed, that callback runs run_design. This loads the
// design, works out the figures ahead of the format switch so that the three formats draw on the
// same values, builds the whole answer in one string and prints it at the end. A design refused
// while loading therefore leaves no partial answer.
struct DesignCommandOptions {
    DesignOptions design;
    Format format = Format::text;
};

// "14.545 forward, -9.132 backward"; an angle the solve does not find is "not reached", with why.
std::string measured_angles_text(const std::vector<CutoffRow>& angles)
{
    std::string text;
    // A note is added only where the angle is missing, so a note on a solved row is not shown in
    // the text; the JSON answer carries it either way.
    for (const CutoffRow& row : angles)
        text += (text.empty() ? "" : ", ") +
                (row.mean_angle ? formatted("%.3f", *row.mean_angle) : std::string("not reached")) + " " +
                gear_name(row.gear) + (row.mean_angle || row.note.empty() ? "" : " (" + row.note + ")");
    return text;
}

// The events row's lead at each end, at mid gear (slide angle 0 without one), or the failure.
std::string mid_gear_leads_text(const SlideAngleResult& at_mid, bool mid_gear_known)
{
    const std::string where = mid_gear_known ? "at mid gear" : "at slide angle 0, without a mid gear";
    // The failure is read only when ok() is false, and the leads only when it is true; the CSV and
    // JSON branches keep to the same split.
    if (!at_mid.ok())
        return where + ": the gear fails (" + at_mid.failure->text() + ")";
    // A lead of huge dimensions that cannot be computed reads "---", as in the events table.
    auto lead = [](double value) {
        return std::isfinite(value) ? formatted("%.6f", value) : std::string("---");
    };
    return where + ": front " + lead(at_mid.front.steam.lead) + ", back " + lead(at_mid.back.steam.lead);
}

// Returns ok whenever an answer is printed: a check that does not pass, or a gear that fails at
// mid gear, is part of the answer and not an exit status.
int run_design(const DesignCommandOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const Design design(loaded.record);
    const locodata& d = design.record();
    // load_design has already refused gh = 0 and mh + gh = 0, so the divisions behind the lead and
    // the estimated slide angle have divisors other than 0. The lead is worked out once and passed
    // on to both the estimate and its checks.
    const double lever = lever_lead(d);
    const double slide_angle = cutoff_slide_angle(d, lever);
    std::vector<AngleCheck> checks = angle_checks(d, lever);
    // Solved once and used three times: for its own checks, for the assembly check and for the
    // printed angles.
    const std::vector<CutoffRow> measured = measured_cutoff_angles(design);
    for (const AngleCheck& check : measured_cutoff_checks(measured))
        checks.push_back(check);
    // The order of appending is the order of the output rows: checks by the formula, then those of
    // the solved angles, then assembly.
    checks.push_back(assembly_check(design, measured));
    // Mid gear as events takes it: w_mid, which is 0 without a mid gear.
    const SlideAngleResult at_mid = analyse_slide_angle(design, design.w_mid());
    const std::vector<std::string> table = table_lines(design);
    // This is the estimate from the lever's lead, not the solved angle; the text and JSON answers
    // share the line word for word.
    const std::string cutoff_line = "Slide angle for 75% cutoff is " + figure(slide_angle, 10, 1);
    // Kept as an optional so that a design without a mid gear is not shown as having one at 0
    // degrees, the angle w_mid() gives in that case.
    const std::optional<double> mid = design.mid_gear();

    std::string out;
    switch (options.format) {
    case Format::text: {
        out += "design: " + shown_title(d.name) + " (" + shown_text(loaded.source()) + ")\n";
        // Changes are listed in the order applied, so a dimension set twice appears twice; the
        // last value is the one in the record.
        for (const auto& [name, value] : loaded.changes)
            out += formatted("changed: %s = %g\n", name.c_str(), value);
        out += formatted("slide %d (%s)\n", d.slide, d.slide == -1 ? "curved" : "straight");
        // Each field holds a pointer to a member of locodata, which d.*field.member reads. On a
        // straight slide rs is replaced by a remark, so that a stored radius is not taken for one
        // in use.
        for (const DimensionField& field : dimension_fields)
            out += field.member == &locodata::rs && !has_slide_radius(d)
                       ? std::string("rs    not used (straight slide)\n")
                       : formatted("%-5s %12.6f\n", field.name, d.*field.member);
        out += "w_mid " + text_number(mid, 6) + "  (mid-gear slide angle, degrees)\n";
        out += "lead  " + figure(lever, 12, 6) + "  (af * mh / gh - lap); " +
               mid_gear_leads_text(at_mid, design.mid_gear_known()) + "\n";
        out += cutoff_line + "\n";
        out += "solved for 75% mean cut-off: " + measured_angles_text(measured) + "\n";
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
        // Four columns serve every kind of row: plain figures leave limit and result blank, and
        // result also takes remarks such as why a figure is absent.
        out = "quantity,value,limit,result\n";
        out += csv_line({"title", shown_title(d.name), "", ""});
        out += csv_line({"slide", std::to_string(d.slide), "", ""});
        for (const DimensionField& field : dimension_fields)
            out += field.member == &locodata::rs && !has_slide_radius(d)
                       ? csv_line({field.name, "", "", "not used (straight slide)"})
                       : csv_line({field.name, csv_number(d.*field.member), "", ""});
        out += csv_line({"w_mid", csv_number(mid), "", ""});
        out += csv_line({"lead", csv_number(lever), "", ""});
        // Pairs each row name with a pointer to that end's result, read only if the analysis
        // succeeded. Otherwise the value is blank and the failure text goes under result.
        for (const auto& [name, end] :
             {std::pair{"front_lead_mid_gear", &at_mid.front}, std::pair{"back_lead_mid_gear", &at_mid.back}})
            out += csv_line({name, at_mid.ok() ? csv_number(end->steam.lead) : "", "",
                             at_mid.ok() ? "" : at_mid.failure->text()});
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
        // Created as an object first, so that without rows the key holds {} and not null. The
        // entries are keyed by gear name, so a second row for the same gear would replace the
        // first.
        answer["cutoff_75_solved"] = nlohmann::json::object();
        for (const CutoffRow& row : measured)
            answer["cutoff_75_solved"][gear_name(row.gear)] = {{"slide_angle", json_number(row.mean_angle)},
                                                               {"note", row.note}};
        // slide_angle is the angle really analysed, 0 without a mid gear. On success failure is
        // null; on failure both leads are null and failure holds the text.
        answer["mid_gear_lead"] = {
            {"slide_angle", design.w_mid()},
            {"front", at_mid.ok() ? json_number(at_mid.front.steam.lead) : nullptr},
            {"back", at_mid.ok() ? json_number(at_mid.back.steam.lead) : nullptr},
            {"failure", at_mid.ok() ? nlohmann::json(nullptr) : nlohmann::json(at_mid.failure->text())}};
        // Made an array explicitly, so an empty list would be written as [] and not as null.
        answer["checks"] = nlohmann::json::array();
        for (const AngleCheck& check : checks)
            answer["checks"].push_back({{"check", check.name},
                                        {"measure", check.measure},
                                        {"value", json_number(check.value)},
                                        {"limit", check.limit},
                                        {"passes", check.passes}});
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
    // CLI11 keeps references to these fields and fills them during parsing, after this function
    // has returned. The callback's copy of the shared pointer keeps them alive until then and
    // through the run.
    auto options = std::make_shared<DesignCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "design", "One design: its fields, mid-gear angle, lead (and both ends' leads at mid gear), slide angle "
                  "for 75% cut-off (estimated and solved), the angle checks and the table of dimensions");
    add_design_options(*command, options->design);
    add_format_option(*command, options->format);
    return {command, [options] { return run_design(*options); }};
}
