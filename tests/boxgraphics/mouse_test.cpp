// The emulated mouse driver (hide counter, ranges, clamping, button bits, the pointer hooks of a
// window) and the toolkit's mouse operations in box and whole-screen coordinates.
#include "boxgraphics/boxutil.h"
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window's pointer that records what the driver asked of it.
class RecordingPointer final : public MousePointer {
public:
    void show_pointer(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    void warp_pointer(int x, int y) override
    {
        calls.push_back("warp " + std::to_string(x) + " " + std::to_string(y));
    }
    void pump() override
    {
        ++pumps;
        if (pending_motion) {
            pending_motion = false;
            mouse_moved(pending_x, pending_y);
        }
    }
    std::vector<std::string> calls;
    int pumps = 0;
    bool pending_motion = false;
    int pending_x = 0, pending_y = 0;
};

class Mouse : public ::testing::Test {
protected:
    void SetUp() override { mouse_attach(nullptr); }
    void TearDown() override { mouse_detach(); }

    static std::int16_t position(std::int16_t& column, std::int16_t& row)
    {
        return ms_get_mouse_pos(&column, &row);
    }
};

// The 640 x 480 box of the toolkit's figures: columns 319..479, rows 119..359.
const BOX quarter_box{0.5, 0.25, 0.25, 0.5, 1, 14};

void set_screen_extent()
{
    max_x = 639;
    max_y = 479;
}

TEST_F(Mouse, StartsHiddenAtTheMiddleWithTheWholeScreenAsRange)
{
    const MouseState state = mouse_state();
    EXPECT_TRUE(state.present);
    EXPECT_EQ(state.hide_counter, -1);
    EXPECT_FALSE(mouse_cursor_visible());
    EXPECT_EQ(state.x, 320);
    EXPECT_EQ(state.y, 240);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.min_x, 0);
    EXPECT_EQ(state.max_x, 639);
    EXPECT_EQ(state.min_y, 0);
    EXPECT_EQ(state.max_y, 479);
}

TEST_F(Mouse, HideCounterNeverRisesAboveZeroAndEachHideNeedsAShow)
{
    ms_show_cursor();
    EXPECT_TRUE(mouse_cursor_visible());
    ms_show_cursor();   // already shown: the counter stays at 0
    EXPECT_EQ(mouse_state().hide_counter, 0);
    ms_hide_cursor();
    EXPECT_FALSE(mouse_cursor_visible());
    ms_hide_cursor();
    ms_show_cursor();   // hidden twice: one show is not enough
    EXPECT_FALSE(mouse_cursor_visible());
    ms_show_cursor();
    EXPECT_TRUE(mouse_cursor_visible());
}

TEST_F(Mouse, RangesTakeEitherOrderAndHoldTheCursorInside)
{
    ms_restrict_horiz(479, 319);
    ms_restrict_vert(359, 119);
    MouseState state = mouse_state();
    EXPECT_EQ(state.min_x, 319);
    EXPECT_EQ(state.max_x, 479);
    EXPECT_EQ(state.min_y, 119);
    EXPECT_EQ(state.max_y, 359);

    struct Case {
        int x, y, want_x, want_y;
    };
    for (const Case& c : {Case{400, 200, 400, 200}, Case{0, 0, 319, 119}, Case{639, 479, 479, 359},
                          Case{-5, 300, 319, 300}, Case{319, 359, 319, 359}}) {
        std::int16_t column = -1;
        std::int16_t row = -1;
        ms_set_mouse_pos(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        position(column, row);
        EXPECT_EQ(column, c.want_x) << "set " << c.x << "," << c.y;
        EXPECT_EQ(row, c.want_y) << "set " << c.x << "," << c.y;
        mouse_moved(c.x, c.y);   // a device motion is held in the same way
        position(column, row);
        EXPECT_EQ(column, c.want_x) << "moved " << c.x << "," << c.y;
        EXPECT_EQ(row, c.want_y) << "moved " << c.x << "," << c.y;
    }

    // A new range that leaves the cursor outside brings it in.
    ms_set_mouse_pos(470, 350);
    ms_define_window(0, 0, 100, 100);
    state = mouse_state();
    EXPECT_EQ(state.x, 100);
    EXPECT_EQ(state.y, 100);
}

TEST_F(Mouse, ButtonBitsAreTheDosOnes)
{
    std::int16_t column = 0;
    std::int16_t row = 0;
    EXPECT_EQ(position(column, row), 0);
    mouse_button(MOUSE_LEFT, true);
    EXPECT_EQ(position(column, row), 1);
    mouse_button(MOUSE_MIDDLE, true);
    EXPECT_EQ(position(column, row), 5);
    mouse_button(MOUSE_LEFT, false);
    mouse_button(MOUSE_RIGHT, true);
    EXPECT_EQ(position(column, row), 6);
    mouse_buttons(0xff);   // bits of buttons the driver does not know are dropped
    EXPECT_EQ(position(column, row), 7);
}

TEST(NoMouse, FunctionsDoNothingAndReportNoButtons)
{
    mouse_detach();
    ms_show_cursor();
    ms_set_mouse_pos(10, 10);
    ms_define_window(5, 5, 20, 20);
    mouse_moved(30, 40);
    mouse_buttons(MOUSE_LEFT);
    std::int16_t column = 99;
    std::int16_t row = 99;
    EXPECT_EQ(ms_get_mouse_pos(&column, &row), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(mouse_present());
    EXPECT_FALSE(mouse_cursor_visible());

    set_screen_extent();
    double x = -1;
    double y = -1;
    EXPECT_EQ(get_amouse(&x, &y), 0);
    mousetrap(&quarter_box);
    EXPECT_FALSE(mouse_cursor_visible());
}

TEST_F(Mouse, WindowPointerIsShownWarpedAndPumpedBeforeEachRead)
{
    RecordingPointer pointer;
    mouse_attach(&pointer);
    ms_show_cursor();
    ms_show_cursor();
    ms_hide_cursor();
    ms_set_mouse_pos(700, 10);   // held at the right edge: the real pointer goes there too
    ms_restrict_horiz(0, 600);   // moves the cursor in, so the pointer follows
    ms_restrict_vert(0, 400);    // leaves it where it is: no warp
    mouse_moved(50, 450);        // the pointer left the range: put it back on the edge
    mouse_moved(60, 60);         // inside: nothing to do
    const std::vector<std::string> want{"show", "hide", "warp 639 10", "warp 600 10",
                                        "warp 50 400"};
    EXPECT_EQ(pointer.calls, want);

    pointer.pending_motion = true;
    pointer.pending_x = 123;
    pointer.pending_y = 45;
    std::int16_t column = 0;
    std::int16_t row = 0;
    ms_get_mouse_pos(&column, &row);
    EXPECT_EQ(pointer.pumps, 1);
    EXPECT_EQ(column, 123);
    EXPECT_EQ(row, 45);
}

TEST_F(Mouse, MousetrapPutsTheCursorInsideTheBoxAndConfinesIt)
{
    set_screen_extent();
    mousetrap(&quarter_box);
    const MouseState state = mouse_state();
    EXPECT_EQ(state.x, 320);
    EXPECT_EQ(state.y, 358);
    EXPECT_TRUE(mouse_cursor_visible());
    EXPECT_EQ(state.min_x, 319);
    EXPECT_EQ(state.max_x, 479);
    EXPECT_EQ(state.min_y, 119);
    EXPECT_EQ(state.max_y, 359);
}

TEST_F(Mouse, AmouseGivesScreenFractionsWithYUpwards)
{
    struct Case {
        int column, row;
        double x, y;
    };
    for (const Case& c : {Case{639, 0, 1, 1}, Case{0, 479, 0, 0}, Case{0, 0, 0, 1}}) {
        max_x = 0;   // get_amouse stores the extent itself
        max_y = 0;
        mouse_moved(c.column, c.row);
        double x = -1;
        double y = -1;
        get_amouse(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_DOUBLE_EQ(y, c.y) << c.column << "," << c.row;
    }
}

TEST_F(Mouse, BmouseInvertsTheBoxMappingWithoutTruncation)
{
    set_screen_extent();
    mouse_buttons(MOUSE_RIGHT);
    // The corner pixels of the box lie a little off (0, 0) and (1, 1), since its edges were
    // truncated: column 319 is 0.49922 of the screen width, 0.00078 left of the box's edge at 0.5,
    // which is -0.00313 of the box width 0.25; row 359 is 0.25052 of the height from the bottom,
    // 0.00052 above the box's lower edge, which is 0.00104 of the box height 0.5.
    mouse_moved(319, 359);
    double x = 1;
    double y = 1;
    EXPECT_EQ(get_bmouse(&quarter_box, &x, &y), MOUSE_RIGHT);
    EXPECT_NEAR(x, -0.003130, 1e-6);
    EXPECT_NEAR(y, 0.001044, 1e-6);
    mouse_moved(479, 119);
    get_bmouse(&quarter_box, &x, &y);
    EXPECT_NEAR(x, 0.998435, 1e-6);
    EXPECT_NEAR(y, 1.003132, 1e-6);
}

}  // namespace
