// The drawing of `zovkcal tolerance -o` and the tolerance pages of the report: the bands on the
// oval diagram and the notching curve, and the shares of the spread as a bar chart.
#pragma once

#include <string>

#include "assistant/tolerance.h"
#include "cli/design_source.h"
#include "report/report.h"

// Checks the file name, the resolution and that the file is not the designs file, before any work.
void check_tolerance_page(const std::string& path, double png_dpi, const LoadedDesign& loaded);
// The report's tolerance section of `result` on `design`.
ToleranceSection tolerance_section(const ToleranceResult& result, const Design& design);
// Writes the page alone.
void write_tolerance_page(const ToleranceResult& result, const LoadedDesign& loaded, const std::string& path,
                          double png_dpi);
