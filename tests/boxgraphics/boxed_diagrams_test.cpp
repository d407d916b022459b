// The boxed oval diagram: grid lines at the tenths of the stroke without drift, the oval through
// the mapped points of its tables, the event row at its place in box text lines and with the same
// figures as the row under the screen diagram, and a golden screen laid out in boxes.

#include <cmath>

#include "diagrams/boxed_vglib.h"

#include "analysis/revolution.h"
#include "boxgraphics/boxutil.h"
#include "design/design.h"
#include "diagrams/vglib.h"
#include "kinematics/angles.h"
#include "kinematics/gear.h"
#include "flow/shared_values.h"
#include "mainloop/event_rows.h"
#include "platform/graphics.h"
#include "scan.h"
#include "support/default_design.h"
#include "support/headless.h"
#include "support/png_compare.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One revolution of the current design at slide angle w, as the main loop fills the tables.
Revolution revolution(double w, double mean) { return revolve_about(Design(*x), w, mean); }
double mean_valve_position() { return solve_dead_centres(Design(*x)).mean(); }

// The default design as the current record, with its mid-gear angle, on the in-memory screen.
struct BoxedDiagram : DefaultDesign {
    Headless screen;
    BOX box{};

    void SetUp() override
    {
        DefaultDesign::SetUp();
        mid_gear();
    }
};

struct BoxedGridCase {
    double lap, pw;
    std::set<int> rows;
};

TEST_F(BoxedDiagram, GridStandsAtStrokeTenthsAndValveRowsOfTheBox)
{
    // On a box of the whole screen the vertical lines stand at 639 times 0.1, 0.18, ... 0.9: the
    // last at 575, where the screen diagram drifts to 573.
    const std::set<int> columns{63, 115, 166, 217, 268, 319, 370, 421, 472, 523, 575};
    const BoxedGridCase cases[] = {
        {0.5, 0.875, {47, 169, 239, 309, 431}},
        {0, 1, {47, 239, 431}},    // no lap: the lap lines lie on the central line
        {0, 0, {47, 239, 431}},    // no lap and no port: no lap lines, nothing off the grid
    };
    for (const BoxedGridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lap " << c.lap << ", port " << c.pw);
        drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);
        setcolor(WHITE);
        bgrid(&box, c.lap, c.pw);
        EXPECT_EQ(columns_in(335, WHITE), columns);   // between the lowest two rows
        EXPECT_EQ(rows_in(89, WHITE), c.rows);        // between the first two columns
        EXPECT_EQ(columns_in(20, WHITE), std::set<int>{});
        EXPECT_EQ(getcolor(), WHITE);
    }
}

TEST_F(BoxedDiagram, OvalPassesThroughTheMappedPointsOfItsTables)
{
    // A harmonic valve a quarter turn ahead of the piston: an ellipse over the whole grid.
    const double ab = 12, lap = 1, pw = 1;
    std::array<double, 361> piston{}, valve{};
    for (int i = 0; i <= 360; ++i) {
        piston[static_cast<std::size_t>(i)] = -ab * std::cos(i * pi / 180);
        valve[static_cast<std::size_t>(i)] = (lap + pw) * std::sin(i * pi / 180);
    }
    drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);
    setcolor(YELLOW);
    bplot(&box, piston.data(), valve.data(), ab, lap, pw);
    EXPECT_EQ(screen.pixel(63, 239), YELLOW);    // crank 0: box (0.1, 0.5)
    EXPECT_EQ(screen.pixel(319, 47), YELLOW);    // crank 90: box (0.5, 0.9)
    EXPECT_EQ(screen.pixel(575, 239), YELLOW);   // crank 180: box (0.9, 0.5)
    EXPECT_EQ(screen.pixel(319, 431), YELLOW);   // crank 270: box (0.5, 0.1)
    EXPECT_EQ(screen.pixel(319, 239), BLACK);    // the middle stays empty
    EXPECT_EQ(columns_in(46, YELLOW), std::set<int>{});
    EXPECT_EQ(columns_in(432, YELLOW), std::set<int>{});

    // Without a crank radius or a valve scale there is nothing to place.
    drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);
    setcolor(YELLOW);
    bplot(&box, piston.data(), valve.data(), 0, lap, pw);
    bplot(&box, piston.data(), valve.data(), ab, 0, 0);
    EXPECT_EQ(columns_in(239, YELLOW), std::set<int>{});
}

TEST_F(BoxedDiagram, EventRowsStandFourTextLinesDownAndOneTextHeightApart)
{
    const Revolution r = revolution(20, mean_valve_position());
    // A box 160 pixels high: one 8-pixel text line is 0.05 of it, so row 1 lies 32 pixels below
    // the point 0.95 of its height (row 87 of the screen), and each further row 8 pixels lower.
    drawbox(&box, 0.2, 0.5, 0.6, 160.0 / 479, BLUE, WHITE);
    for (std::int16_t run = 1; run <= 5; ++run)
        bsumry(&box, r.pistrav.data(), r.valtrav.data(), r.maxdie, x->ab, x->lap, run);
    const std::vector<std::string> lines = screen.transcript();
    ASSERT_EQ(lines.size(), 5u);
    for (int run = 1; run <= 5; ++run)
        EXPECT_EQ(lines[static_cast<std::size_t>(run - 1)].substr(0, 10),
                  "166 " + std::to_string(87 + 32 + 8 * (run - 1)) + " 1 ")
            << "row " << run;
}

TEST_F(BoxedDiagram, EventRowHasTheFiguresOfTheScreenRowWithoutItsAngleColumn)
{
    const double mean = mean_valve_position();
    for (double w : {25.0, 12.0, -10.0, -20.0}) {
        SCOPED_TRACE(testing::Message() << "slide angle " << w);
        const Revolution r = revolution(w, mean);
        const std::size_t before = screen.transcript().size();
        setcolor(BLUE);
        summary(r.pistrav.data(), r.valtrav.data(), r.maxdie, x->ab, x->lap, 1);
        drawbox(&box, 0, 0, 1, 0.5, BLUE, WHITE);
        bsumry(&box, r.pistrav.data(), r.valtrav.data(), r.maxdie, x->ab, x->lap, 1);
        const std::vector<std::string> lines = screen.transcript();
        ASSERT_EQ(lines.size(), before + 2);
        const std::string screen_row = lines[before].substr(lines[before].find(" 1 ") + 3);
        const std::string box_row = lines[before + 1].substr(lines[before + 1].find(" 1 ") + 3);
        EXPECT_EQ(box_row.size(), 63u);
        EXPECT_EQ(screen_row, "     " + box_row);
        if (w != -20.0) {   // the rows worked out for the default design, apart from the program
            EXPECT_EQ("     " + box_row, event_row(w));
        }
    }
}

// A screen laid out in boxes: the oval diagram of the default design for five slide angles with
// axes and legends in the upper box, the event rows with their heading in the lower one.
TEST_F(BoxedDiagram, GoldenScreenOfTheDefaultDesignInBoxes)
{
    const double mean = mean_valve_position();
    const double ab = x->ab, lap = x->lap, pw = x->pw;

    setbkcolor(LIGHTGRAY);
    cleardevice();

    BOX diagram{};
    drawbox(&diagram, 0.03, 0.36, 0.94, 0.61, BLUE, WHITE);
    boxborder(&diagram, BLUE);
    setcolor(RED);
    setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
    bgrid(&diagram, lap, pw);
    setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
    setcolor(BLACK);
    // Ranges one eighth wider than the grid, so that the axes' 0.05..0.95 meets its 0.1..0.9.
    AXIS axis{};
    axes(&diagram, &axis, -1.125 * ab, 1.125 * ab, 3, "piston position",
         -1.125 * (lap + pw),
         1.125 * (lap + pw), 3, "valve travel");

    BOX table{};
    drawbox(&table, 0.03, 0.03, 0.94, 0.3, BLUE, WHITE);
    boxborder(&table, BLUE);
    const float linespace = static_cast<float>(textheight("W") / (getmaxy() * table.h));
    bprintf(&table, 0.1, 0.95 - linespace, "%s",
            "    front    front    front     back     back     back      max");
    bprintf(&table, 0.1, 0.95 - 2 * linespace, "%s",
            "     lead     port      cut     lead     port      cut  diedisp");
    bprintf(&table, 0.02, 0.95 - 2 * linespace, "%s", "angle");

    const double angles[] = {20, 15, 10, 5, -15};
    std::int16_t run = 1;
    for (double w : angles) {
        const Revolution r = revolution(w, mean);
        setcolor(BLUE);
        bplot(&diagram, r.pistrav.data(), r.valtrav.data(), ab, lap, pw);
        bprintf(&table, 0.02, 0.95 - (run + 3) * linespace, "%5.1f", w);
        bsumry(&table, r.pistrav.data(), r.valtrav.data(), r.maxdie, ab, lap, run);
        ++run;
    }

    EXPECT_TRUE(matches_golden(screen.frame(), "boxed_oval", fresh_workdir("boxed_oval")));
}

}  // namespace
