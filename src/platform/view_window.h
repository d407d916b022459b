// A window of any size for the live view: it shows a picture of 32-bit pixels (0x00RRGGBB, the data
// of a cairo RGB24 image surface) as large as the window, and hands over the window's events: keys with
// Shift, typed text, the mouse's buttons, motion and wheel, resizes and the close box. The SDL2 back
// end (platform/window/, compiled into the program only) makes one; the program's entry installs its
// maker, so that nothing below the program links the display library and a headless run never
// loads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The keys the view tells apart beside the printable characters, which come as text.
enum class WindowKey { left, right, up, down, page_up, page_down, home, end, f1, escape, enter, backspace, tab, del };

struct WindowEvent {
    enum class Kind {
        key,  // `key`, with `shift`
        character,  // one printable ASCII character typed, `character` (Shift already applied)
        button_down,  // `button` (1 left, 2 middle, 3 right) at x, y
        button_up,
        motion,  // the pointer at x, y
        wheel,  // `wheel` notches at x, y, + away from the user
        resize,  // the window is now `width` x `height`
        close,  // the window's close box (or Ctrl+C in the window)
        expose,  // the window must be shown again
    };
    Kind kind = Kind::expose;
    WindowKey key = WindowKey::escape;
    bool shift = false;
    char character = 0;
    int button = 0;
    double x = 0, y = 0;  // window pixels from the top left corner
    int wheel = 0;
    int width = 0, height = 0;
};

class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Opens the window, `width` x `height` pixels, resizable: false with the reason when there is no
    // display to open it on or no display library.
    virtual bool open(int width, int height, std::string& reason) = 0;
    // The window's size in pixels now.
    virtual void size(int& width, int& height) const = 0;
    // Shows `pixels`, `width` x `height`, rows `stride` bytes apart (the window's size when drawn).
    virtual void show(const std::uint8_t* pixels, int width, int height, int stride) = 0;
    // The next event, waiting at most `timeout_ms` (0: only one already there; -1: until one comes).
    virtual std::optional<WindowEvent> next_event(int timeout_ms) = 0;
};

using ViewWindowMaker = std::unique_ptr<ViewWindow> (*)();
// The program's entry installs the window back end's maker; tests that do not install one get none.
void install_view_window_maker(ViewWindowMaker maker);
// A new window of the installed back end, or null when none is installed.
std::unique_ptr<ViewWindow> make_view_window();
