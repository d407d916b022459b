// Text in the 8 x 8 font: placed by its top-left corner, without background, clipped like every
// other drawing, vertical text turned a quarter counter-clockwise and read from the bottom up, and
// the transcript line of every text drawn.
#include "area.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "support/headless.h"
#include "support/png_compare.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using Rows = std::vector<std::string>;

}  // namespace

TEST(Text, HorizontalAndVerticalLetterInASmallViewport)
{
    const struct {
        int direction;
        Rows expected;
    } cases[] = {
        {HORIZ_DIR,
         {"...........",
          ".FF........",
          ".FF........",
          ".FF........",
          ".FF........",
          ".FF........",
          ".FF........",
          ".FFFFFFF...",
          "...........",
          "..........."}},
        // Turned a quarter counter-clockwise: the upright stroke lies along the bottom, the foot
        // stands up on the right.
        {VERT_DIR,
         {"...........",
          "...........",
          ".......F...",
          ".......F...",
          ".......F...",
          ".......F...",
          ".......F...",
          ".FFFFFFF...",
          ".FFFFFFF...",
          "..........."}},
    };
    for (const auto& c : cases) {
        Headless screen_in_memory;
        setviewport(10, 10, 25, 25, 1);
        settextstyle(DEFAULT_FONT, c.direction, 1);
        outtextxy(1, 1, "L");
        EXPECT_EQ(area(10, 10, 20, 19), c.expected) << "direction " << c.direction;
    }
}

TEST(Text, EveryCharacterAtItsCellInBothDirections)
{
    const char* text = "Joy 0.875 {gh}";
    const int n = static_cast<int>(std::strlen(text));
    for (int direction : {HORIZ_DIR, VERT_DIR}) {
        Headless screen_in_memory;
        settextstyle(DEFAULT_FONT, direction, 1);
        setcolor(1);
        outtextxy(100, 200, text);
        int mismatches = 0;
        for (int i = 0; i < n; ++i) {
            const unsigned char* rows = platform::glyph(static_cast<unsigned char>(text[i]));
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c) {
                    const bool set = (rows[r] << c) & 0x80;
                    // Horizontal: cell i to the right of cell i - 1. Vertical: cell i above cell
                    // i - 1, glyph row r in column r, glyph column c in row 7 - c.
                    const int x = direction == HORIZ_DIR ? 100 + 8 * i + c : 100 + r;
                    const int y = direction == HORIZ_DIR ? 200 + r : 200 + 8 * (n - 1 - i) + 7 - c;
                    mismatches += screen().at(x, y) != (set ? 1 : 0);
                }
        }
        EXPECT_EQ(mismatches, 0) << "direction " << direction;
        const int w = direction == HORIZ_DIR ? 8 * n : 8, h = direction == HORIZ_DIR ? 8 : 8 * n;
        for (auto [x, y] : pixels_of(1))
            EXPECT_TRUE(x >= 100 && x < 100 + w && y >= 200 && y < 200 + h) << x << "," << y;
    }
}

TEST(Text, ClippedAtTheViewportEdgeAndDrawnWithoutBackground)
{
    Headless screen_in_memory;
    setbkcolor(7);
    cleardevice();
    setviewport(10, 10, 25, 25, 1);
    setcolor(1);
    outtextxy(12, 1, "LL");   // the first L's left four columns are inside, the rest is clipped
    outtextxy(-4, 7, "L");    // only the right end of the foot shows
    outtextxy(0, 0, "    ");  // blanks leave what lies under them
    EXPECT_EQ(area(8, 10, 30, 29), (Rows{
                                         "77777777777777777777777",
                                         "77777777777777117777777",
                                         "77777777777777117777777",
                                         "77777777777777117777777",
                                         "77777777777777117777777",
                                         "77777777777777117777777",
                                         "77777777777777117777777",
                                         "77777777777777111177777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77111777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777",
                                         "77777777777777777777777"
                                   }));
}

TEST(Text, TheFontHasADistinctGlyphForEveryPrintableCharacter)
{
    std::set<std::vector<unsigned char>> seen;
    for (int c = 32; c <= 126; ++c) {
        const unsigned char* rows = platform::glyph(static_cast<unsigned char>(c));
        std::vector<unsigned char> glyph(rows, rows + 8);
        int bits = 0;
        for (unsigned char row : glyph)
            bits += __builtin_popcount(row);
        if (c == ' ')
            EXPECT_EQ(bits, 0);
        else
            EXPECT_GT(bits, 0) << "character " << c << " is blank";
        EXPECT_TRUE(seen.insert(glyph).second) << "character " << static_cast<char>(c) << " looks like another";
    }
    // A byte the font has no glyph for is drawn as a box, not as nothing.
    EXPECT_NE(platform::glyph(200)[0], 0);
    EXPECT_EQ(platform::glyph(200), platform::glyph(7));
}

// Every printable character on one screen: the golden was looked at by eye, character by character.
TEST(Text, FontSheetMatchesItsGolden)
{
    Headless screen_in_memory;
    setbkcolor(7);
    cleardevice();
    setcolor(1);
    for (int c = 32; c <= 126; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        const int column = (c - 32) % 16, row = (c - 32) / 16;
        outtextxy(16 + 16 * column, 16 + 16 * row, text);
    }
    outtextxy(16, 128, "Outside Joy valve gear: lap 0.5, lead 1/8, cut-off 75 %");
    outtextxy(16, 144, "ab cb fg af aq pn at dg gh mh mn rs cd jt");
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    setcolor(4);
    outtextxy(300, 16, "valve travel");
    outtextxy(320, 16, "0123456789");
    EXPECT_TRUE(matches_golden(screen(), "font_sheet", fresh_workdir("font_sheet")));
}

TEST(Text, TranscriptHasOneLinePerTextWithScreenPositionAndColour)
{
    Headless screen_in_memory;
    setviewport(0, 325, 639, 479, 1);
    setcolor(1);
    outtextxy(10, 20, "Any changes?  (Y/N)");
    setcolor(7);
    moveto(5, 6);
    outtext("ab");
    outtext("c");
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(-100, 900, "off the screen");
    EXPECT_EQ(screen_in_memory.transcript(), (std::vector<std::string>{
                                                 "10 345 1 Any changes?  (Y/N)",
                                                 "5 331 7 ab",
                                                 "21 331 7 c",
                                                 "-100 1225 7 off the screen",
                                             }));
}

TEST(Text, NoTranscriptOutsideGraphics)
{
    Headless text_console("", 1000, false);
    outtextxy(1, 2, "before");
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    outtextxy(3, 4, "during");
    closegraph();
    outtextxy(5, 6, "after");
    EXPECT_EQ(text_console.transcript(), std::vector<std::string>{"3 4 15 during"});
}

TEST(Text, SizesOfTheDefaultFont)
{
    Headless screen_in_memory;
    EXPECT_EQ(textheight("Hg"), 8);
    EXPECT_EQ(textwidth(""), 0);
    EXPECT_EQ(textwidth("slide angle"), 88);
}
