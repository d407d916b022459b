// The display library, loaded only when a window is opened. The subcommands and headless runs never
// open one, so the program is not linked against SDL2: the SDL functions the window back end calls
// are defined here and forward to the library, which is opened (once) by the first of them. Without
// the library the window cannot start, and SDL_GetError says why, so the program gives its usual
// "Graphics error: ..." message and status 1.
#include <SDL.h>

#include <dlfcn.h>

#include <string>

namespace {

// The run-time name of SDL2 on Linux: its soname, which the package depends on by hand.
constexpr const char* library_name = "libSDL2-2.0.so.0";

struct Library {
    void* handle = nullptr;
    std::string error;   // why it could not be opened
};

Library& library()
{
    static Library opened = [] {
        Library lib;
        lib.handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
        if (lib.handle == nullptr) {
            const char* why = dlerror();
            lib.error = std::string("the display library ") + library_name + " cannot be loaded" +
                        (why != nullptr ? std::string(" (") + why + ")" : std::string());
        }
        return lib;
    }();
    return opened;
}

// The result type of a library function.
template <typename Function>
struct ResultOf;
template <typename Result, typename... Arguments>
struct ResultOf<Result (*)(Arguments...)> {
    using type = Result;
};

// The library's function `name`, or null when the library (or that function) is missing.
template <typename Function>
Function symbol(const char* name)
{
    void* handle = library().handle;
    return handle == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

// FORWARD: a function with a result, `fallback` when the library is missing.
// FORWARD_VOID: one without, which then does nothing.
#define FORWARD(name, params, args, fallback)                                                     \
    extern "C" ResultOf<decltype(&::name)>::type name params                                                     \
    {                                                                                            \
        static const auto function = symbol<decltype(&::name)>(#name);                           \
        return function != nullptr ? function args : fallback;                                   \
    }
#define FORWARD_VOID(name, params, args)                                                         \
    extern "C" void name params                                                                  \
    {                                                                                            \
        static const auto function = symbol<decltype(&::name)>(#name);                           \
        if (function != nullptr) function args;                                                  \
    }

extern "C" const char* SDL_GetError(void)
{
    static const auto function = symbol<decltype(&::SDL_GetError)>("SDL_GetError");
    return function != nullptr ? function() : library().error.c_str();
}

FORWARD(SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
FORWARD(SDL_InitSubSystem, (Uint32 flags), (flags), -1)
FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
FORWARD_VOID(SDL_Quit, (void), ())
FORWARD(SDL_GetDesktopDisplayMode, (int display, SDL_DisplayMode* mode), (display, mode), -1)
FORWARD(SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
        (title, x, y, w, h, flags), nullptr)
FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
FORWARD_VOID(SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))
FORWARD_VOID(SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
FORWARD(SDL_ShowCursor, (int toggle), (toggle), -1)
FORWARD_VOID(SDL_StartTextInput, (void), ())
FORWARD(SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags), nullptr)
FORWARD_VOID(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
FORWARD(SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
        (renderer, format, access, w, h), nullptr)
FORWARD_VOID(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
FORWARD(SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
        (texture, rect, pixels, pitch), -1)
FORWARD(SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
        (renderer, r, g, b, a), -1)
FORWARD(SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
FORWARD(SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* target),
        (renderer, texture, source, target), -1)
FORWARD_VOID(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
FORWARD(SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h), -1)
FORWARD(SDL_RenderSetIntegerScale, (SDL_Renderer * renderer, SDL_bool enable), (renderer, enable), -1)
FORWARD_VOID(SDL_RenderLogicalToWindow,
             (SDL_Renderer * renderer, float logical_x, float logical_y, int* window_x, int* window_y),
             (renderer, logical_x, logical_y, window_x, window_y))
FORWARD(SDL_PollEvent, (SDL_Event * event), (event), 0)
FORWARD(SDL_WaitEvent, (SDL_Event * event), (event), 0)
FORWARD(SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
