// The parts of the live view's frame, each drawn into its box of the layout: the gear and the
// valve (view_drawing.cpp), the oval diagram and the valve travel (view_plots.cpp), and the
// panels of text (view_panels.cpp). draw_view calls them in this order on one canvas in window
// pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/canvas.h"
#include "view/view_frame.h"

// The view's colours beside the report's.
inline constexpr Rgb ghost_grey{0.68, 0.68, 0.68};
inline constexpr Rgb panel_rule{0.75, 0.75, 0.75};
inline constexpr Rgb selected_band{0.85, 0.9, 1.0};

// The slide angle as the events table prints it, and the running direction: "25.000", "forward".
std::string view_slide_angle_text(const SlideAngleResult& row);

void draw_view_plots(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures,
                     const ViewFigures* ghost, std::vector<PlacedText>& texts);
// With `band`, each event's tolerance band in small grey figures before it and the imbalance's after
// the difference.
void draw_view_events(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame, const ViewFigures& figures,
                      const std::optional<ViewBand>& band);
void draw_view_dimensions(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame);
void draw_view_checks(Canvas& canvas, const ViewLayout& layout, const ViewFigures& figures,
                      const std::optional<std::vector<std::string>>& balance);
void draw_view_foot(Canvas& canvas, const ViewLayout& layout, const ViewFrame& frame);
void draw_view_help(Canvas& canvas, const ViewLayout& layout, int width, int height);
