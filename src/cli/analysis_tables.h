// The events, cut-off and sensitivity tables as a person reads them and as CSV, built in one place
// for `zovkcal events`, `cutoff` and `sensitivity`, the printed report and the browser page's module,
// so that every one of them shows the same figures to the same decimals.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "assistant/sensitivity.h"
#include "cli/figures_text.h"

// The figures of one cylinder end in the events table, in their column order: the one list the text
// headings, the CSV header, the JSON keys and the report's marked columns are made from. A new
// event column is its figure in the analysis layer's EndFigures and one line of this list.
enum class ImbalanceMark { none, cutoff, lead };   // which imbalance the report marks the column for
struct EndColumn {
    const char* name;   // the heading under the end's name, the JSON key, the CSV name after "front_"
    int decimals;       // in the text table
    std::optional<double> (*value)(const EndFigures& end);   // none for an event not found
    ImbalanceMark mark;
};
inline constexpr EndColumn end_columns[] = {
    {"lead", 3, [](const EndFigures& e) { return std::optional(e.steam.lead); }, ImbalanceMark::lead},
    {"port", 3, [](const EndFigures& e) { return e.steam.port_found ? std::optional(e.steam.port) : std::nullopt; },
     ImbalanceMark::none},
    {"cutoff", 1, [](const EndFigures& e) { return e.steam.cut_found ? std::optional(e.steam.cut) : std::nullopt; },
     ImbalanceMark::cutoff},
    {"release", 1, [](const EndFigures& e) { return e.exhaust.release; }, ImbalanceMark::none},
    {"compression", 1, [](const EndFigures& e) { return e.exhaust.compression; }, ImbalanceMark::none},
};
// The figure of `column` at one end; none after a failure.
std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, const EndColumn& column);

// The events table's columns: slide angle, direction, the front end's figures, the back end's, max
// die, failure, note. The CSV header names them all; `end_column_index` finds a figure's place.
std::vector<std::string> events_csv_names();
std::string events_csv_header();
int end_column_index(bool back_end, const EndColumn& column);
// The slide angles of the events table when none are given: the design's mid gear, then -25 to 25
// degrees by 5, without a second row of the mid-gear angle itself; without a mid gear (its formula
// has no answer) -25 to 25 alone.
std::vector<double> default_event_angles(const Design& design);
// What a row's figures cannot say, in words, joined by "; ": "mid gear" on the mid-gear angle,
// "front port never opens" and "back port never opens" for an end whose valve stays within the
// lap (the end then has no cut-off, release or compression). Empty for a row with none.
std::string row_note(const SlideAngleResult& result, const Design& design);
// The slide angles of the rows with `decimals` decimals, or more where two rows would read alike.
std::vector<std::string> slide_angle_texts(const std::vector<SlideAngleResult>& results, int decimals);
TextTable events_table(const std::vector<SlideAngleResult>& results, const Design& design);
// The events table's headings alone, and one row's cells with its slide angle as `angle` (one of
// told_apart's texts of the table's angles): a table built a row at a time.
TextTable events_table_heading();
std::vector<std::string> events_text_cells(const SlideAngleResult& result, const std::string& angle,
                                           const Design& design);
// The same rows as CSV under their fixed header, each figure with six decimals (a slide angle with
// more where two would read alike), and one row's fields with its slide angle as `angle`.
std::string events_csv(const std::vector<SlideAngleResult>& results, const Design& design);
std::vector<std::string> events_csv_fields(const SlideAngleResult& result, const std::string& angle,
                                           const Design& design);

// Columns of the cut-off table: target, gear, the three slide angles, both cut-offs, both leads,
// imbalance, note.
namespace cutoff_column {
inline constexpr int front_cutoff = 5, back_cutoff = 6, front_lead = 7, back_lead = 8, imbalance = 9;
}
TextTable cutoff_table(const std::vector<CutoffRow>& rows);
// The cut-off CSV's columns and one row's fields, for the cutoff subcommand and the comparison.
std::vector<std::string> cutoff_csv_names();
std::vector<std::string> cutoff_csv_fields(const CutoffRow& row);
std::string cutoff_csv(const std::vector<CutoffRow>& rows);

// The figures of a sensitivity row in the order of its columns.
inline constexpr EventFigure sensitivity_figures[] = {
    EventFigure::front_lead, EventFigure::front_port, EventFigure::front_cutoff, EventFigure::back_lead,
    EventFigure::back_port,  EventFigure::back_cutoff, EventFigure::imbalance};
// Columns: slide angle, dimension, value, the changes of the seven figures per unit change of the
// dimension (four decimals), note.
TextTable sensitivity_table(const std::vector<SensitivityRow>& rows);
std::string sensitivity_csv(const std::vector<SensitivityRow>& rows);
