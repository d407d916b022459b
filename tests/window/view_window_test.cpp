// The live view's window on SDL's invisible test driver: the events the view takes, as SDL would
// deliver them (Shift with the keys, printable keys as text one character at a time, the keypad as
// cursor keys with NumLock off, the mouse, resizes, the close box and Ctrl+C), and a picture shown
// at the window's size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/sdl_view_window.h"
#include "sdl_events.h"

namespace {

class ViewWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        had_driver_ = old != nullptr;
        if (had_driver_) old_driver_ = old;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = make_sdl_view_window();
        std::string reason;
        ASSERT_TRUE(window_->open(800, 600, reason)) << reason;
    }
    void TearDown() override
    {
        window_.reset();
        if (had_driver_)
            setenv("SDL_VIDEODRIVER", old_driver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // The events the window gives for `pushed`, in order.
    std::vector<WindowEvent> taken(std::vector<SDL_Event> pushed)
    {
        while (window_->next_event(0)) {
        }
        for (SDL_Event& event : pushed)
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::vector<WindowEvent> events;
        while (std::optional<WindowEvent> event = window_->next_event(0))
            if (event->kind != WindowEvent::Kind::expose) events.push_back(*event);
        return events;
    }

    std::unique_ptr<ViewWindow> window_;

private:
    bool had_driver_ = false;
    std::string old_driver_;
};

SDL_Event mouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

TEST_F(ViewWindowTest, KeysComeWithShiftAndPrintableKeysAsTextOneCharacterAtATime)
{
    const std::vector<WindowEvent> events =
        taken({key_down(SDLK_PAGEUP, KMOD_LSHIFT), key_down(SDLK_EQUALS, KMOD_LSHIFT), text("+g"), key_down(SDLK_KP_4),
               key_down(SDLK_KP_4, KMOD_NUM), key_down(SDLK_F1), key_down(SDLK_ESCAPE)});
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, WindowEvent::Kind::key);
    EXPECT_EQ(events[0].key, WindowKey::page_up);
    EXPECT_TRUE(events[0].shift);
    // The key press of a printable key gives nothing: its text does, Shift already in it.
    EXPECT_EQ(events[1].kind, WindowEvent::Kind::character);
    EXPECT_EQ(events[1].character, '+');
    EXPECT_EQ(events[2].character, 'g');
    // The keypad's 4 is Left with NumLock off, and types a digit (as text) with it on.
    EXPECT_EQ(events[3].key, WindowKey::left);
    EXPECT_FALSE(events[3].shift);
    EXPECT_EQ(events[4].key, WindowKey::f1);
    EXPECT_EQ(events[5].key, WindowKey::escape);
}

TEST_F(ViewWindowTest, TheMouseTheWheelAndTheWindowsEvents)
{
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 1024;
    resized.window.data2 = 700;
    SDL_Event closed{};
    closed.type = SDL_QUIT;
    const std::vector<WindowEvent> events = taken({mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEBUTTONDOWN, 31, 41),
                                                   wheel, resized, closed, key_down(SDLK_c, KMOD_LCTRL)});
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, WindowEvent::Kind::motion);
    EXPECT_EQ(events[1].kind, WindowEvent::Kind::button_down);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[1].x, 31);
    // The wheel's notches at the pointer's last place, + away from the user.
    EXPECT_EQ(events[2].kind, WindowEvent::Kind::wheel);
    EXPECT_EQ(events[2].wheel, -2);
    EXPECT_EQ(events[2].y, 41);
    EXPECT_EQ(events[3].kind, WindowEvent::Kind::resize);
    EXPECT_EQ(events[3].width, 1024);
    EXPECT_EQ(events[3].height, 700);
    // The close box and Ctrl+C both ask the view to close: it asks first about unsaved changes.
    EXPECT_EQ(events[4].kind, WindowEvent::Kind::close);
    EXPECT_EQ(events[5].kind, WindowEvent::Kind::close);
}

TEST_F(ViewWindowTest, APictureIsShownAtTheWindowsSize)
{
    int width = 0, height = 0;
    window_->size(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 4, 0xff);
    window_->show(picture.data(), width, height, width * 4);
    // A picture of another size (drawn after a resize) makes the window's texture anew.
    const std::vector<std::uint8_t> larger(1024 * 700 * 4, 0x80);
    window_->show(larger.data(), 1024, 700, 1024 * 4);
    window_->show(picture.data(), width, height, width * 4);
}

}  // namespace
