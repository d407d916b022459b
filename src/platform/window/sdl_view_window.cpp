// The live view's window on SDL2. The picture is drawn at the window's size, so it is copied to
// the window one pixel for one, never scaled; a resize is handed to the view, which draws the next
// picture at the new size. Printable keys come as text (SDL_TEXTINPUT) with Shift applied, every
// other key from SDL_KEYDOWN with its Shift state.
#include "platform/window/sdl_view_window.h"

#include <SDL.h>

#include <utility>

#include <vector>

#include "platform/window/sdl_video.h"

namespace {

// The smallest window the view is drawn in, as --size takes it.
constexpr int smallest_width = 200, smallest_height = 150;

// The keypad digits stand beside the cursor keys because translate() drops them before this call
// while NumLock is on. A key without a case gives nullopt; printable keys are among these, since
// they arrive as text.
std::optional<WindowKey> view_key(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT:
    case SDLK_KP_4: return WindowKey::left;
    case SDLK_RIGHT:
    case SDLK_KP_6: return WindowKey::right;
    case SDLK_UP:
    case SDLK_KP_8: return WindowKey::up;
    case SDLK_DOWN:
    case SDLK_KP_2: return WindowKey::down;
    case SDLK_PAGEUP:
    case SDLK_KP_9: return WindowKey::page_up;
    case SDLK_PAGEDOWN:
    case SDLK_KP_3: return WindowKey::page_down;
    case SDLK_HOME:
    case SDLK_KP_7: return WindowKey::home;
    case SDLK_END:
    case SDLK_KP_1: return WindowKey::end;
    case SDLK_F1: return WindowKey::f1;
    case SDLK_ESCAPE: return WindowKey::escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return WindowKey::enter;
    case SDLK_BACKSPACE: return WindowKey::backspace;
    case SDLK_TAB: return WindowKey::tab;
    case SDLK_DELETE: return WindowKey::del;
    default: return std::nullopt;
    }
}

// 0 means a button the view does not take, such as a side button; translate() then drops the
// event.
int view_button(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_RIGHT: return 3;
    default: return 0;
    }
}

// Owns the SDL window, renderer and texture. open() must have succeeded before size(), show() or
// next_event() is called, since none of them checks the handles.
class SdlViewWindow final : public ViewWindow {
public:
    // As the interactive program's screen closes: the state cleared first, then the display library.
    ~SdlViewWindow() override
    {
        SDL_Texture* const texture = std::exchange(texture_, nullptr);
        SDL_Renderer* const renderer = std::exchange(renderer_, nullptr);
        SDL_Window* const window = std::exchange(window_, nullptr);
        const bool video_started = std::exchange(video_started_, false);
        // An object never opened, or whose video did not start, leaves here and is not counted as
        // a close.
        if (window == nullptr && renderer == nullptr && texture == nullptr && !video_started) return;
        // Lives to the end of the destructor, so an end_sdl() reached from inside one of the calls
        // below returns without shutting SDL down.
        const DisplayClosing closing;
        count_display_close();
        // Children go before their owners: destroying a renderer also frees its textures, so the
        // texture could not be destroyed after it.
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (video_started) stop_sdl_video();
    }

    // A failure undoes nothing here; whatever was already made stays in the members for the
    // destructor to release.
    bool open(int width, int height, std::string& reason) override
    {
        if (!start_sdl_video(reason)) return false;
        // Set before anything else can fail, so that the destructor balances this start even when
        // no window comes up.
        video_started_ = true;
        window_ = SDL_CreateWindow("zovkcal view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
        // Without a window renderer_ stays null, so the one test below catches both failures, and
        // SDL's reason is read before another call can replace it.
        if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            reason = SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, smallest_width, smallest_height);
        SDL_StartTextInput();
        return true;
    }

    void size(int& width, int& height) const override { SDL_GetWindowSize(window_, &width, &height); }

    void show(const std::uint8_t* pixels, int width, int height, int stride) override
    {
        // The texture is kept while pictures keep their size. Going from 800 x 600 to 900 x 600
        // makes a new one, and after a failed creation the null handle makes the next call try
        // again.
        if (texture_ == nullptr || width != texture_width_ || height != texture_height_) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            texture_width_ = width;
            texture_height_ = height;
            if (texture_ == nullptr) return;
        }
        SDL_UpdateTexture(texture_, nullptr, pixels, stride);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderClear(renderer_);
        // The target has the picture's own size because a null target would stretch it over the
        // window. If an 800 x 600 picture meets a window already 900 wide, the 100 columns on the
        // right stay white.
        const SDL_Rect target{0, 0, width, height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    // A negative timeout waits without limit, 0 only polls, and a positive one is the longest wait
    // in milliseconds. Text left from an earlier event is handed out before SDL is asked. Callers
    // must accept nullopt before the time is up, even with a negative timeout: if an unused event
    // arrives after 10 of 50 ms and the queue is then empty, the call returns at once.
    std::optional<WindowEvent> next_event(int timeout_ms) override
    {
        if (std::optional<WindowEvent> typed = take_pending()) return typed;
        SDL_Event event;
        for (;;) {
            const bool have = timeout_ms < 0 ? SDL_WaitEvent(&event) == 1
                : timeout_ms == 0            ? SDL_PollEvent(&event) == 1
                                             : SDL_WaitEventTimeout(&event, timeout_ms) == 1;
            if (!have) return std::nullopt;
            if (std::optional<WindowEvent> taken = translate(event)) return taken;
            // An event the view has no use for: look for another without waiting again.
            timeout_ms = 0;
        }
    }

private:
    // Returns nullopt for an event the view does not use. It also updates the pointer position,
    // queues typed characters and discards a lost texture.
    std::optional<WindowEvent> translate(const SDL_Event& event)
    {
        WindowEvent out;
        switch (event.type) {
        case SDL_QUIT: out.kind = WindowEvent::Kind::close; return out;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 modifiers = event.key.keysym.mod;
            // Tested before view_key(), which has no case for this key and would let the
            // combination be dropped.
            if (key == SDLK_c && (modifiers & KMOD_CTRL) != 0) {
                out.kind = WindowEvent::Kind::close;
                return out;
            }
            // With NumLock on the keypad's digits arrive as text.
            if ((modifiers & KMOD_NUM) != 0 && key >= SDLK_KP_1 && key <= SDLK_KP_0) return std::nullopt;
            // SDL numbers the keypad digits 1 to 9 and then 0, so the range test above covers all
            // ten. With NumLock off they come through to here.
            const std::optional<WindowKey> view = view_key(key);
            if (!view) return std::nullopt;
            out.kind = WindowEvent::Kind::key;
            out.key = *view;
            out.shift = (modifiers & KMOD_SHIFT) != 0;
            return out;
        }
        case SDL_TEXTINPUT:
            // UTF-8 text; the view's keys and titles are printable ASCII, so other characters are
            // dropped. Each character is an event of its own: the rest wait here.
            for (const char* at = event.text.text; at < event.text.text + sizeof event.text.text && *at != '\0'; ++at) {
                const auto byte = static_cast<unsigned char>(*at);
                // Testing single bytes is enough, as every byte of a longer UTF-8 sequence is 128
                // or more: "aéb" queues a and b.
                if (byte >= 32 && byte < 127) {
                    out.kind = WindowEvent::Kind::character;
                    out.character = static_cast<char>(byte);
                    pending_text_.push_back(out);
                }
            }
            // next_event() empties the queue before it fetches events, so the front is this text's
            // first character. For "ab" it returns a now and b on the next call; if nothing was
            // kept, it gives nullopt.
            return take_pending();
        case SDL_MOUSEMOTION:
            // Remembered for wheel events, whose own x and y are scroll amounts and not a
            // position.
            pointer_x_ = event.motion.x;
            pointer_y_ = event.motion.y;
            out.kind = WindowEvent::Kind::motion;
            out.x = pointer_x_;
            out.y = pointer_y_;
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind =
                event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::button_down : WindowEvent::Kind::button_up;
            out.button = view_button(event.button.button);
            if (out.button == 0) return std::nullopt;
            pointer_x_ = event.button.x;
            pointer_y_ = event.button.y;
            out.x = pointer_x_;
            out.y = pointer_y_;
            return out;
        case SDL_MOUSEWHEEL:
            out.kind = WindowEvent::Kind::wheel;
            // A flipped direction means SDL reports the amounts with the opposite sign, so -1
            // becomes 1 here. Purely sideways scrolling has y 0 and is dropped below.
            out.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (out.wheel == 0) return std::nullopt;
            out.x = pointer_x_;
            out.y = pointer_y_;
            return out;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEvent::Kind::close; return out;
            // SDL sends this for every change of size, whether by the user or by a call.
            // SDL_WINDOWEVENT_RESIZED, which can follow it, falls to the default, so one change is
            // not reported twice.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.kind = WindowEvent::Kind::resize;
                out.width = event.window.data1;
                out.height = event.window.data2;
                return out;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: out.kind = WindowEvent::Kind::expose; return out;
            default: return std::nullopt;
            }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's content is gone with the device: made again by the next show.
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            // The null handle forces show() to create a texture even if the picture's size has not
            // changed.
            texture_ = nullptr;
            out.kind = WindowEvent::Kind::expose;
            return out;
        default: return std::nullopt;
        }
    }

    std::optional<WindowEvent> take_pending()
    {
        if (pending_text_.empty()) return std::nullopt;
        const WindowEvent first = pending_text_.front();
        // Erasing at the front moves the rest down, which costs little because one SDL text event
        // holds at most 32 bytes.
        pending_text_.erase(pending_text_.begin());
        return first;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Describe texture_ and mean something only while it is not null.
    int texture_width_ = 0, texture_height_ = 0;
    bool video_started_ = false;
    // In window coordinates; a wheel event that comes before any motion or button reports 0, 0.
    double pointer_x_ = 0, pointer_y_ = 0;
    std::vector<WindowEvent> pending_text_;  // the rest of a text event's characters
};

}  // namespace

// The window is returned unopened; the caller has to call open() and check its result.
std::unique_ptr<ViewWindow> make_sdl_view_window() { return std::make_unique<SdlViewWindow>(); }
