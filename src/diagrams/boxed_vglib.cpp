// Boxed oval diagrams: the grid, the oval and the event row of the screen diagrams, placed in box
// coordinates through bmov, bdraw and bprintf. Across, piston position -ab..+ab spans 0.1..0.9 of
// the box; upwards, valve displacement -(lap + pw)..+(lap + pw) spans 0.1..0.9 as well.
#include "diagrams/boxed_vglib.h"

#include "boxgraphics/boxutil.h"
#include "diagrams/event_columns.h"
#include "platform/graphics.h"

#include <string>

namespace {

void box_line(const BOX* pbox, double x1, double y1, double x2, double y2)
{
    bmov(pbox, x1, y1);
    bdraw(pbox, x2, y2);
}

}  // namespace

void bgrid(const BOX* gridbox, double lap, double pw)
{
    // Port fully open below, valve central, port fully open above.
    box_line(gridbox, 0.1, 0.1, 0.9, 0.1);
    box_line(gridbox, 0.1, 0.5, 0.9, 0.5);
    box_line(gridbox, 0.1, 0.9, 0.9, 0.9);
    // Lap lines, where a port edge is just reached; a design without lap and port has none.
    if (lap + pw != 0) {
        box_line(gridbox, 0.1, 0.5 - 0.4 * lap / (lap + pw), 0.9, 0.5 - 0.4 * lap / (lap + pw));
        box_line(gridbox, 0.1, 0.5 + 0.4 * lap / (lap + pw), 0.9, 0.5 + 0.4 * lap / (lap + pw));
    }
    // Tenths of the stroke. The running sum ends at 0.8999999999999998, so the line at full stroke
    // is drawn too; the step is not rounded to pixels, so the lines do not drift.
    for (double x = 0.1; x <= 0.9; x += 0.08) {
        box_line(gridbox, x, 0.1, x, 0.9);
    }
}

void bplot(const BOX* gridbox, const double* posn_d, const double* valtrav, double ab, double lap,
           double pw)
{
    // Without a crank radius or a valve travel scale there is no oval to place.
    if (ab == 0 || lap + pw == 0) {
        return;
    }
    double ptrav[361];
    double vtrav[361];
    for (int crank = 0; crank <= 360; ++crank) {
        ptrav[crank] = posn_d[crank] * 0.4 / ab + 0.5;
        vtrav[crank] = valtrav[crank] * 0.4 / (lap + pw) + 0.5;
    }
    bmov(gridbox, ptrav[0], vtrav[0]);
    for (int crank = 1; crank <= 360; ++crank) {
        bdraw(gridbox, ptrav[crank], vtrav[crank]);
    }
}

void bsumry(const BOX* sumrybox, const double* pistrav, const double* valve_trav, double maxdie,
            double os, double lap, std::int16_t run)
{
    // One text line in box units, kept in single precision like the row position it sets.
    const float ht = static_cast<float>(textheight("W"));
    const float linespace = static_cast<float>(ht / (getmaxy() * sumrybox->h));
    // The same event searches as the row under the screen diagram, without its slide-angle column.
    const std::string row = event_columns(valve_events(pistrav, valve_trav, os, lap), maxdie);
    bprintf(sumrybox, 0.1, 0.95 - (run + 3) * linespace, "%s", row.c_str());
}
