// The graphics screen in a window of the desktop: the 640 x 480 framebuffer shown enlarged by a
// whole factor with square, sharp pixels, and the window's keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class SdlScreen {
public:
    SdlScreen() = default;
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Opens the window: grOk, or grNotDetected with SDL's reason when there is no display to open it on.
    int open(std::string& reason);
    void close();
    bool is_open() const { return window_ != nullptr; }

    // Shows the framebuffer as it is now.
    void present();

    // Handles the window's events for at most `timeout_ms` (0: those already there, -1: until one
    // comes), appending key codes to `codes`. Closing the window or Ctrl+C ends the program here.
    void handle_events(int timeout_ms, std::vector<int>& codes);

private:
    void show();   // puts the last presented screen in the window

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool video_started_ = false;
    std::vector<std::uint32_t> shown_;   // the last presented screen, 0xAARRGGBB per pixel
};
