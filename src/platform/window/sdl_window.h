// The graphics screen in a window of the desktop: the 640 x 480 framebuffer shown enlarged by a
// whole factor with square, sharp pixels, and the window's keys.
#pragma once

#include "platform/mouse.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// While open, the window also lends its pointer to the mouse driver of the box toolkit.
class SdlScreen final : public MousePointer {
public:
    SdlScreen() = default;
    ~SdlScreen() override;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Opens the window: grOk, or grNotDetected with SDL's reason when there is no display to open it on.
    int open(std::string& reason);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Shows the framebuffer as it is now.
    void present();

    // Handles the window's events for at most `timeout_ms` (0: those already there, -1: until one
    // comes); their key codes wait for take_key. Closing the window or Ctrl+C ends the program here.
    void handle_events(int timeout_ms);
    bool key_waiting() const { return !codes_.empty(); }
    int take_key();   // the next waiting key code; there must be one

    // The mouse driver's side: logical pixels in, the window's scaled pixels out.
    void show_pointer(bool visible) override;
    void warp_pointer(int x, int y) override;
    void pump() override { handle_events(0); }

private:
    void show();   // puts the last presented screen in the window

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool video_started_ = false;
    std::vector<std::uint32_t> shown_;   // the last presented screen, 0xAARRGGBB per pixel
    std::vector<int> new_codes_;
    std::deque<int> codes_;              // key codes not yet taken
};
