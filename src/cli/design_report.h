// The report page of one design as `zovkcal report` makes it without --indicator and --setting: the
// title block, dimensions and checks, the oval diagrams of the slide angles, the gear, and the
// events, travel and cut-off tables with their imbalances. The live view's `r` writes the same page.
#pragma once

#include <vector>

#include "cli/design_source.h"
#include "report/report.h"

// The page's content for `loaded` at `slide_angles` (empty: mid gear and the angles from full
// backward to full forward gear, as `events`) with the cut-off table at `targets`; `failed` is set
// when the gear fails at any of them, and `failure_line`, when given, says the first such failure
// in words ("slide angle 3.103: crank ab longer than rod cb at crank 8").
ReportContent design_report_content(const LoadedDesign& loaded, const std::vector<double>& slide_angles,
                                    const std::vector<double>& targets, bool& failed,
                                    std::string* failure_line = nullptr);
