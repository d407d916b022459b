// The graphics state and the start and end of the graphics screen: defaults, viewports, error
// codes and their messages, the display driver, closing twice.
#include "area.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A back end whose screen cannot be opened, with the reason it gives.
class NoScreen final : public Host {
public:
    // The reason travels out through the reference and the code through the return value.
    // initgraph is expected to keep both, so that graphresult gives the code and grapherrormsg the
    // text.
    int open_graphics(std::string& reason) override
    {
        reason = "no display available";
        return grNotDetected;
    }
    // Counts its calls, so a test can tell whether closegraph reached the back end at all.
    void close_graphics() override { ++closed; }
    void present() override {}
    int read_key() override { return -1; }
    bool key_waiting() override { return false; }
    void delay(unsigned) override {}
    void shutdown() override {}
    int closed = 0;
};

}  // namespace

TEST(GraphicsState, DefaultsAfterInitgraphAndGraphdefaults)
{
    // Built without arguments, Headless starts with graphics already running. The tests that pass
    // false as the third argument start outside graphics and call initgraph themselves.
    Headless screen_in_memory;
    EXPECT_TRUE(graphics_running());
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    // Each pass draws on pixels of its own, so the second pass cannot pass on what the first drew.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(getcolor(), WHITE) << "pass " << pass;
        EXPECT_EQ(getbkcolor(), BLACK) << "pass " << pass;
        EXPECT_EQ(getx(), 0) << "pass " << pass;
        EXPECT_EQ(gety(), 0) << "pass " << pass;
        // The first pass ends with a viewport whose top is 325. Were it still set, the second pass
        // would aim at row 479 + 325 = 804, and pixel (638, 479) would stay unpainted.
        putpixel(639 - pass, 479, 3);   // the viewport is the whole screen again
        EXPECT_EQ(screen().at(639 - pass, 479), 3) << "pass " << pass;
        line(0, 20 + pass, 15, 20 + pass);   // solid
        EXPECT_EQ(area(0, 20 + pass, 15, 20 + pass), std::vector<std::string>{std::string(16, 'F')}) << "pass " << pass;
        bar(30, 30 + pass, 31, 30 + pass);   // solid fill in white
        EXPECT_EQ(area(30, 30 + pass, 31, 30 + pass), std::vector<std::string>{"FF"}) << "pass " << pass;
        // One character is 8 pixels wide, so the position goes from 0 to 8. This must follow the
        // getx check above, which needs the position unmoved.
        outtext("x");            // horizontal
        EXPECT_EQ(getx(), 8) << "pass " << pass;

        // Everything checked above is moved off its default here, so the second pass succeeds only
        // if graphdefaults restores it.
        setcolor(RED);
        setbkcolor(LIGHTGRAY);
        setlinestyle(DASHED_LINE, 1, NORM_WIDTH);
        setfillstyle(EMPTY_FILL, BLUE);
        settextstyle(DEFAULT_FONT, VERT_DIR, 1);
        setviewport(0, 325, 639, 479, 1);
        moveto(20, 30);
        graphdefaults();
    }
}

TEST(GraphicsState, ColoursAreTakenModulo16)
{
    Headless screen_in_memory;
    // 17 - 16 = 1, and for the background below 23 - 16 = 7.
    setcolor(17);
    EXPECT_EQ(getcolor(), 1);
    setbkcolor(23);
    EXPECT_EQ(getbkcolor(), 7);
}

TEST(GraphicsState, AnImpossibleViewportIsRefusedWithAnError)
{
    Headless screen_in_memory;
    setviewport(10, 10, 100, 100, 1);
    // Each row breaks one rule: left below 0, right past 639, bottom past 479, left beyond right,
    // top beyond bottom.
    const double bad[][4] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
    for (const auto& v : bad) {
        setviewport(v[0], v[1], v[2], v[3], 1);
        EXPECT_EQ(graphresult(), grError);
        EXPECT_EQ(graphresult(), grOk) << "graphresult resets the code";
    }
    // Coordinates count from the viewport's corner, so (0, 0) lands on screen pixel (10, 10) only
    // while the viewport set first is in force.
    putpixel(0, 0, 5);
    EXPECT_EQ(screen().at(10, 10), 5) << "the last good viewport stays";
}

TEST(GraphicsState, EmptyFillUsesTheBackgroundColour)
{
    Headless screen_in_memory;
    setbkcolor(7);
    // Colour 4 is given but must be ignored: the empty fill paints background 7. The same 4 shows
    // once the style is solid.
    setfillstyle(EMPTY_FILL, 4);
    bar(0, 0, 3, 3);
    EXPECT_EQ(screen().at(2, 2), 7);
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 3, 3);
    EXPECT_EQ(screen().at(2, 2), 4);
}

TEST(GraphicsStart, DriverRegistrationAcceptsOnlyTheLinkedDriver)
{
    Headless text_console("", 1000, false);
    EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
    EXPECT_EQ(graphresult(), grOk);
    static const unsigned char other[] = "some other driver";
    EXPECT_EQ(registerbgidriver(other), grInvalidDriver);
    EXPECT_EQ(graphresult(), grInvalidDriver);
    EXPECT_EQ(registerbgidriver(nullptr), grInvalidDriver);
}

TEST(GraphicsStart, InitgraphEntersTheScreenCleared)
{
    Headless text_console("", 1000, false);
    EXPECT_FALSE(graphics_running());
    // Colours set before initgraph must not survive it: white replaces 9, and the screen is
    // cleared to 0, not 5.
    setbkcolor(5);
    setcolor(9);
    // Both variables are also outputs. Mode starts at -1, so VGAHI can only come from initgraph.
    int driver = DETECT, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_TRUE(graphics_running());
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_EQ(screen().at(320, 240), 0) << "cleared with the default background";
}

TEST(GraphicsStart, FailureGivesTheBackEndsReason)
{
    Headless text_console("", 1000, false);
    auto failing = std::make_unique<NoScreen>();
    // The raw pointer is taken before the move empties the unique_ptr. It is valid only while the
    // installed host lives.
    NoScreen* no_screen = failing.get();
    install_host(std::move(failing));
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    // Kept in a variable because reading resets the code: a second graphresult gives grOk, whose
    // message is "No error".
    const int code = graphresult();
    EXPECT_EQ(code, grNotDetected);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_STREQ(grapherrormsg(code), "no display available");
    EXPECT_FALSE(graphics_running());
    closegraph();
    EXPECT_EQ(no_screen->closed, 0) << "closing graphics that never ran does nothing";
}

TEST(GraphicsStart, MessagesForEveryCode)
{
    Headless text_console("", 1000, false);
    // -99 is none of the named codes, yet it must get a message too.
    for (int code : std::initializer_list<int>{grOk, grNoInitGraph, grNotDetected, grFileNotFound, grInvalidDriver, grNoLoadMem,
                     grInvalidMode, grError, -99})
        EXPECT_GT(std::string(grapherrormsg(code)).size(), 3U) << code;
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
}

TEST(GraphicsStart, ClosegraphIsHarmlessTwiceAndBeforeInitgraph)
{
    Headless text_console("", 1000, false);
    closegraph();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    closegraph();
    closegraph();
    EXPECT_FALSE(graphics_running());
}
