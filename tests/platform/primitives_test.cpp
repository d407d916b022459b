// The drawing operations on small viewports, each checked pixel by pixel against a drawing of what
// it must put on the screen: '.' untouched (black), a digit the colour drawn.
#include "area.h"
#include "kinematics/angles.h"
#include "platform/graphics.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using Rows = std::vector<std::string>;

// Every case draws into the viewport (10, 10)-(19, 17) with clipping and is read back over the
// screen area (8, 8)-(21, 19), two pixels beyond the viewport on every side.
struct Case {
    const char* name;
    // Runs after the viewport is set, so its coordinates count from (10, 10).
    std::function<void()> draw;
    // 12 strings of 14 characters. Colours above 9 appear as letters, so A is 10 and E is 14.
    Rows expected;
};

// Leaves columns 0 to 9 and rows 0 to 7 to draw in. Because the area read back starts two pixels
// earlier, viewport pixel (x, y) is character x + 2 of string y + 2.
void small_viewport() { setviewport(10, 10, 19, 17, 1); }

}  // namespace

TEST(Primitives, OnASmallClippedViewport)
{
    // Worked example: the zero-length line at (3, 3) shows as character 5 of string 5. In the
    // dashed diagonal the pattern starts with two set bits, two clear and then set ones, so (0, 0)
    // and (1, 1) are drawn, (2, 2) and (3, 3) are skipped, and (4, 4) to (7, 7) are drawn.
    const Case cases[] = {
        {"zero-length line is one pixel",
         [] { setcolor(1); line(3, 3, 3, 3); },
         {"..............",
          "..............",
          "..............",
          "..............",
          "..............",
          ".....1........",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          ".............."}},
        {"line wholly outside the viewport leaves the screen alone",
         [] { setcolor(1); line(-5, -1, -1, -1); line(11, 0, 14, 3); line(0, 9, 9, 9); },
         {"..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          ".............."}},
        {"line crossing the clip edge is cut at it",
         [] { setcolor(2); line(5, 2, 14, 2); line(8, 5, 8, 12); },
         {"..............",
          "..............",
          "..............",
          "..............",
          ".......22222..",
          "..............",
          "..............",
          "..........2...",
          "..........2...",
          "..........2...",
          "..............",
          ".............."}},
        {"dashed diagonal skips the pixels of the pattern's clear bits",
         [] { setcolor(4); setlinestyle(DASHED_LINE, 1, NORM_WIDTH); line(0, 0, 7, 7); },
         {"..............",
          "..............",
          "..4...........",
          "...4..........",
          "..............",
          "..............",
          "......4.......",
          ".......4......",
          "........4.....",
          ".........4....",
          "..............",
          ".............."}},
        {"steep line from either end covers the same pixels",
         [] { setcolor(3); line(1, 0, 3, 7); setcolor(5); line(9, 7, 7, 0); },
         {"..............",
          "..............",
          "...3.....5....",
          "...3.....5....",
          "....3.....5...",
          "....3.....5...",
          "....3.....5...",
          "....3.....5...",
          ".....3.....5..",
          ".....3.....5..",
          "..............",
          ".............."}},
        {"bar fills without outline, rows and columns in either order",
         [] { setfillstyle(SOLID_FILL, 6); bar(1, 1, 3, 4); bar(8, 6, 6, 3); },
         {"..............",
          "..............",
          "..............",
          "...666........",
          "...666........",
          "...666..666...",
          "...666..666...",
          "........666...",
          "........666...",
          "..............",
          "..............",
          ".............."}},
        {"bar reaching past the viewport is clipped",
         [] { setfillstyle(SOLID_FILL, 9); bar(-3, 5, 30, 40); },
         {"..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..9999999999..",
          "..9999999999..",
          "..9999999999..",
          "..............",
          ".............."}},
        {"rectangle outlines, rows in either order",
         [] { setcolor(14); rectangle(0, 4, 3, 1); rectangle(5, 2, 9, 7); },
         {"..............",
          "..............",
          "..............",
          "..EEEE........",
          "..E..E.EEEEE..",
          "..E..E.E...E..",
          "..EEEE.E...E..",
          ".......E...E..",
          ".......E...E..",
          ".......EEEEE..",
          "..............",
          ".............."}},
        {"fillpoly fills with the fill colour inside an outline in the drawing colour",
         [] {
             setcolor(1);
             setfillstyle(SOLID_FILL, 10);
             // Three points as x, y pairs; the edge from (1, 7) back to (1, 1) is drawn without
             // repeating the first point. Outline pixels win over the fill: in the second row of
             // the triangle, columns 1 and 7 have colour 1 and only 2 to 6 have colour 10.
             const int triangle[] = {1, 1, 8, 1, 1, 7};
             fillpoly(3, triangle);
         },
         {"..............",
          "..............",
          "..............",
          "...11111111...",
          "...1AAAAA1....",
          "...1AAAA1.....",
          "...1AA11......",
          "...1A1........",
          "...11.........",
          "...1..........",
          "..............",
          ".............."}},
        {"putpixel is relative to the viewport and clipped",
         [] { putpixel(0, 0, 13); putpixel(9, 7, 13); putpixel(10, 7, 13); putpixel(-1, 0, 13); },
         {"..............",
          "..............",
          "..D...........",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "..............",
          "...........D..",
          "..............",
          ".............."}},
    };
    for (const Case& c : cases) {
        // A new one for each case gives a black screen and default settings. The dashed case
        // leaves its line style set, and the case after it expects solid lines.
        Headless screen_in_memory;
        small_viewport();
        c.draw();
        EXPECT_EQ(area(8, 8, 21, 19), c.expected) << c.name;
    }
}

TEST(Primitives, WithoutClippingOnlyTheScreenEdgeCuts)
{
    Headless screen_in_memory;
    // The last argument 0 turns clipping off; the corner still shifts the coordinates.
    setviewport(10, 10, 19, 17, 0);
    setcolor(2);
    // Runs over screen columns 15 to 24, past the viewport's right edge at 19. In a string that
    // begins at column 8 these are characters 7 to 16.
    line(5, 2, 14, 2);
    // Screen columns -2 to 2, of which only 0 to 2 exist.
    line(-12, 0, -8, 0);
    EXPECT_EQ(area(8, 10, 25, 12), (Rows{"..................", "..................", ".......2222222222."}));
    EXPECT_EQ(area(0, 10, 3, 10), (Rows{"222."}));
}

TEST(Primitives, RedrawingInTheBackgroundColourErasesEveryPixel)
{
    Headless screen_in_memory;
    setbkcolor(7);
    cleardevice();
    // The shapes share one screen and its settings, so the dashed ones switch back to solid before
    // they return. The fractional coordinates check that rounding picks the same pixels in both
    // passes.
    const std::function<void()> shapes[] = {
        [] { line(17.9, 250.2, 600.7, 31.5); },
        [] { line(300, 10, 301, 470); },
        [] {
            setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
            line(5, 400, 630, 300);
            setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
        },
        [] { circle(320, 240, 77.6); },
        [] { arc(200, 200, -40, 130, 55); },
        [] {
            setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
            arc(113, 160, 1, 18, 273);
            circle(400, 300, 60);
            setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
        },
        [] { rectangle(600, 20, 40, 460); },
        [] { outtextxy(123.7, 456.2, "Lynton & Barnstaple"); },
    };
    for (const auto& draw : shapes) {
        // Draws in colour 1 and again in the background colour. A pixel that the second pass
        // misses keeps colour 1.
        setcolor(1);
        draw();
        setcolor(7);
        draw();
    }
    // One count after the last shape is enough: a single leftover pixel makes it fall short of the
    // whole screen.
    EXPECT_EQ(pixels_of(7).size(), static_cast<std::size_t>(Framebuffer::width * Framebuffer::height));
}

TEST(Primitives, ClearviewportClearsOnlyItsBandAndMovesThePositionToItsCorner)
{
    Headless screen_in_memory;
    setbkcolor(2);
    cleardevice();
    setviewport(0, 325, 639, 479, 1);
    // Changed after the screen was filled with 2, so rows cleared by clearviewport can be told
    // from untouched ones.
    setbkcolor(7);
    // Moves away from the corner first; otherwise the position checks below would pass even if
    // clearviewport left the position alone.
    moveto(100, 50);
    clearviewport();
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    // Row 324 is the last above the band and 325 the first inside it, so a band that is off by one
    // row shows up.
    for (int y : {0, 200, 324})
        EXPECT_EQ(area(0, y, 639, y), Rows{std::string(640, '2')}) << "row " << y;
    for (int y : {325, 400, 479})
        EXPECT_EQ(area(0, y, 639, y), Rows{std::string(640, '7')}) << "row " << y;
    lineto(639, 0);   // from the band's corner: the top row of the band
    // No drawing colour was set, so the line comes out in the default 15, shown as F.
    EXPECT_EQ(area(0, 325, 639, 325), Rows{std::string(640, 'F')});
}

TEST(Primitives, CleardeviceFillsTheScreenWithTheBackgroundAndKeepsTheViewport)
{
    Headless screen_in_memory;
    setviewport(100, 100, 200, 200, 1);
    setbkcolor(7);
    moveto(5, 5);
    cleardevice();
    // The fill ignores the viewport and its clipping: the whole screen must have colour 7, not
    // just the square from 100 to 200.
    EXPECT_EQ(pixels_of(7).size(), static_cast<std::size_t>(Framebuffer::width * Framebuffer::height));
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    // Checks that the viewport survived: its pixel (0, 0) must still be screen pixel (100, 100).
    // getpixel counts from the viewport's corner too, while screen() takes screen coordinates.
    putpixel(0, 0, 1);
    EXPECT_EQ(getpixel(0, 0), 1);
    EXPECT_EQ(screen().at(100, 100), 1);
}

TEST(Primitives, CurrentPositionFollowsMovesLinesAndText)
{
    Headless screen_in_memory;
    setviewport(100, 100, 300, 300, 1);
    moveto(10, 20);
    // Relative to the last position: 10 - 4 = 6 and 20 + 6 = 26.
    moverel(-4, 6);
    EXPECT_EQ(getx(), 6);
    EXPECT_EQ(gety(), 26);
    lineto(30, 26);
    EXPECT_EQ(getx(), 30);
    // From (30, 26) to (20, 6). The end point becomes the new position and is itself drawn, which
    // the screen check below confirms.
    linerel(-10, -20);
    EXPECT_EQ(getx(), 20);
    EXPECT_EQ(gety(), 6);
    EXPECT_EQ(screen().at(100 + 20, 100 + 6), 15);
    outtext("abc");
    // Three characters of 8 columns move x from 20 to 44; y stays.
    EXPECT_EQ(getx(), 44);
    EXPECT_EQ(gety(), 6);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtext("abc");
    EXPECT_EQ(getx(), 44) << "vertical text leaves the position";
    setviewport(0, 0, 10, 10, 1);
    EXPECT_EQ(getx(), 0) << "a new viewport starts at its corner";
}

// Arcs go counter-clockwise from 3 o'clock with y growing downwards on the screen; every pixel of
// an arc is a pixel of the circle of the same radius, inside the range of angles.
TEST(Arcs, LieOnTheCircleWithinTheirAngles)
{
    constexpr int cx = 320, cy = 240, r = 40;
    // The full circle serves as the reference: arcs may use only its pixels. The inner block ends
    // its screen before the arcs get their own.
    std::set<std::pair<int, int>> circle_pixels;
    {
        Headless screen_in_memory;
        circle(cx, cy, r);
        for (auto p : pixels_of(15))
            circle_pixels.insert(p);
    }
    ASSERT_FALSE(circle_pixels.empty());
    EXPECT_TRUE(circle_pixels.count({cx + r, cy}) && circle_pixels.count({cx - r, cy}) &&
                circle_pixels.count({cx, cy + r}) && circle_pixels.count({cx, cy - r}));

    const struct {
        int start, end;
        // Kept apart from start and end so that `from` never exceeds `to`: 330 to 30 is checked as
        // -30 to 30.
        double from, to;   // the angles, counter-clockwise, that the arc must cover and keep to
    } cases[] = {
        {0, 90, 0, 90},        // upper right quarter: 12 o'clock is above the centre
        {90, 180, 90, 180},
        {-30, 30, -30, 30},    // negative start: below 3 o'clock
        {330, 30, -30, 30},    // across 0 degrees: the end below the start has 360 added
        {-90, 0, -90, 0},      // lower right quarter
        {200, 340, 200, 340},
        {0, 360, 0, 360},
    };
    // The angle that half a pixel spans at this radius: 0.5 / 40 radians, about 0.72 degrees. It
    // is the margin within which a pixel counts as lying on an end of the arc.
    const double half_pixel = 0.5 / r * 180 / pi;
    for (const auto& c : cases) {
        Headless screen_in_memory;
        arc(cx, cy, c.start, c.end, r);
        std::set<std::pair<int, int>> drawn;
        for (auto p : pixels_of(15))
            drawn.insert(p);
        std::size_t expected = 0;
        for (auto [px, py] : circle_pixels) {
            // The row difference is negated because screen rows grow downwards while the angles go
            // counter-clockwise. The result lies between -180 and 180.
            double angle = std::atan2(-(py - cy), px - cx) * 180 / pi;
            // Lifts the angle into the turn that begins at `from`. For the arc from 200 to 340,
            // the pixel straight below the centre comes out as -90 and becomes 270.
            while (angle < c.from - half_pixel)
                angle += 360;
            const bool inside = angle <= c.to + half_pixel;
            // Clear of both ends by the margin, so the pixel has to be drawn. Pixels within the
            // margin of an end are left to the count below.
            const bool strictly_inside = angle >= c.from + half_pixel && angle <= c.to - half_pixel;
            if (strictly_inside) {
                EXPECT_TRUE(drawn.count({px, py})) << c.start << ".." << c.end << " misses " << px << "," << py;
            }
            if (!inside) {
                EXPECT_FALSE(drawn.count({px, py})) << c.start << ".." << c.end << " strays to " << px << "," << py;
            }
            // Adds 1 for a pixel in the range, margins included, and 0 otherwise.
            expected += inside;
        }
        for (auto p : drawn)
            EXPECT_TRUE(circle_pixels.count(p)) << "off the circle at " << p.first << "," << p.second;
        // Drawn pixels are known by now to lie on the circle and within the range, so equal counts
        // mean that none is missing, not even at the ends.
        EXPECT_EQ(drawn.size(), expected) << c.start << ".." << c.end;
    }
}

// A dashed arc or circle is the solid one with the dash pattern laid along it, counter-clockwise
// from its start angle (3 o'clock for a circle), one bit per pixel; wiping it in the solid style
// covers it whole.
TEST(Arcs, DashedStyleRunsAlongTheCurveFromItsStart)
{
    constexpr int cx = 320, cy = 240, r = 40;
    const struct {
        int start, end;
    } cases[] = {{0, 360}, {-30, 75}, {330, 30}, {100, 260}};
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> solid;
        {
            // The block ends this screen before the dashed drawing starts on a fresh one;
            // otherwise the solid pixels would fill the gaps.
            Headless screen_in_memory;
            arc(cx, cy, c.start, c.end, r);
            solid = pixels_of(15);
        }
        // The solid arc's pixels in the order of their angle from the start direction.
        const double half_pixel = 0.5 / r * 180 / pi;
        // The angle comes first in the pair, so a plain sort puts the pixels in drawing order.
        std::vector<std::pair<double, std::pair<int, int>>> along;
        for (auto [px, py] : solid) {
            const bool whole = c.end - c.start == 360;
            // Counted from the start of the arc. With start 330, the pixel at -30 gives -360 and
            // is lifted to 0, the first place.
            double a = std::atan2(-(py - cy), px - cx) * 180 / pi - c.start;
            // An arc's first pixel may lie slightly before the start angle; without the margin it
            // would be lifted by 360 and sorted last, shifting the pattern by one pixel. A full
            // circle begins at exactly 0, so a negative angle there belongs to the end of the
            // turn.
            while (a < (whole ? 0 : -half_pixel))
                a += 360;
            along.push_back({a, {px, py}});
        }
        std::sort(along.begin(), along.end());
        std::set<std::pair<int, int>> expected;
        for (std::size_t i = 0; i < along.size(); ++i)
            if ((0x33F3u >> (i % 16)) & 1u)
                expected.insert(along[i].second);

        Headless screen_in_memory;
        setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
        // A full turn is drawn with circle, so that its dashes are checked as well, against the
        // pixels of the solid arc from 0 to 360.
        if (c.end - c.start == 360)
            circle(cx, cy, r);
        else
            arc(cx, cy, c.start, c.end, r);
        const auto dashed = pixels_of(15);
        // Sets, so that the comparison does not depend on the order in which pixels_of lists them.
        const std::set<std::pair<int, int>> drawn(dashed.begin(), dashed.end());
        EXPECT_EQ(drawn, expected) << c.start << ".." << c.end;
        EXPECT_LT(dashed.size(), solid.size()) << "the gaps of the dashes are left out";
    }
}

TEST(Arcs, NegativeStartEqualsTheSameAngleCountedFrom360)
{
    // Both arcs span 90 degrees: -45 to 45, and 315 to 45, where the end is below the start and
    // becomes 405.
    std::vector<std::pair<int, int>> negative, positive;
    {
        Headless screen_in_memory;
        arc(100, 100, -45, 45, 30);
        negative = pixels_of(15);
    }
    {
        Headless screen_in_memory;
        arc(100, 100, 315, 45, 30);
        positive = pixels_of(15);
    }
    EXPECT_EQ(negative, positive);
    // Rules out the wrong way round: two arcs that both took the long way through 9 o'clock would
    // also be equal.
    for (auto [px, py] : negative)
        EXPECT_GT(px, 100) << "an arc about 3 o'clock stays right of the centre";
}

TEST(Arcs, SmallArcOnASmallViewport)
{
    Headless screen_in_memory;
    setviewport(10, 10, 19, 17, 1);
    setcolor(1);
    // The centre is character 4 of string 6. The rightmost pixels are therefore character 7, and
    // the arc runs from string 3 down to string 9, the last row of the viewport.
    arc(2, 4, -90, 90, 3);   // the right half of a circle of radius 3 about (2, 4)
    EXPECT_EQ(area(8, 8, 21, 19), (Rows{"..............",
                                        "..............",
                                        "..............",
                                        "....11........",
                                        "......1.......",
                                        ".......1......",
                                        ".......1......",
                                        ".......1......",
                                        "......1.......",
                                        "....11........",
                                        "..............",
                                        ".............."}));
}

TEST(Pieslice, FillsTheSectorAndOutlinesIt)
{
    Headless screen_in_memory;
    setcolor(1);
    setfillstyle(SOLID_FILL, 12);
    pieslice(100, 100, 0, 90, 20);
    // Outline: both radii and the arc in the drawing colour.
    EXPECT_EQ(screen().at(100, 100), 1);
    // The corners of the sector: the ends of the radii at 0 and at 90 degrees, the latter 20 rows
    // above the centre.
    EXPECT_EQ(screen().at(120, 100), 1);
    EXPECT_EQ(screen().at(100, 80), 1);
    EXPECT_EQ(screen().at(110, 100), 1);
    EXPECT_EQ(screen().at(100, 90), 1);
    // Inside the quarter: the fill colour; outside it: untouched.
    EXPECT_EQ(screen().at(110, 90), 12);
    EXPECT_EQ(screen().at(105, 85), 12);
    EXPECT_EQ(screen().at(90, 90), 0);
    EXPECT_EQ(screen().at(110, 110), 0);
    // 18 columns and 18 rows from the centre is a distance of about 25.5, outside the radius of
    // 20, though still within the square around the quarter.
    EXPECT_EQ(screen().at(118, 82), 0) << "beyond the arc";
    // The fill must stay strictly right of the upright radius and above the level one, as those
    // pixels belong to the outline.
    for (auto [px, py] : pixels_of(12)) {
        EXPECT_GT(px, 100);
        EXPECT_LT(py, 100);
    }
}

// Computed positions of a design far outside the working range reach the operations as they are:
// they are held at the 16-bit ends and drawn as far as they show, never undefined.
TEST(Primitives, ExtremeArgumentsAreHeldAndClipped)
{
    const double big = 1e12, nan = std::nan("");
    // Doubles far beyond 16 bits, NaN, and for fillpoly integers beyond 16 bits, because its
    // points are passed as int.
    const std::function<void()> calls[] = {
        [&] { line(-big, -big, big, big); },
        [&] { line(nan, nan, 100, 100); },
        [&] { circle(320, 240, big); },
        [&] { arc(nan, 240, -big, big, 300); },
        [&] { pieslice(320, 240, 0, 90, big); },
        [&] { bar(-big, -big, big, big); },
        [&] { rectangle(-big, 10, big, nan); },
        [&] { outtextxy(-big, big, "text"); },
        [&] { moveto(big, big); linerel(big, big); lineto(-big, -big); },
        [&] { const int p[] = {-2000000000, 0, 2000000000, 0, 0, 2000000000}; fillpoly(3, p); },
        [&] { putpixel(big, -big, 3); },
    };
    for (const auto& call : calls) {
        Headless screen_in_memory;
        // A viewport away from the screen's corner, so that its offset is added to values already
        // held at a 16-bit end.
        setviewport(100, 100, 400, 300, 1);
        call();
        // Checks only that nothing is drawn outside the viewport; what shows inside it is left
        // open.
        for (auto [px, py] : drawn_pixels())
            EXPECT_TRUE(px >= 100 && px <= 400 && py >= 100 && py <= 300) << px << "," << py;
    }
    Headless screen_in_memory;
    // Comes out as a line from (0, 0) to (2, 0), three pixels in the default colour.
    line(nan, nan, 2, 0);   // NaN is 0
    EXPECT_EQ(area(0, 0, 3, 0), (std::vector<std::string>{"FFF."}));
}

// A relative move or line from a position already at a 16-bit end stays at that end instead of
// wrapping round to the far side of the screen.
TEST(Primitives, CurrentPositionIsHeldAtThe16BitEnds)
{
    const double big = 1e12, nan = std::nan("");
    // The steps run in order on one screen, and the expected x and y assume the position left by
    // the step before. Moving back in from (32767, -32768) by (-32767, 32767) gives (0, -1), which
    // shows that the held values are the true position and no overshoot is remembered.
    const struct {
        const char* what;
        std::function<void()> step;
        int x, y;
    } steps[] = {
        {"moveto far beyond the ends", [&] { moveto(big, -big); }, 32767, -32768},
        {"linerel further out", [&] { linerel(1000, -1000); }, 32767, -32768},
        {"moverel further out", [&] { moverel(big, -big); }, 32767, -32768},
        {"moverel back in", [&] { moverel(-32767, 32767); }, 0, -1},
        {"lineto the other ends", [&] { lineto(-big, big); }, -32768, 32767},
        {"moverel by NaN stays", [&] { moverel(nan, nan); }, -32768, 32767},
        {"linerel further out", [&] { linerel(-1, 1); }, -32768, 32767},
    };
    Headless screen_in_memory;
    // Both coordinates are checked after each step, so a wrong position is reported at the step
    // that caused it.
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(getx(), s.x) << s.what;
        EXPECT_EQ(gety(), s.y) << s.what;
    }
}
