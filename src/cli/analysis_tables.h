// The events and cut-off tables as a person reads them, built in one place for `zovkcal events` and
// `zovkcal cutoff` in text form and for the printed report, so that the page and the terminal show
// the same figures to the same decimals.
#pragma once

#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "analysis/indicator.h"
#include "analysis/setting.h"
#include "cli/output.h"

// The five figures of one cylinder end in the order of the events columns: lead, port opening,
// cut-off, release, compression; none after a failure or for an event not found.
inline constexpr int end_figure_count = 5;
extern const char* const end_figure_names[end_figure_count];   // "lead", "port", "cutoff", ...
std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, int which);

// The figures after the two ends' in the order of the events columns: the largest die
// displacement, the die block's extremes up and down the slide, the valve's travel and each end's
// over-travel; none after a failure or where there is no over-travel.
inline constexpr int travel_figure_count = 6;
extern const char* const travel_figure_names[travel_figure_count];   // "max_die", "die_up", ...
std::optional<double> travel_figure(const SlideAngleResult& result, int which);

// Columns of the events table: slide angle, direction, the front end's five figures, the back end's
// five, max die, die up, die down, valve travel, front and back over-travel, failure.
namespace events_column {
inline constexpr int front_lead = 2, front_cutoff = 4, back_lead = 7, back_cutoff = 9;
}
// The slide angles of the events table when none are given: mid gear of the design in use, then
// -25 to 25 degrees by 5.
std::vector<double> default_event_angles();
// With `travel`, the die, travel and over-travel columns stand between max die and failure, as in
// `zovkcal events`; without, the table stops at max die and failure (the report gives them a
// table of their own, travel_table).
TextTable events_table(const std::vector<SlideAngleResult>& results, bool travel = true);

// The die block's and the valve's travel for each slide angle: slide angle, direction, max die,
// die up, die down, die balance (up + down), valve travel, front and back over-travel.
namespace travel_column {
inline constexpr int die_up = 3, die_down = 4, die_balance = 5, front_overtravel = 7, back_overtravel = 8;
}
TextTable travel_table(const std::vector<SlideAngleResult>& results);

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

// The setting sheet's rows: gear, slide angle, direction, the valve at the front and the back dead
// centre, both leads, both port openings, the valve travel, note.
TextTable setting_table(const SettingSheet& sheet);
// The lead difference between the gears in words, with the strongest dimension on each end's
// (`front_strongest`, `back_strongest` already in words), one sentence a line.
std::string lead_difference_lines(const SettingSheet& sheet, const std::string& front_strongest,
                                  const std::string& back_strongest);
