// Report tables built from the command line's text tables, for the report and the subcommands that
// draw pages.
#include "cli/report_sections.h"

#include <cmath>

#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "platform/replace_file.h"
#include "platform/formatted.h"

// Fills what can be told from the loaded design without any analysis: title, source, version,
// changes and the record itself. The figures, tables and drawings are left for the caller to add.
ReportContent report_head(const LoadedDesign& loaded)
{
    ReportContent content;
    content.title = title_of(loaded.record);
    content.source = loaded.source();
    content.version = ZOVK_VERSION;
    // %g prints up to six significant figures and no needless zeros: 3.250 is shown as "3.25" and
    // 1.2345678 as "1.23457".
    for (const auto& [name, value] : loaded.changes)
        content.changes.push_back(formatted("%s = %g", name.c_str(), value));
    content.design = loaded.record;
    return content;
}

// Kept apart from write_pages so that a command can refuse a bad file name or resolution before
// its long analysis.
void check_page_target(const std::string& path, double png_dpi)
{
    if (!report_format_of(path))
        throw CommandError("-o " + path + ": the report's file name ends in .pdf, .svg or .png");
    // NaN has to be caught by itself, since both range comparisons are false for it and would let
    // it through. The limits themselves are allowed.
    if (!std::isfinite(png_dpi) || png_dpi < min_png_dpi || png_dpi > max_png_dpi)
        throw CommandError(formatted("--png-dpi must be from %g to %g", min_png_dpi, max_png_dpi));
}

// Compares the files by same_file and not by their text, and skips the test when the design has no
// file that could be overwritten.
void check_not_designs_file(const std::string& path, const LoadedDesign& loaded)
{
    if (!loaded.file.empty() && same_file(path, loaded.file))
        throw CommandError("-o " + path + " is the designs file " + loaded.file + "; name another file");
}

void write_pages(const ReportContent& content, const std::string& path, double png_dpi)
{
    // Checked again for callers that did not do so earlier; the format below is taken from its
    // optional without a test and relies on this.
    check_page_target(path, png_dpi);
    try {
        write_report(content, path, *report_format_of(path), png_dpi);
    } catch (const ReportError& error) {
        // Changes the report library's error into the one the subcommands throw for their own
        // refusals, with its words kept.
        throw CommandError(error.what());
    }
}

// Copies a text table into the form the pages draw, with the lower heading line setting the number
// of columns.
ReportTable report_table(const std::string& heading, const TextTable& text)
{
    ReportTable table;
    table.heading = heading;
    table.upper = text.upper();
    table.lower = text.lower();
    table.rows = text.rows();
    for (std::size_t c = 0; c < table.lower.size(); ++c)
        table.left.push_back(text.left_aligned(c));
    // One false for each cell. The marking code indexes this grid without a check, so it has to be
    // sized here, after the rows and headings are in.
    table.marked.assign(table.rows.size(), std::vector<bool>(table.lower.size(), false));
    return table;
}

// Returns one entry for each row, even one with nothing to report, because callers use the row's
// index to mark the table. The sentences are appended to words and leave what is already there.
std::vector<Imbalance> cutoff_imbalances(const std::vector<CutoffRow>& rows, std::vector<std::string>& words)
{
    std::vector<Imbalance> found;
    std::vector<ImbalancePlace> places;
    for (const CutoffRow& row : rows) {
        found.push_back(find_imbalance(row.front_cutoff, row.back_cutoff, row.front_lead, row.back_lead,
                                       formatted("%g %% %s", row.target, gear_name(row.gear))));
        // The number and its unit go in separately, 25 and " % " with the gear's name, as the
        // slide angles do in the events table.
        places.push_back({formatted("%g", row.target), std::string(" % ") + gear_name(row.gear)});
    }
    const std::vector<std::string> sentences = imbalance_sentences(found, places);
    words.insert(words.end(), sentences.begin(), sentences.end());
    return found;
}

// Keeps the notches for the diagrams and builds the table from the same list. A driving wheel
// changes the table's layout, so wheel.has_value() is passed on to it.
IndicatorSection indicator_section(const std::vector<IndicatorNotch>& notches, const SteamConditions& steam,
                                   std::optional<double> wheel)
{
    IndicatorSection section;
    section.steam = steam;
    section.wheel = wheel;
    section.notches = notches;
    section.table = report_table("Indicator diagrams at each notch (pressures absolute; work per stroke in the "
                                 "pressure unit x design unit cubed, lbf\u00b7in for psi and inches)",
                                 indicator_table(notches, wheel.has_value()));
    // A notch with an end left without a diagram: its note in red.
    const std::size_t note = section.table.lower.size() - 1;
    // The note is the last column, found from the headings because the column count can differ.
    // Marked when it has any text; the table must have one row for each notch.
    for (std::size_t k = 0; k < notches.size(); ++k)
        section.table.marked[k][note] = !section.table.rows[k][note].empty();
    return section;
}

// The units are used twice, in the section and in the table's heading, so the caller must word
// them to suit the wheel being given or not.
TorqueSection torque_section(const std::vector<TorqueNotch>& notches, std::optional<double> wheel,
                             const std::string& conditions, const std::string& units)
{
    TorqueSection section;
    section.notches = notches;
    section.wheel = wheel;
    section.conditions = conditions;
    section.units = units;
    section.table = report_table("Torque round the turn at each notch (" + units + ")",
                                 torque_table(notches, wheel.has_value()));
    const std::size_t note = section.table.lower.size() - 1;
    for (std::size_t k = 0; k < notches.size(); ++k) section.table.marked[k][note] = !section.table.rows[k][note].empty();
    return section;
}

// The torque and indicator sections loop over their notches; this one loops over the table's own
// rows, because its table is made from notches, cards and speeds together.
SpeedSection speed_section(const std::vector<IndicatorNotch>& notches, const std::vector<NotchAtSpeeds>& cards,
                           const std::vector<double>& rpms, const SpeedUnits& units)
{
    SpeedSection section;
    section.rpms = rpms;
    section.cards = cards;
    section.power_unit = power_unit(units.unit);
    // The factor is what power_figure makes of 1 in the chosen unit, so the page need not know the
    // units itself.
    section.power_factor = power_figure(1, units.unit);
    section.table = report_table("The card at speed against the ideal card (pressures absolute)",
                                 speed_table(notches, cards, rpms, units));
    const std::size_t note = section.table.lower.size() - 1;
    for (std::size_t k = 0; k < section.table.rows.size(); ++k)
        section.table.marked[k][note] = !section.table.rows[k][note].empty();
    return section;
}

// Adds the two tables, the lines of words and the data for the sketch. The sheet must have at
// least one row, and its first must be full forward gear, as the sketch's events are taken from
// there.
void add_setting(ReportContent& content, const SettingSheet& sheet, const LeadDifferenceDimensions& strongest)
{
    content.setting = report_table(setting_table_title, setting_table(sheet));
    content.setting_trammel = report_table(trammel_table_title, trammel_table(sheet));
    content.setting_lines =
        setting_lines(sheet, strongest_words("front", strongest.front), strongest_words("back", strongest.back));
    SettingSketch sketch;
    sketch.lap = sheet.lap;
    sketch.stroke = sheet.stroke;
    for (const SettingRow& row : sheet.rows) {
        // Mid gear is left out of the sketch but stays in the tables.
        if (row.gear == SettingGear::mid) continue;
        const std::string gear = setting_gear_name(row.gear);
        // A position that was not found is simply not drawn; the same holds for each mark below.
        if (row.valve_front) sketch.valve.push_back({"front dc, " + gear, *row.valve_front});
        if (row.valve_back) sketch.valve.push_back({"back dc, " + gear, *row.valve_back});
    }
    const SettingRow& forward = sheet.rows.front();
    const auto cut = static_cast<std::size_t>(SettingEvent::cutoff);
    // The position at cut-off is labelled as the opening, because the valve's edge meets the
    // port's edge at the same place whether the port is opening or closing.
    if (forward.front_valve[cut]) sketch.valve.push_back({"front opens", *forward.front_valve[cut]});
    if (forward.back_valve[cut]) sketch.valve.push_back({"back opens", *forward.back_valve[cut]});
    // Goes through the events by number, so the arrays in the row must be in the order of
    // SettingEvent.
    for (int e = 0; e < setting_event_count; ++e) {
        const std::string name = setting_event_name(static_cast<SettingEvent>(e));
        if (forward.front_crosshead[e]) sketch.crosshead.push_back({"front " + name, *forward.front_crosshead[e]});
        if (forward.back_crosshead[e]) sketch.crosshead.push_back({"back " + name, *forward.back_crosshead[e]});
    }
    // Without a slide angle for full forward gear there is none to quote, and the caption sends
    // the reader to the trammel table instead.
    sketch.crosshead_caption = forward.slide_angle
                                   ? formatted("the events of full forward gear, slide angle %.3f; every notch in the "
                                               "trammel table",
                                               *forward.slide_angle)
                                   : std::string("full forward gear not found: the trammel table gives the notches");
    content.setting_sketch = sketch;
}
