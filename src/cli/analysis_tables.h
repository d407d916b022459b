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

// The five figures of one cylinder end in the order of the events columns: lead, port opening,
// cut-off, release, compression; none after a failure or for an event not found.
inline constexpr int end_figure_count = 5;
extern const char* const end_figure_names[end_figure_count];   // "lead", "port", "cutoff", ...
std::optional<double> end_figure(const SlideAngleResult& result, const EndFigures& end, int which);

// Columns of the events table: slide angle, direction, the front end's five figures, the back end's
// five, max die, failure.
namespace events_column {
inline constexpr int front_lead = 2, front_cutoff = 4, back_lead = 7, back_cutoff = 9;
}
// The slide angles of the events table when none are given: mid gear of the design in use, then
// -25 to 25 degrees by 5.
std::vector<double> default_event_angles();
TextTable events_table(const std::vector<SlideAngleResult>& results);
// The same rows as CSV under their fixed header, each figure with six decimals.
std::string events_csv(const std::vector<SlideAngleResult>& results);
// The decimals of the text table's cells of an end's figure `which` (0..4).
int end_figure_decimals(int which);

// Columns of the cut-off table: target, gear, the three slide angles, both cut-offs, both leads,
// imbalance, note.
namespace cutoff_column {
inline constexpr int front_cutoff = 5, back_cutoff = 6, front_lead = 7, back_lead = 8, imbalance = 9;
}
TextTable cutoff_table(const std::vector<CutoffRow>& rows);
std::string cutoff_csv(const std::vector<CutoffRow>& rows);

// The figures of a sensitivity row in the order of its columns.
inline constexpr EventFigure sensitivity_figures[] = {EventFigure::front_lead, EventFigure::front_port,
                                              EventFigure::front_cutoff, EventFigure::back_lead,
                                              EventFigure::back_port, EventFigure::back_cutoff,
                                              EventFigure::imbalance};
// Columns: slide angle, dimension, value, the changes of the seven figures per unit change of the
// dimension (four decimals), note.
TextTable sensitivity_table(const std::vector<SensitivityRow>& rows);
std::string sensitivity_csv(const std::vector<SensitivityRow>& rows);
