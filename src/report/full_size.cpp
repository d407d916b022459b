// Laying a drawing out at 1:1 over pages: the tiles, their registration crosses and the scale bar.
#include "report/full_size.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include <cairo-pdf.h>

#include "platform/formatted.h"
#include "report/report.h"

namespace {

// Splits a drawing into page-sized tiles that overlap and writes them as one PDF held in a string.
// Planning comes first: both orientations are laid out in millimetres and the one with fewer pages
// is kept. Each page then runs the drawing's own function again, shifted so that a different part
// falls inside the clipped tile, and adds crosses, frame, caption and scale bar. Lengths stay in
// millimetres through the plan and become points only when they reach the canvas. Cairo hands over
// the bytes through a callback, so the string is complete only once the surface is finished.
constexpr double points_per_mm = 72 / 25.4;
constexpr int most_pages = 400;
// Must stay under half the overlap: 6 mm against 7.5 mm leaves a cross centred in a 15 mm overlap
// whole on both pages.
constexpr double cross_mm = 6;  // half the length of a registration cross's arms

// Cairo's stream callback: `closure` is the string given when the surface was created, which must
// outlive that surface. The length is passed on because PDF data may contain zero bytes.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int tiles_along(double length, double tile)
{
    // Also covers a length shorter than the overlap, for which the formula below would give no
    // tiles at all.
    if (length <= tile) return 1;
    // n tiles cover n steps plus one overlap. With a 190 mm tile, 365 mm gives 350 / 175 = 2 tiles
    // and 366 mm gives 3. The 1e-9 keeps a rounding error on an exact fit from adding a page.
    return static_cast<int>(std::ceil((length - full_size_overlap_mm) / (tile - full_size_overlap_mm) - 1e-9));
}

// Expects the page's sides already swapped for landscape; `landscape` is only recorded. The
// caption strip comes off the height either way, so an A4 tile is 190 x 261 mm upright but 277 x
// 174 mm on its side.
TilePlan plan_on(const FullSizeDrawing& drawing, double page_w, double page_h, bool landscape)
{
    TilePlan plan;
    plan.landscape = landscape;
    plan.page_w_mm = page_w;
    plan.page_h_mm = page_h;
    plan.tile_w_mm = page_w - 2 * full_size_margin_mm;
    plan.tile_h_mm = page_h - 2 * full_size_margin_mm - full_size_caption_mm;
    plan.step_x_mm = plan.tile_w_mm - full_size_overlap_mm;
    plan.step_y_mm = plan.tile_h_mm - full_size_overlap_mm;
    plan.drawing_w_mm = (drawing.max_x - drawing.min_x) * drawing.mm_per_unit + 2 * full_size_pad_mm;
    plan.drawing_h_mm = (drawing.max_y - drawing.min_y) * drawing.mm_per_unit + 2 * full_size_pad_mm;
    plan.columns = tiles_along(plan.drawing_w_mm, plan.tile_w_mm);
    plan.rows = tiles_along(plan.drawing_h_mm, plan.tile_h_mm);
    return plan;
}

// The registration crosses' places along one direction of the drawing (mm from its first edge):
// the middle of every overlap and the middle of every tile, so that each overlap has crosses along
// it and where overlaps meet.
std::vector<double> overlap_middles(int tiles, double step)
{
    std::vector<double> at;
    // Tile k starts at k steps and the one before it ends an overlap later, so the shared band's
    // middle is half an overlap in: 175 + 7.5 = 182.5 mm for the first on upright A4. A single
    // tile gives none.
    for (int k = 1; k < tiles; ++k)
        at.push_back(k * step + full_size_overlap_mm / 2);
    return at;
}
std::vector<double> tile_middles(int tiles, double step, double tile)
{
    std::vector<double> at;
    for (int k = 0; k < tiles; ++k)
        at.push_back(k * step + tile / 2);
    return at;
}

void draw_cross(Canvas& canvas, double x, double y)
{
    const double arm = cross_mm * points_per_mm;
    canvas.line(x - arm, y, x + arm, y);
    canvas.line(x, y - arm, x, y + arm);
    canvas.circle(x, y, arm / 2);
}

// The scale bar of the caption strip: 100 mm, or 4 in, in tenths (in halves of an inch), and the
// words that say how long it is.
void draw_scale_bar(Canvas& canvas, const FullSizeDrawing& drawing, double x, double y)
{
    const bool inches = drawing.unit == "in";
    const double length_mm = inches ? 4 * 25.4 : 100;
    const int parts = inches ? 8 : 10;
    canvas.colour(black);
    canvas.width(0.5);
    const double right = x + length_mm * points_per_mm;
    canvas.line(x, y, right, y);
    for (int k = 0; k <= parts; ++k) {
        const double tick = x + length_mm * points_per_mm * k / parts;
        // Even ticks are the long ones: whole inches on the inch bar, every 20 mm on the metric
        // one.
        canvas.line(tick, y - (k % 2 == 0 ? 4 : 2), tick, y);
    }
    canvas.text("0", x, y + 7, 6, Align::centre);
    canvas.text(inches ? "4 in" : "100 mm", right, y + 7, 6, Align::centre);
    canvas.text(inches ? "this bar is 4 in (101.6 mm) long: print at actual size and check it"
                       : "this bar is 100 mm long: print at actual size and check it",
                right + 14, y + 2, 6);
}

}  // namespace

std::optional<Paper> paper_named(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "a4") return Paper::a4;
    if (lower == "a3") return Paper::a3;
    if (lower == "letter") return Paper::letter;
    return std::nullopt;
}

PaperSize paper_size(Paper paper)
{
    switch (paper) {
    case Paper::a4: return {210, 297, "A4"};
    case Paper::a3: return {297, 420, "A3"};
    case Paper::letter: return {215.9, 279.4, "Letter"};
    }
    // Reached only by a value outside the enumerators.
    return {210, 297, "A4"};
}

TilePlan plan_tiles(const FullSizeDrawing& drawing, Paper paper)
{
    const PaperSize size = paper_size(paper);
    const TilePlan portrait = plan_on(drawing, size.width_mm, size.height_mm, false);
    const TilePlan landscape = plan_on(drawing, size.height_mm, size.width_mm, true);
    // The strict comparison keeps portrait on a tie. A padded extent of 277 x 174 mm on A4 needs
    // two upright pages but one on its side, so landscape wins there.
    return landscape.columns * landscape.rows < portrait.columns * portrait.rows ? landscape : portrait;
}

std::string full_size_pdf(const FullSizeDrawing& drawing, Paper paper, const ReportFonts& fonts)
{
    const TilePlan plan = plan_tiles(drawing, paper);
    const int pages = plan.columns * plan.rows;
    // Checked before any cairo object exists, so this throw leaves nothing to release.
    if (pages > most_pages)
        throw ReportError(formatted("a drawing of %.0f x %.0f mm at 1:1 takes %d pages of %s, more than %d",
                                    plan.drawing_w_mm, plan.drawing_h_mm, pages, paper_size(paper).name, most_pages));
    std::string bytes;
    // A failed creation still returns a surface, one in an error state on which later calls do
    // nothing, so the status is read once at the end.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, plan.page_w_mm * points_per_mm,
                                                                   plan.page_h_mm * points_per_mm);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, drawing.creator.c_str());
    cairo_t* cr = cairo_create(surface);
    const double margin = full_size_margin_mm * points_per_mm;
    const double scale = drawing.mm_per_unit * points_per_mm;  // points per unit
    const double pad = full_size_pad_mm * points_per_mm;
    const std::vector<double> cross_x = overlap_middles(plan.columns, plan.step_x_mm);
    const std::vector<double> cross_y = overlap_middles(plan.rows, plan.step_y_mm);
    const std::vector<double> middle_x = tile_middles(plan.columns, plan.step_x_mm, plan.tile_w_mm);
    const std::vector<double> middle_y = tile_middles(plan.rows, plan.step_y_mm, plan.tile_h_mm);
    for (int row = 0; row < plan.rows; ++row)
        for (int column = 0; column < plan.columns; ++column) {
            Canvas canvas(cr, fonts);
            // The tile: the drawing moved so that this page's part of it falls in the page's drawing
            // area, and clipped to that area.
            const double left = margin - column * plan.step_x_mm * points_per_mm;
            // `left` and `top` are where the whole padded drawing's corner falls on this page,
            // usually off the paper: for the second column of upright A4, 10 - 175 = -165 mm.
            const double top = margin - row * plan.step_y_mm * points_per_mm;
            // The drawing's y runs up and the page's down, so the vertical origin is the page
            // position of `min_y`, a full drawing height below the padded top.
            const GearToPage at{scale, left + pad, top + pad + (drawing.max_y - drawing.min_y) * scale, drawing.min_x,
                                drawing.min_y};
            cairo_save(cr);
            cairo_rectangle(cr, margin, margin, plan.tile_w_mm * points_per_mm, plan.tile_h_mm * points_per_mm);
            cairo_clip(cr);
            drawing.draw(canvas, at);
            // Registration crosses, at places of the whole drawing (so each shows on every page whose
            // tile holds it): where the overlaps run and where they meet.
            canvas.colour(black);
            // The drawing's function may leave its own dash, width and colour set, so all three
            // are set again for the crosses.
            canvas.dashed(false);
            canvas.width(0.3);
            const auto cross_at = [&](double x_mm, double y_mm) {
                draw_cross(canvas, left + x_mm * points_per_mm, top + y_mm * points_per_mm);
            };
            // Every page draws the full set and the clip drops what lies outside its tile. A 2 x 2
            // plan has five crosses: one where the overlaps meet and two along each overlap. A
            // single page has none.
            for (double x : cross_x) {
                for (double y : cross_y)
                    cross_at(x, y);
                for (double y : middle_y)
                    cross_at(x, y);
            }
            for (double y : cross_y)
                for (double x : middle_x)
                    cross_at(x, y);
            // Lifts the clip, without which the caption strip below the tile would not show.
            cairo_restore(cr);
            // The tile's frame, which the overlap's edge of the next page is laid to.
            canvas.colour(grey);
            canvas.width(0.3);
            canvas.rectangle(margin, margin, plan.tile_w_mm * points_per_mm, plan.tile_h_mm * points_per_mm);
            // The caption strip.
            const double strip = margin + plan.tile_h_mm * points_per_mm;
            canvas.colour(black);
            canvas.text(drawing.caption, margin, strip + 9, 7, Align::left, Weight::bold);
            // Pages count along the rows from 1: with three columns, the first tile of the second
            // row is 1 * 3 + 0 + 1 = page 4.
            canvas.text(
                formatted("1:1, lengths in %s; page %d of %d: row %d of %d, column %d of %d; neighbouring pages "
                          "overlap by %.0f mm: lay the crosses over each other",
                          drawing.unit.c_str(), row * plan.columns + column + 1, pages, row + 1, plan.rows, column + 1,
                          plan.columns, full_size_overlap_mm),
                margin, strip + 18, 6);
            // The bar's figures end 39 points below the tile, within the strip's 16 mm (about 45
            // points).
            draw_scale_bar(canvas, drawing, margin, strip + 32);
            cairo_show_page(cr);
        }
    cairo_destroy(cr);
    // Finishing writes the remaining PDF data into `bytes`, so the status is read after it, and
    // before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ReportError(std::string("cairo cannot draw the drawing: ") + cairo_status_to_string(status));
    return bytes;
}
