// zovkcal notches: what the driver moves for each target cut-off, from the reverser of the engine
// file: a lever's angle and its notch along the quadrant, or a screw's turns, from mid gear; with
// -o, the quadrant with its notches (or the screw's indicator scale) at full size, a template.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/reverser.h"
#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/design_source.h"
#include "cli/engine_source.h"
#include "cli/option_checks.h"
#include "cli/output.h"
#include "cli/report_sections.h"
#include "platform/exit_status.h"
#include "platform/formatted.h"
#include "locodata/records.h"
#include "platform/shown_text.h"

namespace {

// An empty cutoffs means the default targets, and an empty output means no drawing.
struct NotchesOptions {
    DesignOptions design;
    std::string engine;
    std::vector<double> cutoffs;
    std::string output;
    double png_dpi = 150;
    Format format = Format::text;
};

// The row written in run_notches must keep these eight fields in this order. Both kinds of
// reverser share the header, with the other kind's fields left empty where its figures are not
// found. The line end is part of the string, so it is not passed through csv_line.
const char* const csv_header = "target,gear,slide_angle,lever_angle,notch,turns,travel,note\n";

// The reverser of the engine file, every name its kind needs given; CommandError naming the first
// one missing.
ReverserGeometry reverser_of(const std::optional<EngineData>& engine)
{
    // Past these two checks the engine and its reverser hold values, which is what lets
    // run_notches dereference engine later without testing it again.
    if (!engine) throw CommandError("notches needs --engine FILE with the reverser (reverser = lever or screw)");
    if (!engine->reverser) throw CommandError("the engine file has no reverser: give reverser = lever or screw");
    ReverserGeometry g;
    // Only the word screw selects the screw; any other word is handled as a lever.
    g.kind = *engine->reverser == "screw" ? ReverserKind::screw : ReverserKind::lever;
    // Returns the value or throws with the reverser's kind and the key in the message, such as
    // "the engine file's lever needs reach_rod". The order of the calls below decides which of
    // several missing keys is named.
    const auto need = [&](const std::optional<double>& value, const char* name) {
        if (!value) throw CommandError(std::string("the engine file's ") + *engine->reverser + " needs " + name);
        return *value;
    };
    g.arm = need(engine->reverser_arm, "reverser_arm");
    g.arm_mid_angle = need(engine->reverser_arm_angle, "reverser_arm_angle");
    g.reach_rod = need(engine->reach_rod, "reach_rod");
    // Only the keys of the chosen kind are demanded; the other kind's fields of the geometry are
    // left as they were initialised.
    if (g.kind == ReverserKind::lever) {
        g.pivot_x = need(engine->lever_pivot_x, "lever_pivot_x");
        g.pivot_y = need(engine->lever_pivot_y, "lever_pivot_y");
        g.pin = need(engine->lever_pin, "lever_pin");
        g.handle = need(engine->lever_handle, "lever_handle");
    } else {
        g.screw_x = need(engine->screw_x, "screw_x");
        g.screw_y = need(engine->screw_y, "screw_y");
        g.screw_angle = need(engine->screw_angle, "screw_angle");
        g.pitch = need(engine->screw_pitch, "screw_pitch");
    }
    return g;
}

// Three columns are common to both kinds, two depend on the kind, and the note closes the row. The
// two choices in add_row must follow the same test as the headings here, or angles would stand
// under the heading for turns.
TextTable notches_table(const std::vector<NotchRow>& rows, ReverserKind kind)
{
    TextTable table({{"target", "cut-off"}, {"", "gear"}, {"slide", "angle"}});
    if (kind == ReverserKind::lever) {
        table.add_column("lever", "angle");
        table.add_column("notch", "from mid");
    } else {
        table.add_column("screw", "turns");
        table.add_column("nut", "travel");
    }
    // Must be added last: TextTable aligns its last column left, which suits the words of the
    // note, while the columns before it are aligned right.
    table.add_column("", "note");
    for (const NotchRow& row : rows)
        table.add_row({text_number(row.target, 1), gear_name(row.gear), text_number(row.slide_angle, 3),
                       kind == ReverserKind::lever ? text_number(row.lever_angle, 3) : text_number(row.turns, 3),
                       kind == ReverserKind::lever ? text_number(row.notch, 3) : text_number(row.travel, 3), row.note});
    return table;
}

// The first line says what the figures are measured from. After it comes a line for each gear in
// which full gear cannot be set. The text output prints these lines above the table and the JSON
// carries them as words; the CSV leaves them out.
std::vector<std::string> notches_lines(const std::vector<NotchRow>& rows, const Reverser& reverser)
{
    std::vector<std::string> lines;
    const ReverserGeometry& g = reverser.geometry();
    if (g.kind == ReverserKind::lever)
        lines.push_back(formatted("the lever at mid gear: %.3f degrees anticlockwise from the line of stroke (the "
                                  "cylinder to the left); its angle and the notch along the quadrant (radius %.3f) "
                                  "from there, + anticlockwise",
                                  reverser.mid().lever_angle, g.handle));
    else
        lines.push_back(formatted("the screw's nut at mid gear: %.3f along its line from the point given; turns "
                                  "from there, + as the nut moves along the line's angle (pitch %.4f)",
                                  reverser.mid().nut, g.pitch));
    // Full gear here means the largest target asked for: with 10,40,75 it is 75. As full is a copy
    // of one of the rows' targets, the exact comparison below finds that row again. Smaller
    // targets that fail get no line here, only their note in the table.
    double full = 0;
    for (const NotchRow& row : rows)
        full = std::fmax(full, row.target);
    for (const NotchRow& row : rows)
        if (row.target == full && (row.unreachable || !row.slide_angle))
            lines.push_back(formatted("%s gear: full gear (%g %%) cannot be set: ", gear_name(row.gear), row.target) +
                            row.note);
    return lines;
}

// The input is checked and the reverser built before anything is printed. One list of rows then
// feeds the printed answer, the drawing and the exit status, so the three agree.
int run_notches(const NotchesOptions& options)
{
    const LoadedDesign loaded = load_design(options.design);
    const std::vector<double>& targets = options.cutoffs.empty() ? default_cutoff_targets : options.cutoffs;
    check_cutoff_targets(targets);
    const std::optional<EngineData> engine = load_engine(options.engine);
    const ReverserGeometry geometry = reverser_of(engine);
    if (!options.output.empty()) {
        check_page_target(options.output, options.png_dpi);
        check_not_designs_file(options.output, loaded);
        // A drawing at full size needs to know how long a unit is on paper. The printed figures do
        // not, so an engine file without a unit is refused only when -o is given.
        if (length_unit(*engine) == LengthUnit::none)
            throw CommandError("-o draws at full size: the engine file must give the unit (unit = in or mm)");
    }
    const Design design(loaded.record);
    // Must come before design.w_mid() is used, since the slide angle at mid gear is the origin of
    // every notch, turn and travel.
    if (!design.mid_gear())
        throw CommandError("the design has no mid gear, from which the reverser's notches are counted");
    // Declared outside the try block so that the reverser outlives it; emplace builds it inside,
    // where a geometry that cannot work is turned from a ReverserError into a CommandError. After
    // the block it holds a value.
    std::optional<Reverser> reverser;
    try {
        reverser.emplace(geometry, design.w_mid());
    } catch (const ReverserError& error) {
        throw CommandError(error.what());
    }
    const std::vector<NotchRow> rows = reverser_notches(design, *reverser, targets);
    const std::vector<std::string> lines = notches_lines(rows, *reverser);

    switch (options.format) {
    case Format::text: {
        std::string out = "notches: " + shown_title(loaded.record.name) + " (" + shown_text(loaded.source()) + "), " +
            (geometry.kind == ReverserKind::lever ? "lever" : "screw") + "\n";
        for (const std::string& line : lines)
            out += line + "\n";
        out += "\n" + notches_table(rows, geometry.kind).render();
        print_answer(out);
        break;
    }
    case Format::csv: {
        // The figures carry six decimals, against three in the text table, and one that was not
        // found is an empty field rather than dashes.
        std::string out = csv_header;
        for (const NotchRow& row : rows)
            out += csv_line({csv_number(row.target), gear_name(row.gear), csv_number(row.slide_angle),
                             csv_number(row.lever_angle), csv_number(row.notch), csv_number(row.turns),
                             csv_number(row.travel), row.note});
        print_answer(out);
        break;
    }
    case Format::json: {
        nlohmann::json answer = design_answer(loaded);
        answer["reverser"] = geometry.kind == ReverserKind::lever ? "lever" : "screw";
        // Both keys are always present and the one that does not belong to this kind is null. Each
        // branch is wrapped in nlohmann::json because the two sides of a conditional need a common
        // type.
        answer["mid"] = {
            {"lever_angle",
             geometry.kind == ReverserKind::lever ? nlohmann::json(reverser->mid().lever_angle)
                                                  : nlohmann::json(nullptr)},
            {"nut",
             geometry.kind == ReverserKind::screw ? nlohmann::json(reverser->mid().nut) : nlohmann::json(nullptr)}};
        answer["rows"] = nlohmann::json::array();
        // The nested braces form an object, as each inner pair starts with a string. reached is
        // true only if the reverser can get there and a slide angle was found, so a reader need
        // not work that out from the null figures.
        for (const NotchRow& row : rows)
            answer["rows"].push_back({{"target", row.target},
                                      {"gear", gear_name(row.gear)},
                                      {"slide_angle", json_number(row.slide_angle)},
                                      {"lever_angle", json_number(row.lever_angle)},
                                      {"notch", json_number(row.notch)},
                                      {"turns", json_number(row.turns)},
                                      {"travel", json_number(row.travel)},
                                      {"reached", !row.unreachable && row.slide_angle.has_value()},
                                      {"note", row.note}});
        answer["words"] = lines;
        print_answer(json_text(answer));
        break;
    }
    }
    if (!options.output.empty()) {
        // Radius and mid matter for a lever and pitch for a screw; all are filled in and the lever
        // flag tells which kind is drawn.
        ReverserTemplate drawing;
        drawing.lever = geometry.kind == ReverserKind::lever;
        const LengthUnit unit = length_unit(*engine);
        drawing.unit = unit_word(unit);
        // A point is 1/72 inch, so an inch is 72 points and a millimetre 72 / 25.4, about 2.835: a
        // quadrant of 500 mm radius is drawn with a radius of about 1417 points. LengthUnit::none
        // was refused before the notches were worked out.
        drawing.points_per_unit = unit == LengthUnit::mm ? 72 / 25.4 : 72;
        drawing.title = shown_title(loaded.record.name) + ": the reverser's notches";
        drawing.radius = geometry.handle;
        drawing.mid = reverser->mid().lever_angle;
        drawing.pitch = geometry.pitch;
        drawing.version = report_head(loaded).version;
        for (const NotchRow& row : rows) {
            // A row without a position has nothing to mark and is skipped, so the template may
            // show fewer marks than the table has rows.
            if (drawing.lever && !row.lever_angle) continue;
            if (!drawing.lever && !row.travel) continue;
            const std::string name = formatted("%g %% %s", row.target, gear_name(row.gear));
            // A lever's mark is an absolute angle: the row's angle counts from mid gear, so the
            // mid-gear angle is added. With mid at 80 degrees and a row at 12.5 the mark stands at
            // 92.5. A screw's mark is the travel itself, measured from mid gear.
            if (drawing.lever)
                drawing.marks.push_back({name + "  " + text_number(row.notch, 3), drawing.mid + *row.lever_angle});
            else
                drawing.marks.push_back({name + "  " + text_number(row.turns, 2) + " turns", *row.travel});
        }
        // The format is dereferenced untested, relying on check_page_target having accepted the
        // same name earlier. The answer is already printed when a ReportError arises here.
        try {
            write_reverser_template(drawing, options.output, *report_format_of(options.output), options.png_dpi);
        } catch (const ReportError& error) {
            throw CommandError(error.what());
        }
    }
    // One failed row is enough for the failure status, though all the rows are still printed and
    // those with a position drawn. Only these two flags count, not an empty figure by itself.
    bool failed = false;
    for (const NotchRow& row : rows)
        failed = failed || row.gear_failed || row.unreachable;
    return exit_code(failed ? ExitStatus::failure : ExitStatus::ok);
}

}  // namespace

// The parser writes into the shared options after this function returns, and the lambda's copy of
// the pointer keeps them alive until run_notches reads them.
Command add_notches_command(CLI::App& app)
{
    auto options = std::make_shared<NotchesOptions>();
    CLI::App* command = app.add_subcommand(
        "notches",
        "The reverser's notches from the engine file's lever or screw: for each target cut-off in each "
        "gear the slide angle, the lever's angle and its notch along the quadrant, or the screw's turns, "
        "from mid gear; -o draws the quadrant (or the screw's indicator scale) at full size");
    add_design_options(*command, options->design);
    add_engine_option(*command, options->engine);
    command
        ->add_option("--cutoffs", options->cutoffs,
                     "target cut-offs C,... in per cent (default 10,15,20,25,30,40,50,60,70,75)")
        ->delimiter(',')
        ->type_name("C,...");
    add_format_option(*command, options->format);
    command
        ->add_option("-o,--output", options->output,
                     "also draws the quadrant with its notches, or the screw's indicator scale, at full size "
                     "into FILE.pdf, FILE.svg or FILE.png")
        ->type_name("FILE");
    command->add_option("--png-dpi", options->png_dpi, "resolution of a PNG drawing in dots per inch (default 150)");
    return {command, [options] { return run_notches(*options); }};
}
