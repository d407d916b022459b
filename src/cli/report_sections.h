// The parts of a report page that the report subcommand shares with `zovkcal indicator -o` and
// `zovkcal setting`: a text table as a report table, the indicator section and the setting page.
#pragma once

#include <string>
#include <vector>

#include "analysis/cutoff_solve.h"
#include "analysis/imbalance.h"
#include "analysis/indicator.h"
#include "analysis/setting.h"
#include "assistant/lead_difference.h"
#include "cli/analysis_tables.h"
#include "cli/design_source.h"
#include "cli/output.h"
#include "report/report.h"

// The title block's contents of a page about `loaded`: title, where it came from, the program's
// version and the --set changes, and the design.
ReportContent report_head(const LoadedDesign& loaded);

// Writes `content` to `path` (PDF, SVG or PNG by its extension, a PNG at `png_dpi`); throws
// CommandError for another extension, a resolution outside 30 to 600 or a file that cannot be
// written.
void write_pages(const ReportContent& content, const std::string& path, double png_dpi);
// Checks the file name and resolution before any work is done.
void check_page_target(const std::string& path, double png_dpi);
// Refuses a target that is the designs file the design came from.
void check_not_designs_file(const std::string& path, const LoadedDesign& loaded);

// The table's headings and cells as the text table has them, nothing marked.
ReportTable report_table(const std::string& heading, const TextTable& text);

// The imbalance between the ends of each cut-off row at its mean angle, and the sentences the
// report gives them ("back cuts off 3.6 % later at 25 % forward"), added to `words`.
std::vector<Imbalance> cutoff_imbalances(const std::vector<CutoffRow>& rows, std::vector<std::string>& words);

// The indicator diagrams of the notches and their table, with a notch without a diagram marked.
IndicatorSection indicator_section(const std::vector<IndicatorNotch>& notches, const SteamConditions& steam,
                                   std::optional<double> wheel);

// The torque page's curves and table, a notch without a turn marked.
TorqueSection torque_section(const std::vector<TorqueNotch>& notches, std::optional<double> wheel,
                             const std::string& conditions, const std::string& units);
// The speed page's curves and table, a notch without a card marked.
SpeedSection speed_section(const std::vector<IndicatorNotch>& notches, const std::vector<NotchAtSpeeds>& cards,
                           const std::vector<double>& rpms, const SpeedUnits& units);

// The setting sheet's table and its lines on the lead difference, into `content`.
void add_setting(ReportContent& content, const SettingSheet& sheet, const LeadDifferenceDimensions& strongest);

