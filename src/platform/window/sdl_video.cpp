// The start and the end of SDL's video, shared by every window of the program. An X server's error
// (a request about a window already gone, met while the display closes) is the X library's to
// report, and its default handler ends the process from inside the close: the program's own
// handler says it in one line instead and the program goes on to its own end and status.
#include "platform/window/sdl_video.h"

#include <SDL.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

int closings_under_way = 0;
int closes_begun = 0;

// The core protocol's error names, by code (X.h); an extension's error is given by its number.
const char* x_error_name(int code)
{
    static const char* const names[] = {
        "Success",   "BadRequest", "BadValue",    "BadWindow", "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",   "BadLength", "BadImplementation"};
    return code >= 0 && code < static_cast<int>(sizeof names / sizeof names[0]) ? names[code] : "an extension's error";
}

// Says the first error in one line and lets the program go on; an error is no reason to end a run
// whose work is done or still to be done (the X library only ends the process on a lost connection,
// through its other handler). Nothing of the X library is called from here: the display may be
// half closed.
int on_x_error(Display*, XErrorEvent* error)
{
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr, "zovkcal: the X server refused a request of the window (%s, request %d); going on\n",
                     x_error_name(error->error_code), static_cast<int>(error->request_code));
    }
    return 0;
}

// The program's handler, installed before SDL's X11 video starts: SDL keeps the handler it finds
// and puts it back just before it closes the display, so a handler installed after the window
// opened would be the X library's default again at the close, where the error comes. The X library
// is the one SDL loads (its soname, opened once per process); without it there is no X display.
void install_x_error_handler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set_handler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        set_handler(on_x_error);
}

}  // namespace

bool start_sdl_video(std::string& reason)
{
    install_x_error_handler();
    // Real displays only: without one SDL would otherwise settle for an invisible off-screen driver
    // and the program would draw where nobody sees it. SDL_VIDEODRIVER in the environment still wins.
    // Without a runtime directory there is no Wayland display to reach, and asking for one only
    // brings the Wayland library's own complaint onto the terminal.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland" : "x11");
    // The program's own handlers restore the terminal on a signal; SDL is not to turn them into events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    return true;
}

void stop_sdl_video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void end_sdl()
{
    if (closings_under_way > 0)
        return;
    const DisplayClosing closing;
    SDL_Quit();
}

DisplayClosing::DisplayClosing() { ++closings_under_way; }
DisplayClosing::~DisplayClosing() { --closings_under_way; }

int display_closes() { return closes_begun; }
void count_display_close() { ++closes_begun; }
