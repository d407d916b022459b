// Drawings at full size: a drawing in a length unit laid out at 1:1 over as many pages of A4, A3
// or US Letter as it needs, each page a tile of it with a stated overlap with its neighbours and
// registration crosses in the overlaps (one cross shows on both pages it joins: lay one over the
// other and tape), a scale bar of a stated length to check the printer against, and which tile it
// is. Any drawing of the program at 1:1 (the gear on its engine, the reverser's quadrant) is drawn
// through here, as PDF pages to print at actual size.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "report/canvas.h"
#include "report/drawings.h"

enum class Paper { a4, a3, letter };
// "A4", "A3", "Letter" in any case; none for another.
std::optional<Paper> paper_named(const std::string& name);
struct PaperSize {
    double width_mm, height_mm;  // portrait
    const char* name;  // "A4"
};
PaperSize paper_size(Paper paper);

inline constexpr double full_size_margin_mm = 10;  // each edge of the paper, outside the tile
inline constexpr double full_size_caption_mm = 16;  // the strip under the tile: caption and scale bar
inline constexpr double full_size_overlap_mm = 15;  // of neighbouring tiles
inline constexpr double full_size_pad_mm = 5;  // round the drawing's extent

// A drawing to lay out at 1:1: its extent in its own unit (x to the right, y up), how many
// millimetres a unit is, and the function that draws it through `at` (which the tiling gives, at
// 72 / 25.4 points a millimetre). `caption` heads every page.
struct FullSizeDrawing {
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    double mm_per_unit = 25.4;
    std::string unit;  // "in" or "mm": the scale bar's unit
    std::string caption;
    std::string creator;  // the PDF's creator, "zovkcal 0.1.0"
    std::function<void(Canvas&, const GearToPage&)> draw;
};

// How a drawing is tiled on a paper: the orientation that needs fewer pages (portrait on a tie),
// the tiles' columns and rows, and each page's tile of the drawing in millimetres.
struct TilePlan {
    bool landscape = false;
    double page_w_mm = 0, page_h_mm = 0;  // as printed
    double tile_w_mm = 0, tile_h_mm = 0;  // the drawing area of a page
    double step_x_mm = 0, step_y_mm = 0;  // from one tile to the next: the tile less the overlap
    int columns = 1, rows = 1;
    double drawing_w_mm = 0, drawing_h_mm = 0;  // the extent with its pad
};
TilePlan plan_tiles(const FullSizeDrawing& drawing, Paper paper);

// The PDF of the tiled drawing, its pages row by row from the top left. Throws ReportError where
// cairo cannot draw it or it would take more than 400 pages.
std::string full_size_pdf(const FullSizeDrawing& drawing, Paper paper, const ReportFonts& fonts);
