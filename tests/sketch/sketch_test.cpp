// The labelled sketch of the gear above the dialogue area: its lines, crank circle, joint letters,
// instructions and red dashed reference lines at their pixels, the state it leaves for the dialogue,
// and the golden screen.
#include "flow/sketch.h"
#include "sketch_texts.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/headless.h"
#include "support/png_compare.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sketch on a fresh screen, as the program draws it straight after entering graphics.
struct Sketch : ::testing::Test {
    Headless headless;
    std::unique_ptr<Framebuffer> drawn = std::make_unique<Framebuffer>();
    void SetUp() override
    {
        picture();
        *drawn = screen();
    }
    int at(int x, int y) const { return drawn->at(x, y); }
};

// A dashed line of `length` pixels from its start: `mark` where a dash is drawn, '.' in its gaps.
std::string dashes(int length, char mark)
{
    const std::string dash = "11..111111..11..";
    std::string run;
    for (int i = 0; i < length; ++i) run += dash[static_cast<std::size_t>(i % 16)] == '1' ? mark : '.';
    return run;
}

TEST_F(Sketch, MatchesTheGolden)
{
    EXPECT_TRUE(matches_golden(*drawn, "sketch", fresh_workdir("sketch")));
}

TEST_F(Sketch, BackgroundIsLightGreyAndDrawingBlue)
{
    EXPECT_EQ(getbkcolor(), LIGHTGRAY);
    EXPECT_EQ(getcolor(), BLUE);
    // The sketch sits on that background over the whole screen.
    EXPECT_EQ(at(0, 0), LIGHTGRAY);
    EXPECT_EQ(at(639, 479), LIGHTGRAY);
}

// Ends of the solid lines: the end pixel is blue and the next pixel beyond it along the line is not.
TEST_F(Sketch, SolidLinesEndAtTheirJoints)
{
    struct End {
        const char* what;
        int x, y;           // the end pixel
        int beyond_x, beyond_y;   // -1: another line goes on from the joint
    };
    const End ends[] = {
        {"c, cylinder end of the line of stroke", 50, 160, 49, 160},
        {"a, next to the red vertical", 524, 160, 526, 160},
        {"d, foot of dg", 250, 160, 249, 159},
        {"g, where dg, fg and the lever meet", 280, 200, 280, 201},
        {"f, end of fg on the line of stroke", 480, 160, -1, -1},
        {"m, top of the lever", 340, 40, 340, 39},
        {"n, where the offset meets the valve rod", 295, 22, -1, -1},
        {"p, end of the valve rod", 130, 53, 129, 53},
        {"top of the slide", 315, 50, 315, 49},
        {"bottom of the slide", 335, 110, 335, 111},
    };
    for (const End& end : ends) {
        EXPECT_EQ(at(end.x, end.y), BLUE) << end.what;
        if (end.beyond_x >= 0) {
            EXPECT_EQ(at(end.beyond_x, end.beyond_y), LIGHTGRAY) << end.what << ", beyond";
        }
    }
    // The lever and the slide cross at h/j (325, 80), where the red level of h/j passes as well.
    EXPECT_NE(at(325, 80), LIGHTGRAY);
    EXPECT_EQ(at(317, 56), BLUE) << "the slide above h/j";
    EXPECT_EQ(at(310, 120), BLUE) << "the lever below h/j";
}

TEST_F(Sketch, CrankCircleAboutAThroughB)
{
    EXPECT_EQ(at(450, 160), BLUE) << "b";
    EXPECT_EQ(at(600, 160), BLUE);
    EXPECT_EQ(at(525, 235), BLUE);
    EXPECT_NE(at(525, 85), LIGHTGRAY) << "top of the circle, under the dashed vertical";
    EXPECT_EQ(at(601, 160), LIGHTGRAY);
    EXPECT_EQ(at(525, 236), LIGHTGRAY);
    EXPECT_EQ(at(500, 140), LIGHTGRAY) << "inside the circle, off every line";
}

// Every letter and instruction is drawn at its point: its transcript line, and its glyph pixels
// in blue with the top-left corner of the first character cell at the point.
TEST_F(Sketch, TextsAtTheirPoints)
{
    EXPECT_EQ(headless.transcript(), sketch_transcript());

    for (const SketchText& t : sketch_texts) {
        setviewport(0, 0, 639, 479, 1);
        setcolor(WHITE);
        cleardevice();
        outtextxy(t.x, t.y, t.text);
        int glyph_pixels = 0, top = 480, left = 640;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (screen().at(x, y) == WHITE) {
                    ++glyph_pixels;
                    top = std::min(top, y);
                    left = std::min(left, x);
                    EXPECT_EQ(at(x, y), BLUE) << t.text << " at (" << x << ", " << y << ")";
                }
        EXPECT_GT(glyph_pixels, 0) << t.text;
        // Letters of the font leave at most a column or row blank at the cell's edge.
        EXPECT_GE(left, t.x) << t.text;
        EXPECT_LE(left, t.x + 2) << t.text;
        EXPECT_GE(top, t.y) << t.text;
        EXPECT_LT(top, t.y + 8) << t.text;
    }
}

// The three reference lines are red and dashed, and red is nowhere else.
TEST_F(Sketch, RedDashedReferenceLines)
{
    struct Run {
        const char* what;
        int x1, y1, x2, y2;   // horizontal or vertical
    };
    const Run runs[] = {
        {"valve spindle line through p", 150, 53, 545, 53},
        {"level of h/j", 305, 80, 545, 80},
        {"vertical through a", 525, 20, 525, 165},
    };
    auto on_a_run = [&](int x, int y) {
        for (const Run& r : runs)
            if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
        return false;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(x, y) == RED) {
                EXPECT_TRUE(on_a_run(x, y)) << "red at (" << x << ", " << y << ")";
            }

    // Each line is dashed from its start (left or top end): red where the pattern is on, and
    // there only, whatever lies beneath.
    for (const Run& r : runs) {
        const int length = std::max(r.x2 - r.x1, r.y2 - r.y1) + 1;
        std::string drawn_run;
        for (int i = 0; i < length; ++i) {
            const int x = r.x1 == r.x2 ? r.x1 : r.x1 + i;
            const int y = r.y1 == r.y2 ? r.y1 : r.y1 + i;
            drawn_run += at(x, y) == RED ? '4' : '.';
        }
        EXPECT_EQ(drawn_run, dashes(length, '4')) << r.what;
    }
}

// What the sketch leaves for the dialogue: dashed blue lines and the dialogue area from y = 325.
TEST_F(Sketch, LeavesTheDialogueAreaActive)
{
    line(0, 0, 639, 0);
    std::string row_325;
    for (int x = 0; x < 640; ++x) row_325 += screen().at(x, 325) == BLUE ? '1' : '.';
    EXPECT_EQ(row_325, dashes(640, '1')) << "dashed, in blue, at screen row 325";
    EXPECT_EQ(screen().at(0, 324), LIGHTGRAY);

    line(0, -10, 0, 200);   // clipped to the area
    EXPECT_EQ(screen().at(0, 320), LIGHTGRAY);

    clearviewport();
    for (int y = 0; y < 480; ++y) {
        for (int x : {0, 400, 639}) {
            const int expected = y >= 325 ? int{LIGHTGRAY} : int{drawn->at(x, y)};
            ASSERT_EQ(screen().at(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(getmaxx(), 639);
    outtextxy(0, 0, "Any changes?");
    EXPECT_EQ(headless.transcript().back(), "0 325 1 Any changes?");
}

}  // namespace
