// The graphics screen in an SDL2 window. The window only ever shows a presented screen: the program
// presents when it waits (before a blocking key read, at the start of a delay), and an uncovered or
// resized window is repainted from the last presented screen, never from the framebuffer, so the
// erased state between two frames of the moving picture is never seen.
#include "platform/window/sdl_window.h"

#include "platform/exits.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/sdl_video.h"

namespace {

constexpr int screen_width = Framebuffer::width;
constexpr int screen_height = Framebuffer::height;

}  // namespace

SdlScreen::~SdlScreen() { close(); }

int SdlScreen::open(std::string& reason)
{
    if (is_open()) return grOk;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!start_sdl_video(reason)) return grNotDetected;
    video_started_ = true;

    int scale = 1;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) scale = window_scale(desktop.w, desktop.h);

    window_ = SDL_CreateWindow("zovkcal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screen_width * scale, screen_height * scale, SDL_WINDOW_RESIZABLE);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     screen_width, screen_height);
    }
    if (texture_ == nullptr) {
        reason = SDL_GetError();
        close();
        return grNotDetected;
    }
    SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
    // Whatever the window's size, the screen is enlarged by a whole factor and centred.
    SDL_RenderSetLogicalSize(renderer_, screen_width, screen_height);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_StartTextInput();
    // The mouse driver starts with its cursor hidden.
    mouse_attach(this);
    show_pointer(false);

    shown_.assign(static_cast<std::size_t>(screen_width) * screen_height, 0xFF000000u);
    show();
    return grOk;
}

// The window's state is cleared before the first call into the display library: should the process
// end from inside one of them, the exit actions find nothing left to close, and the display is
// never closed a second time.
void SdlScreen::close()
{
    SDL_Texture* const texture = texture_;
    SDL_Renderer* const renderer = renderer_;
    SDL_Window* const window = window_;
    const bool video_started = video_started_;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    video_started_ = false;
    codes_.clear();
    if (window == nullptr && renderer == nullptr && texture == nullptr && !video_started)
        return;
    const DisplayClosing closing;
    count_display_close();
    if (window != nullptr) {
        mouse_detach();
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (video_started) stop_sdl_video();
}

void SdlScreen::present()
{
    if (!is_open()) return;
    const Framebuffer& frame = screen();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        shown_[i] = 0xFF000000u | palette_rgb[frame.pixels[i] & 15];
    }
    show();
}

void SdlScreen::show()
{
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), screen_width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

int SdlScreen::take_key()
{
    const int code = codes_.front();
    codes_.pop_front();
    return code;
}

void SdlScreen::show_pointer(bool visible)
{
    if (is_open()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlScreen::warp_pointer(int x, int y)
{
    if (!is_open()) return;
    // The one place where logical pixels become window pixels: the middle of the enlarged pixel.
    int window_x = 0;
    int window_y = 0;
    SDL_RenderLogicalToWindow(renderer_, x + 0.5f, y + 0.5f, &window_x, &window_y);
    SDL_WarpMouseInWindow(window_, window_x, window_y);
}

void SdlScreen::handle_events(int timeout_ms)
{
    if (!is_open()) return;
    SDL_Event event;
    bool have = timeout_ms < 0    ? SDL_WaitEvent(&event) == 1
                : timeout_ms == 0 ? SDL_PollEvent(&event) == 1
                                  : SDL_WaitEventTimeout(&event, timeout_ms) == 1;
    bool redraw = false;
    while (have) {
        new_codes_.clear();
        const WindowAction action = translate_event(event, new_codes_);
        codes_.insert(codes_.end(), new_codes_.begin(), new_codes_.end());
        switch (action) {
        case WindowAction::quit: end_process(ExitStatus::ok);   // the exit handlers restore the terminal
        case WindowAction::redraw: redraw = true; break;
        case WindowAction::none: break;
        }
        have = SDL_PollEvent(&event) == 1;
    }
    if (redraw) show();
}
