// Boxes, axes, curves and text of the box toolkit on the in-memory 640 x 480 screen: where box and
// screen fractions land in pixels, the inset frame, the axes for ranges with and without zero, the
// ticks, the pen of a curve and the printing operations with their buffer limit.
#include "boxgraphics/boxutil.h"
#include "platform/graphics.h"
#include "scan.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct BoxDrawing : ::testing::Test {
    Headless screen;
    BOX box{};

    int count_colour(int colour) const
    {
        int n = 0;
        for (std::uint8_t p : screen.frame().pixels)
            n += p == colour;
        return n;
    }
};

// The whole range between first and last.
std::set<int> span(int first, int last)
{
    std::set<int> all;
    for (int i = first; i <= last; ++i)
        all.insert(i);
    return all;
}

TEST_F(BoxDrawing, QuarterBoxCoversColumns319To479AndRows119To359)
{
    drawbox(&box, 0.5, 0.25, 0.25, 0.5, BLUE, YELLOW);
    EXPECT_EQ(max_x, 639);
    EXPECT_EQ(max_y, 479);
    EXPECT_EQ(getcolor(), BLUE);
    EXPECT_EQ(box.fgcol, BLUE);
    EXPECT_EQ(box.bgcol, YELLOW);

    // Outline in the box colour on every edge, fill inside, nothing outside.
    EXPECT_EQ(columns_in(240, BLUE), (std::set<int>{319, 479}));
    EXPECT_EQ(rows_in(400, BLUE), (std::set<int>{119, 359}));
    EXPECT_EQ(columns_in(240, YELLOW), span(320, 478));
    EXPECT_EQ(rows_in(400, YELLOW), span(120, 358));

    bmov(&box, 0, 0);
    EXPECT_EQ(getx(), 319);
    EXPECT_EQ(gety(), 359);
    bmov(&box, 1, 1);
    EXPECT_EQ(getx(), 479);
    EXPECT_EQ(gety(), 119);
}

TEST_F(BoxDrawing, BorderIsInsetByAHundredthOfTheScreen)
{
    drawbox(&box, 0.5, 0.25, 0.25, 0.5, BLUE, YELLOW);
    boxborder(&box, RED);
    EXPECT_EQ(getcolor(), RED);
    EXPECT_EQ(columns_in(240, RED), (std::set<int>{325, 472}));
    EXPECT_EQ(rows_in(400, RED), (std::set<int>{124, 354}));
    EXPECT_EQ(columns_in(124, RED), span(325, 472));
}

TEST_F(BoxDrawing, BarCircleArcAndPieTakeBoxPlacesAndRadiiInBoxWidths)
{
    drawbox(&box, 0, 0, 0.5, 1, BLUE, BLACK);   // the left half of the screen

    // A bar from (0.1, 0.1) sized (0.2, 0.2): columns 31..95, rows 335..431, without outline.
    bbar(&box, 0.1, 0.1, 0.2, 0.2, GREEN);
    EXPECT_EQ(columns_in(400, GREEN), span(31, 95));
    EXPECT_EQ(rows_in(60, GREEN), span(335, 431));
    EXPECT_EQ(count_colour(GREEN), 65 * 97);

    // Radius 0.1 box widths: 639 * 0.5 * 0.1 = 31.95, so 31 pixels about (159, 239).
    setcolor(WHITE);
    bcircle(&box, 0.5, 0.5, 0.1);
    EXPECT_EQ(screen.pixel(159 + 31, 239), WHITE);
    EXPECT_EQ(screen.pixel(159 - 31, 239), WHITE);
    EXPECT_EQ(screen.pixel(159, 239 - 31), WHITE);
    EXPECT_EQ(screen.pixel(159 + 32, 239), BLACK);

    // An arc from 0 to 90 degrees (whole degrees of the real angles): the upper right quarter.
    setcolor(CYAN);
    barc(&box, 0.5, 0.5, 0.9, 90.7, 0.2);   // radius 63
    EXPECT_EQ(screen.pixel(159 + 63, 239), CYAN);
    EXPECT_EQ(screen.pixel(159, 239 - 63), CYAN);
    EXPECT_EQ(screen.pixel(159 - 63, 239), BLACK);

    // A pie slice from 180 to 270 degrees fills the lower left quarter in the fill colour.
    setfillstyle(SOLID_FILL, MAGENTA);
    setcolor(MAGENTA);
    bpieslice(&box, 0.5, 0.5, 180, 270, 0.3);   // radius 95
    EXPECT_EQ(screen.pixel(159 - 40, 239 + 40), MAGENTA);
    EXPECT_NE(screen.pixel(159 + 40, 239 - 40), MAGENTA);
}

// The y axis of axes() for an x range, and the x axis for a y range, on a box of the whole screen.
struct AxisCase {
    double min, max;
    int column;   // pixel column of the y axis (639 * box abscissa)
    int row;      // pixel row of the x axis for the same range as y (479 * (1 - box height))
};

TEST_F(BoxDrawing, AxesCrossAtTheDataOriginOrTheMiddleOfAnEmptyRange)
{
    const AxisCase cases[] = {
        {-1, 1, 319, 239},   // box 0.5
        {0, 2, 31, 455},     // box 0.05: the left (lower) end of the other axis
        {-4, 0, 607, 23},    // box 0.95
        {3, 3, 319, 239},    // empty range: the middle
        {-3, 1, 463, 131},   // box 0.725
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.min << " to " << c.max);
        drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);   // a clean screen, outline unseen
        setcolor(WHITE);
        AXIS axis{};
        axes(&box, &axis, c.min, c.max, 0, "", c.min, c.max, 0, "");
        EXPECT_EQ(axis.x_min, c.min);
        EXPECT_EQ(axis.x_max, c.max);
        EXPECT_EQ(axis.y_min, c.min);
        EXPECT_EQ(axis.y_max, c.max);
        // The y axis spans rows 479 * 0.05 .. 479 * 0.95 of its column, the x axis columns
        // 639 * 0.05 .. 639 * 0.95 of its row.
        for (int y : {24, 200, 454})
            EXPECT_EQ(screen.pixel(c.column, y), WHITE) << "row " << y;
        for (int x : {32, 300, 606})
            EXPECT_EQ(screen.pixel(x, c.row), WHITE) << "column " << x;
        EXPECT_EQ(screen.pixel(c.column, 20), BLACK);
        EXPECT_EQ(screen.pixel(20, c.row), BLACK);
    }
}

// Columns of the ticks hanging below an x axis at row 239, read 5 rows below it, and rows of the
// ticks to the left of a y axis at column 319, read 5 columns left of it.
struct TickCase {
    int ticks;
    std::set<int> x_columns;
    std::set<int> y_rows;
};

TEST_F(BoxDrawing, TicksAreSpreadFromEndToEndAndNeedAtLeastTwo)
{
    const TickCase cases[] = {
        {0, {319}, {239}},
        {1, {319}, {239}},
        {-3, {319}, {239}},
        {2, {31, 319, 607}, {23, 239, 455}},
        {5, {31, 175, 319, 463, 607}, {23, 131, 239, 347, 455}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks");
        drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);   // a clean screen, outline unseen
        setcolor(WHITE);
        AXIS axis{};
        axes(&box, &axis, -1, 1, static_cast<std::int16_t>(c.ticks), "", -1, 1,
             static_cast<std::int16_t>(c.ticks), "");
        EXPECT_EQ(columns_in(239 + 5, WHITE), c.x_columns);
        EXPECT_EQ(rows_in(319 - 5, WHITE), c.y_rows);
    }
}

TEST_F(BoxDrawing, EmptyRangesDrawNoTicksAndGraphPutsTheirPointsInTheMiddle)
{
    drawbox(&box, 0, 0, 1, 1, BLACK, BLACK);
    setcolor(WHITE);
    AXIS axis{};
    axes(&box, &axis, 2, 2, 5, "", 7, 7, 5, "");
    EXPECT_EQ(columns_in(239 + 5, WHITE), (std::set<int>{319}));
    EXPECT_EQ(rows_in(319 - 5, WHITE), (std::set<int>{239}));

    GRAPH pen{1, 0, 0};
    graph(&box, &axis, &pen, 2, 7);
    graph(&box, &axis, &pen, 5, -9);
    EXPECT_EQ(pen.old_xx, 0.5);
    EXPECT_EQ(pen.old_yy, 0.5);
}

TEST_F(BoxDrawing, LegendsStandBesideTheirAxes)
{
    drawbox(&box, 0, 0, 1, 1, WHITE, BLACK);
    AXIS axis{};
    axes(&box, &axis, -1, 1, 0, "stroke %s", -1, 1, 0, "valve");
    const std::vector<std::string> want{
        "331 47 15 valve",        // 12 pixels right of the y axis, at 0.9 of the height, vertical
        "447 227 15 stroke %s",   // at 0.7 of the width, 12 pixels above the x axis; not a format
    };
    EXPECT_EQ(screen.transcript(), want);
}

TEST_F(BoxDrawing, GraphDrawsFromTheSecondPointOfACurve)
{
    drawbox(&box, 0, 0, 1, 1, WHITE, BLACK);
    AXIS axis{};
    axes(&box, &axis, 0, 10, 0, "", 0, 10, 0, "");
    setcolor(YELLOW);
    GRAPH pen{1, 0, 0};
    graph(&box, &axis, &pen, 2, 2);
    EXPECT_EQ(count_colour(YELLOW), 0);
    EXPECT_EQ(pen.first_time, 0);
    EXPECT_DOUBLE_EQ(pen.old_xx, 0.05 + 0.9 * 0.2);
    EXPECT_DOUBLE_EQ(pen.old_yy, 0.05 + 0.9 * 0.2);

    graph(&box, &axis, &pen, 8, 2);
    // From box (0.23, 0.23) to (0.77, 0.23): columns 146 to 492 on row 368.
    EXPECT_EQ(columns_in(368, YELLOW), span(146, 492));

    pen.first_time = 1;   // a new curve: no line back to the last point
    const int before = count_colour(YELLOW);
    graph(&box, &axis, &pen, 5, 9);
    EXPECT_EQ(count_colour(YELLOW), before);
}

TEST_F(BoxDrawing, GprintfWritesUpFromTheBottomAndMovesOneLineDown)
{
    std::int16_t x = 40;
    std::int16_t y = 100;
    EXPECT_EQ(gprintf(&x, &y, "lead %d", 3), 6);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(x, 40);
    gprintf(&x, &y, "port");
    EXPECT_EQ(y, 80);
    const std::vector<std::string> want{"40 379 15 lead 3", "40 389 15 port"};
    EXPECT_EQ(screen.transcript(), want);
}

TEST_F(BoxDrawing, RprintfLinesStandExactlyOneTextLineApart)
{
    // From every row of the screen the next line is 10 rows lower, the stored y by its formula.
    for (int start = 0; start < 470; ++start) {
        double x = 0.25;
        double y = 1 - start / 479.0;
        rprintf(&x, &y, "a");
        EXPECT_DOUBLE_EQ(y, 1 - (start + 10) / 479.0);
        rprintf(&x, &y, "b");
        const std::vector<std::string> lines = screen.transcript();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "159 " + std::to_string(start) + " 15 a");
        ASSERT_EQ(lines.back(), "159 " + std::to_string(start + 10) + " 15 b") << "from " << start;
        EXPECT_EQ(x, 0.25);
    }
}

TEST_F(BoxDrawing, ScreenFractionsCountUpFromTheBottom)
{
    amov(0, 0);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 479);
    setcolor(WHITE);
    adraw(1, 1);
    EXPECT_EQ(getx(), 639);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(screen.pixel(639, 0), WHITE);
    EXPECT_EQ(aprintf(0.5, 0.5, "%5.2f", 1.5), 5);
    drawbox(&box, 0.5, 0.25, 0.25, 0.5, BLUE, YELLOW);
    EXPECT_EQ(bprintf(&box, 0, 1, "%s", "cut"), 3);
    const std::vector<std::string> want{"319 239 15  1.50", "319 119 1 cut"};
    EXPECT_EQ(screen.transcript(), want);
}

TEST_F(BoxDrawing, PrintingCutsATextAt139Characters)
{
    const std::string long_text(300, 'x');
    drawbox(&box, 0, 0, 1, 1, WHITE, BLACK);
    std::int16_t gx = 0;
    std::int16_t gy = 400;
    double rx = 0;
    double ry = 0.5;
    EXPECT_EQ(bprintf(&box, 0, 1, "%s", long_text.c_str()), 139);
    EXPECT_EQ(aprintf(0, 1, "%s", long_text.c_str()), 139);
    EXPECT_EQ(gprintf(&gx, &gy, "%s", long_text.c_str()), 139);
    EXPECT_EQ(rprintf(&rx, &ry, "%s", long_text.c_str()), 139);
    ASSERT_EQ(screen.transcript().size(), 4u);
    for (const std::string& line : screen.transcript())
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), long_text.substr(0, 139));
}

TEST_F(BoxDrawing, BoxOperationsReadTheExtentThatWasLastStored)
{
    max_x = 0;
    max_y = 0;
    const BOX quarter{0.5, 0.25, 0.25, 0.5, BLUE, YELLOW};
    bmov(&quarter, 1, 1);   // no box drawn yet: everything lands on pixel (0, 0)
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    amov(0, 0);             // a whole-screen operation stores the extent
    bmov(&quarter, 1, 1);
    EXPECT_EQ(getx(), 479);
    EXPECT_EQ(gety(), 119);
}

}  // namespace
