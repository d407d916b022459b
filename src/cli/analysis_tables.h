// The events, cut-off and sensitivity tables as a person reads them and as CSV, built in one place
// for `zovkcal events`, `cutoff` and `sensitivity`, the printed report and the browser page's module,
// so that every one of them shows the same figures to the same decimals.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/card_at_speed.h"
#include "analysis/cutoff_solve.h"
#include "analysis/indicator.h"
#include "analysis/setting.h"
#include "analysis/torque.h"
#include "assistant/lead_difference.h"
#include "assistant/sensitivity.h"
#include "assistant/tolerance.h"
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

// The figures of the events table after the two ends', in their column order: the largest die
// displacement, the die block's extremes up and down the slide, the valve's travel and each end's
// over-travel. The name is the CSV column and the JSON key.
struct TravelColumn {
    const char* name;
    const char* upper;   // the text table's heading, two lines
    const char* lower;
    std::optional<double> (*value)(const SlideAngleResult& result);
    bool only_where_some;   // over-travel: an empty cell where there is none, "---" only after a failure
};
inline constexpr TravelColumn travel_columns[] = {
    {"max_die", "max", "die", [](const SlideAngleResult& r) { return std::optional(r.maxdie); }, false},
    {"die_up", "die", "up", [](const SlideAngleResult& r) { return std::optional(r.die.up); }, false},
    {"die_down", "die", "down", [](const SlideAngleResult& r) { return std::optional(r.die.down); }, false},
    {"travel", "valve", "travel", [](const SlideAngleResult& r) { return std::optional(r.travel); }, false},
    {"front_overtravel", "front", "overtravel", [](const SlideAngleResult& r) { return r.front.overtravel; }, true},
    {"back_overtravel", "back", "overtravel", [](const SlideAngleResult& r) { return r.back.overtravel; }, true},
};
// The figure of `column`; none after a failure.
std::optional<double> travel_figure(const SlideAngleResult& result, const TravelColumn& column);
// Its text cell, three decimals.
std::string travel_cell(const SlideAngleResult& result, const TravelColumn& column);

// The events table's columns: slide angle, direction, the front end's figures, the back end's, max
// die and the travel columns, failure, note. The CSV header names them all; `end_column_index`
// finds a figure's place.
std::vector<std::string> events_csv_names();
std::string events_csv_header();
int end_column_index(bool back_end, const EndColumn& column);
// The slide angles of the events table when none are given: the design's mid gear, then from full
// backward to full forward gear (full_gear_angles), without a second row of the mid-gear angle.
std::vector<double> default_event_angles(const Design& design);
// What a row's figures cannot say, in words, joined by "; ": "mid gear" on the mid-gear angle,
// "beyond full gear" on a slide angle the reverser does not reach (full_gear_kept),
// "front port never opens" and "back port never opens" for an end whose valve stays within the
// lap (the end then has no cut-off, release or compression); for an event that comes only past a
// dead centre, which has no figure: "front admits through the dead centre" (the port still open
// at the far dead centre: no cut-off, release or compression), "back releases after the dead
// centre" (no release or compression), "front exhausts through the dead centre" (no compression).
// Empty for a row with none.
std::string row_note(const SlideAngleResult& result, const Design& design);
// The slide angles of the rows with `decimals` decimals, or more where two rows would read alike.
std::vector<std::string> slide_angle_texts(const std::vector<SlideAngleResult>& results, int decimals);
// With `travel`, the die, travel and over-travel columns stand between max die and failure, as in
// `zovkcal events`; without, the table has max die, failure and note only (the report gives the
// others a table of their own, travel_table).
TextTable events_table(const std::vector<SlideAngleResult>& results, const Design& design, bool travel = true);
// The events table's headings alone, and one row's cells with its slide angle as `angle` (one of
// told_apart's texts of the table's angles): a table built a row at a time.
TextTable events_table_heading(bool travel = true);
std::vector<std::string> events_text_cells(const SlideAngleResult& result, const std::string& angle,
                                           const Design& design, bool travel = true);

// The die block's and the valve's travel for each slide angle: slide angle, direction, max die,
// die up, die down, die balance (up + down), valve travel, front and back over-travel.
namespace travel_column {
inline constexpr int die_up = 3, die_down = 4, die_balance = 5, front_overtravel = 7, back_overtravel = 8;
}
TextTable travel_table(const std::vector<SlideAngleResult>& results);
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

// The eight figures of one end's indicator diagram in the order of the indicator columns: cut-off,
// release and compression in per cent, the ratio of expansion, the pressures at release and at the
// end of compression, the mean effective pressure and the work per stroke; none without a diagram
// (the events are given where they were found).
inline constexpr int indicator_figure_count = 8;
extern const char* const indicator_figure_names[indicator_figure_count];   // "cutoff", ..., "work"
std::optional<double> indicator_figure(const IndicatorEnd& end, int which);

// Columns of the indicator table: target, gear, slide angle, the front end's eight figures, the back
// end's eight, the mean of the two mean effective pressures, the tractive effort (with a wheel),
// note.
TextTable indicator_table(const std::vector<IndicatorNotch>& notches, bool with_wheel);

// The setting sheet's rows: gear, slide angle, direction, the valve from its mark at the front and
// the back dead centre and at each end's admission and cut-off, both leads, both port openings,
// the valve travel, note.
TextTable setting_table(const SettingSheet& sheet);
inline constexpr const char* setting_table_title =
    "Valve setting: the valve from its mark at the dead centres (lap plus lead) and events, leads, port openings "
    "and travel";
// The trammel table: target, gear, slide angle, the crosshead from its front dead-centre mark at
// each end's admission, cut-off, release and compression, note.
TextTable trammel_table(const SettingSheet& sheet);
inline constexpr const char* trammel_table_title =
    "Trammel table: the crosshead from its front dead-centre mark at each event";
// The sheet in words, one sentence a line: the marks, the as-built offset, the gear's own check with
// the strongest dimension on each end's lead difference (`front_strongest`, `back_strongest`
// already in words; left out where the difference is 0.000) and the steps in order.
std::vector<std::string> setting_lines(const SettingSheet& sheet, const std::string& front_strongest,
                                       const std::string& back_strongest);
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

// The tolerance bands, one row per figure of each notch: target, gear, slide angle, event, nominal,
// the linear and the solved worst case, the worst case given, the 2.5 and 97.5 percentiles, the
// three largest shares of the spread, note. Leads and ports with four decimals, per cent with two,
// slide angles with three.
int tolerance_decimals(std::size_t figure);
TextTable tolerance_table(const ToleranceResult& result);
// The same rows under the fixed header: target, gear, slide_angle, event, nominal, linear_low,
// linear_high, solved_low, solved_high, worst_low, worst_high, p2_5, p97_5, samples_found, largest,
// note; `largest` as "dg 45.2 %; gh 26.0 %; lap 10.1 %".
std::vector<std::string> tolerance_csv_names();
std::string tolerance_csv(const ToleranceResult& result);
// "dg 45.2 %; gh 26.0 %; the play at gh 10.1 %": the three largest shares of a band.
std::string largest_shares(const ToleranceResult& result, const ToleranceBand& band);
// "12 of 2,000 samples cannot be assembled (reason)", or "none of the 2,000 samples fails".
std::string samples_line(const ToleranceResult& result);

// The units of the card at speed's figures by the design's unit ("in" or "mm"): road speed in mph
// or km/h, steam in pounds or kilograms, power in horsepower (550 ft lbf/s) or kilowatts.
const char* road_speed_unit(const std::string& unit);
// Revolutions per minute of a wheel of `wheel` design units at road speed `speed`, and back.
double rpm_at(double speed, double wheel, const std::string& unit);
double road_speed(double rpm, double wheel, const std::string& unit);
double steam_mass(double kilograms, const std::string& unit);
const char* steam_mass_unit(const std::string& unit);
double power_figure(double watts, const std::string& unit);
const char* power_unit(const std::string& unit);

// The torque table: target, gear, slide angle, the card's speed and mean effective pressure, the
// engine's mean torque, its least and greatest with the crank angles where they fall, least over
// mean, with a wheel the mean and least tractive effort, and the note. The CSV has the same columns
// by these names.
TextTable torque_table(const std::vector<TorqueNotch>& notches, bool with_wheel);
std::vector<std::string> torque_csv_names();
std::vector<std::string> torque_csv_fields(const TorqueNotch& notch);
// One notch's turn at every whole crank degree: the first crank's angle, the rod's angle, each
// cylinder's torque, the engine's, and with a wheel the tractive effort. Columns by name for the CSV:
// crank, rod_angle, cylinder_1 ..., engine, tractive_effort.
std::vector<std::string> turn_csv_names(int cylinders);
std::vector<std::vector<std::string>> turn_csv_rows(const TorqueTurn& turn, std::optional<double> wheel);
TextTable turn_table(const TorqueTurn& turn, std::optional<double> wheel);

// The card at speed against the ideal card: a row for each notch and speed.
struct SpeedUnits {
    std::string unit;                    // "in" or "mm"
    std::optional<double> wheel;         // for the road speed
};
TextTable speed_table(const std::vector<IndicatorNotch>& notches, const std::vector<NotchAtSpeeds>& speeds,
                      const std::vector<double>& rpms, const SpeedUnits& units);
std::vector<std::string> speed_csv_names();
// The figures of one card at speed (none for a notch without cards) after the notch's own, in the
// order of the CSV: rpm, road speed, ideal mep, mep, front, back, per cent of ideal, power, steam
// per stroke and an hour; and the row's note.
std::vector<std::optional<double>> speed_figures(const IndicatorNotch& notch, const CardAtSpeed* card, double rpm,
                                                 const SpeedUnits& units);
std::string speed_note(const IndicatorNotch& notch, const NotchAtSpeeds& at);
std::vector<std::vector<std::string>> speed_csv_rows(const IndicatorNotch& notch, const NotchAtSpeeds& at,
                                                     const std::vector<double>& rpms, const SpeedUnits& units);

// The line above the indicator table in text: the units of its figures that are not pressures or
// shares, in whatever units the pressures and the design are given.
inline constexpr const char* indicator_units_line =
    "pressures absolute; work per stroke in the pressure unit x the design unit cubed (lbf\u00b7in for psi and "
    "inches); tractive effort in the pressure unit x the design unit squared (lbf for psi and inches)";

// The indicator table as CSV: target, gear, slide angle, both ends' eight figures, the mean of the
// mean effective pressures, the tractive effort, note.
std::string indicator_csv(const std::vector<IndicatorNotch>& notches);

// The strongest dimension on one end's lead difference in words: "front dg (0.5451 per unit of dg)".
std::string strongest_words(const char* end, const std::optional<StrongestDimension>& strongest);
// The answer of `zovkcal setting` after its line naming the design: the marks, the gear's own check
// and the steps in words, the sheet at full gear and the trammel table.
std::string setting_text(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest);
// The setting sheet as CSV, one figure a row under setting_csv_header: the marks, the valve and the
// crosshead at each full gear, the trammel table, the gear's own check.
inline constexpr const char* setting_csv_header = "table,gear,target,slide_angle,end,what,value,note\n";
std::string setting_csv(const SettingSheet& sheet, const LeadDifferenceDimensions& strongest);
std::string setting_csv_row(const char* table, const std::string& gear, std::optional<double> target,
                            std::optional<double> angle, const std::string& end, const std::string& what,
                            std::optional<double> value, const std::string& note);
