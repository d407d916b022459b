// The start of SDL's video, shared by every window of the program.
#include "platform/window/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

bool start_sdl_video(std::string& reason)
{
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
