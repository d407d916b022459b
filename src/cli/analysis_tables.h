// The events and cut-off tables as a person reads them, built in one place for `zovkcal events` and
// `zovkcal cutoff` in text form and for the printed report, so that the page and the terminal show
// the same figures to the same decimals.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/cutoff_solve.h"
#include "cli/output.h"

// The five figures of one cylinder end in the order of the events columns: lead, port opening,
// cut-off, release, compression; none after a failure or for an event not found.
inline constexpr int end_figure_count = 5;
extern const char* const end_figure_names[end_figure_count];   // "lead", "port", "cutoff", ...
std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, int which);

// Columns of the events table: slide angle, direction, the front end's five figures, the back end's
// five, max die, failure, note.
namespace events_column {
inline constexpr int slide_angle = 0, front_lead = 2, front_cutoff = 4, back_lead = 7, back_cutoff = 9;
}
// The slide angles of the events table when none are given: `mid_gear` (the mid-gear angle of the
// design in use; none when its formula has no answer), then -25 to 25 degrees by 5, without a
// second row of the mid-gear angle itself.
std::vector<double> default_event_angles(std::optional<double> mid_gear);
// What a row's figures cannot say, in words, joined by "; ": "mid gear" on the mid-gear angle,
// "front port never opens" and "back port never opens" for an end whose valve stays within the
// lap (the end then has no cut-off, release or compression). Empty for a row with none.
std::string row_note(const SlideAngleResult& result, std::optional<double> mid_gear);
// The slide angles of the rows with three decimals, or more where two rows would read alike.
std::vector<std::string> slide_angle_texts(const std::vector<SlideAngleResult>& results, int decimals);
TextTable events_table(const std::vector<SlideAngleResult>& results, std::optional<double> mid_gear);

// Columns of the cut-off table: target, gear, the three slide angles, both cut-offs, both leads,
// imbalance, note.
namespace cutoff_column {
inline constexpr int front_cutoff = 5, back_cutoff = 6, front_lead = 7, back_lead = 8, imbalance = 9;
}
TextTable cutoff_table(const std::vector<CutoffRow>& rows);
