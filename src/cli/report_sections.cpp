// Report tables built from the command line's text tables, for the report and the subcommands that
// draw pages.
#include "cli/report_sections.h"

#include <cmath>

#include "cli/analysis_tables.h"
#include "cli/command_error.h"
#include "platform/replace_file.h"
#include "platform/formatted.h"

ReportContent report_head(const LoadedDesign& loaded)
{
    ReportContent content;
    content.title = title_of(loaded.record);
    content.source = loaded.source();
    content.version = ZOVK_VERSION;
    for (const auto& [name, value] : loaded.changes)
        content.changes.push_back(formatted("%s = %g", name.c_str(), value));
    content.design = loaded.record;
    return content;
}

void check_page_target(const std::string& path, double png_dpi)
{
    if (!report_format_of(path))
        throw CommandError("-o " + path + ": the report's file name ends in .pdf, .svg or .png");
    if (!std::isfinite(png_dpi) || png_dpi < min_png_dpi || png_dpi > max_png_dpi)
        throw CommandError(formatted("--png-dpi must be from %g to %g", min_png_dpi, max_png_dpi));
}

void check_not_designs_file(const std::string& path, const LoadedDesign& loaded)
{
    if (!loaded.file.empty() && same_file(path, loaded.file))
        throw CommandError("-o " + path + " is the designs file " + loaded.file + "; name another file");
}

void write_pages(const ReportContent& content, const std::string& path, double png_dpi)
{
    check_page_target(path, png_dpi);
    try {
        write_report(content, path, *report_format_of(path), png_dpi);
    } catch (const ReportError& error) {
        throw CommandError(error.what());
    }
}

ReportTable report_table(const std::string& heading, const TextTable& text)
{
    ReportTable table;
    table.heading = heading;
    table.upper = text.upper();
    table.lower = text.lower();
    table.rows = text.rows();
    for (std::size_t c = 0; c < table.lower.size(); ++c)
        table.left.push_back(text.left_aligned(c));
    table.marked.assign(table.rows.size(), std::vector<bool>(table.lower.size(), false));
    return table;
}

std::vector<Imbalance> cutoff_imbalances(const std::vector<CutoffRow>& rows, std::vector<std::string>& words)
{
    std::vector<Imbalance> found;
    std::vector<ImbalancePlace> places;
    for (const CutoffRow& row : rows) {
        found.push_back(find_imbalance(row.front_cutoff, row.back_cutoff, row.front_lead, row.back_lead,
                                       formatted("%g %% %s", row.target, gear_name(row.gear))));
        places.push_back({formatted("%g", row.target), std::string(" % ") + gear_name(row.gear)});
    }
    const std::vector<std::string> sentences = imbalance_sentences(found, places);
    words.insert(words.end(), sentences.begin(), sentences.end());
    return found;
}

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
    for (std::size_t k = 0; k < notches.size(); ++k)
        section.table.marked[k][note] = !section.table.rows[k][note].empty();
    return section;
}

std::string strongest_words(const char* end, const std::optional<StrongestDimension>& strongest)
{
    if (!strongest) return formatted("%s: no dimension found", end);
    return formatted("%s %s (%.4f per unit of %s)", end, strongest->dimension.c_str(), strongest->rate,
                     strongest->dimension.c_str());
}

void add_setting(ReportContent& content, const SettingSheet& sheet, const LeadDifferenceDimensions& strongest)
{
    content.setting = report_table("Valve setting: the valve from its mid position at the dead centres (lap plus "
                                   "lead), leads, port openings and travel",
                                   setting_table(sheet));
    content.setting_lines.push_back(
        "valve mid position: " +
        (sheet.mid_position && std::isfinite(*sheet.mid_position) ? formatted("x = %.3f", *sheet.mid_position)
                                                                       : std::string("---")) +
        " (the mean of its positions at the two dead centres of slide angle 0; the valve's positions are from "
        "it, + towards the crank)");
    content.setting_lines.push_back(formatted("crosshead at the dead centres: front %.3f, back %.3f (from the middle "
                                              "of its travel, + towards the crank): the marks to set by",
                                              sheet.crosshead_front, sheet.crosshead_back));
    const std::string difference =
        lead_difference_lines(sheet, strongest_words("front", strongest.front), strongest_words("back", strongest.back));
    std::size_t start = 0;
    while (start < difference.size()) {
        const std::size_t end = difference.find('\n', start);
        content.setting_lines.push_back(difference.substr(start, end - start));
        start = end == std::string::npos ? difference.size() : end + 1;
    }
}
