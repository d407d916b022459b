// The oval diagram on the in-memory 640 x 480 screen: grid columns and rows, the table heading,
// the curve through the mapped points of the tables, and the event row at its place.
#include "diagrams/vglib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "diagrams/event_columns.h"
#include "kinematics/angles.h"
#include "platform/graphics.h"
#include "support/headless.h"

namespace {

const std::vector<int> grid_columns = {63, 114, 165, 216, 267, 318, 369, 420, 471, 522, 573};

struct GridCase {
    double lap, pw;
    std::set<int> rows;   // the distinct horizontal lines
};

class GridLines : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLines, StandAtTheTruncatedColumnsAndTheFiveValveRows)
{
    Headless screen;
    setbkcolor(LIGHTGRAY);
    cleardevice();
    const GridCase& c = GetParam();
    grid(c.lap, c.pw);

    const std::set<int> columns(grid_columns.begin(), grid_columns.end());
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (screen.pixel(x, y) != RED)
                continue;
            const bool on_row = c.rows.count(y) && x >= 63 && x <= 575;
            const bool on_column = columns.count(x) && y >= 47 && y <= 239;
            ASSERT_TRUE(on_row || on_column) << "red pixel off the grid at " << x << "," << y;
        }
    }
    // Every line is there, dashed: some of its pixels set, not all.
    for (int row : c.rows) {
        int set = 0;
        for (int x = 63; x <= 575; ++x)
            set += screen.pixel(x, row) == RED;
        EXPECT_GT(set, 512 / 3) << "row " << row;
        EXPECT_LT(set, 513) << "row " << row;
    }
    for (int column : grid_columns) {
        int set = 0;
        for (int y = 48; y <= 238; ++y)
            set += !c.rows.count(y) && screen.pixel(column, y) == RED;
        EXPECT_GT(set, 40) << "column " << column;
    }
    EXPECT_EQ(getcolor(), BLUE);
    EXPECT_EQ(getbkcolor(), LIGHTGRAY);
}

INSTANTIATE_TEST_SUITE_P(Designs, GridLines,
                         ::testing::Values(GridCase{0.5, 0.875, {239, 178, 143, 108, 47}},
                                           // Without lap the lap lines fall on the central line.
                                           GridCase{0, 1, {239, 143, 47}}));

TEST(Grid, WritesTheTwoHeadingLinesInBlue)
{
    Headless screen;
    grid(0.5, 0.875);
    const std::vector<std::string> expected = {
        "50 300 1 slide    front    front    front     back     back     back     max",
        "50 315 1 angle     lead     port      cut     lead     port      cut   diedisp"};
    EXPECT_EQ(screen.transcript(), expected);
}

TEST(Scales, MapStrokeAcrossAndValveTravelUpwards)
{
    Headless screen;
    EXPECT_DOUBLE_EQ(xscale(-8, 8), 639 * 0.1);
    EXPECT_DOUBLE_EQ(xscale(0, 8), 639 * 0.5);
    EXPECT_DOUBLE_EQ(xscale(8, 8), 639 * 0.9);
    EXPECT_DOUBLE_EQ(yscale(1.375, 0.5, 0.875), 479 * (0.3 - 0.2));
    EXPECT_DOUBLE_EQ(yscale(0, 0.5, 0.875), 479 * 0.3);
    EXPECT_DOUBLE_EQ(yscale(-1.375, 0.5, 0.875), 479 * (0.3 + 0.2));
}

// An ellipse-like pair of tables: crosshead -ab cos, valve a little beyond the port edge.
struct OvalTables {
    std::vector<double> pistrav = std::vector<double>(361);
    std::vector<double> valtrav = std::vector<double>(361);
    OvalTables(double ab, double travel, double phase)
    {
        for (int i = 0; i <= 360; ++i) {
            pistrav[i] = -ab * std::cos(i * pi / 180);
            valtrav[i] = travel * std::sin((i + phase) * pi / 180);
        }
    }
};

TEST(Plot, JoinsTheTruncatedPointsOfAll361EntriesInBlue)
{
    Headless screen;
    setbkcolor(LIGHTGRAY);
    cleardevice();
    setlinestyle(DASHED_LINE, 1, 1);
    const OvalTables t(8, 1.2, 20);
    plot(t.pistrav.data(), t.valtrav.data(), 8, 0.5, 0.875);
    for (int i = 0; i <= 360; ++i) {
        const int column = static_cast<int>(std::trunc(xscale(t.pistrav[i], 8)));
        const int row = static_cast<int>(std::trunc(yscale(t.valtrav[i], 0.5, 0.875)));
        ASSERT_EQ(screen.pixel(column, row), BLUE) << "point " << i;
    }
    // Solid lines: as many pixels as the 360 segments need (the curve never retraces itself),
    // where a dashed pen would leave a third of them out.
    long needed = 0;
    for (int i = 1; i <= 360; ++i) {
        const long dx = std::lround(std::trunc(xscale(t.pistrav[i], 8)) - std::trunc(xscale(t.pistrav[i - 1], 8)));
        const long dy = std::lround(std::trunc(yscale(t.valtrav[i], 0.5, 0.875)) -
                                    std::trunc(yscale(t.valtrav[i - 1], 0.5, 0.875)));
        needed += std::max(std::labs(dx), std::labs(dy));
    }
    long blue = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            blue += screen.pixel(x, y) == BLUE;
    EXPECT_GE(blue, needed * 95 / 100);
    EXPECT_EQ(screen.pixel(319, 143), LIGHTGRAY);   // the middle of the oval stays empty
    EXPECT_EQ(getcolor(), BLUE);
}

// A valve travel of 3 against lap and port width of 1.375 leaves the grid: only the screen edge
// stops the curve, below the grid it runs down over the table heading.
// A valve travelling beyond the ports leaves the grid, up to the screen's top edge, but stops 4
// rows short of the event table's heading at y = 300 (the screen once drew over the heading and
// the rows).
TEST(Plot, TravelBeyondThePortsIsClippedAboveTheTableHeading)
{
    Headless screen;
    setbkcolor(LIGHTGRAY);
    cleardevice();
    const OvalTables t(8, 3.0, 0);
    plot(t.pistrav.data(), t.valtrav.data(), 8, 0.5, 0.875);
    // Crank 270, the lowest point, would be column 319, row trunc(479 x (0.3 + 0.2 x 3 / 1.375)) = 352.
    EXPECT_NE(screen.pixel(319, 352), BLUE);
    const auto blue_in_row = [&](int row) {
        int blue = 0;
        for (int x = 0; x < 640; ++x)
            blue += screen.pixel(x, row) == BLUE;
        return blue;
    };
    // Crank 90 maps to row -65: the curve leaves the screen through its top row.
    EXPECT_GT(blue_in_row(0), 0);
    EXPECT_GT(blue_in_row(295), 0);
    for (int row = 296; row < 480; ++row)
        EXPECT_EQ(blue_in_row(row), 0) << "row " << row;
    // The full-screen viewport is back for the event row that follows.
    outtextxy(50, 335, "x");
    int text = 0;
    for (int row = 335; row < 343; ++row)
        text += blue_in_row(row);
    EXPECT_GT(text, 0);
}

TEST(Summary, WritesTheEventRowAfterFiveBlanksOnTheRowOfItsRun)
{
    Headless screen;
    setcolor(BLUE);
    std::vector<double> pistrav(361), valtrav(361);
    for (int i = 0; i <= 360; ++i)
        pistrav[i] = i <= 180 ? -9 + i / 10.0 : 9 - (i - 180) / 10.0;
    const double front[] = {0.6, 0.8, 1.0, 0.9, 0.7, 0.4};
    for (int i = 0; i < 6; ++i)
        valtrav[i] = valtrav[180 + i] = front[i];

    for (std::int16_t run = 1; run <= 5; ++run)
        summary(pistrav.data(), valtrav.data(), 3.955, 9, 0.5, run);

    const std::string columns = event_columns(valve_events(pistrav.data(), valtrav.data(), 9, 0.5), 3.955);
    EXPECT_EQ(columns, "    0.100    0.500      2.6    0.100    0.500      2.6    3.955");
    const std::vector<std::string> lines = screen.transcript();
    ASSERT_EQ(lines.size(), 5u);
    for (int run = 1; run <= 5; ++run)
        EXPECT_EQ(lines[run - 1], "50 " + std::to_string(320 + 15 * run) + " 1      " + columns);
}

}  // namespace
