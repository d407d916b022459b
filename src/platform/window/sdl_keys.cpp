// Translation of the window's events into the program's keys. The keys give what the same keys give
// on the text console: RETURN and keypad Enter 13, BACKSPACE 8, ESCAPE 27, TAB 9, the cursor, editing
// and function keys 0 and their scan codes; the keypad with NumLock off works as the cursor block.
#include "platform/window/sdl_keys.h"

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/mouse.h"

#include <algorithm>

namespace {

// Scan code of an extended key, 0 when `key` is none.
int scan_code(SDL_Keycode key, Uint16 modifiers)
{
    switch (key) {
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_END: return KEY_END;
    case SDLK_PAGEUP: return KEY_PGUP;
    case SDLK_PAGEDOWN: return KEY_PGDN;
    case SDLK_INSERT: return KEY_INS;
    case SDLK_DELETE: return KEY_DEL;
    case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5:
    case SDLK_F6: case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10:
        return KEY_F1 + static_cast<int>(key - SDLK_F1);
    case SDLK_F11: return KEY_F11;
    case SDLK_F12: return KEY_F12;
    default: break;
    }
    // With NumLock on the keypad types digits, which arrive as text.
    if ((modifiers & KMOD_NUM) != 0) return 0;
    switch (key) {
    case SDLK_KP_8: return KEY_UP;
    case SDLK_KP_2: return KEY_DOWN;
    case SDLK_KP_4: return KEY_LEFT;
    case SDLK_KP_6: return KEY_RIGHT;
    case SDLK_KP_7: return KEY_HOME;
    case SDLK_KP_1: return KEY_END;
    case SDLK_KP_9: return KEY_PGUP;
    case SDLK_KP_3: return KEY_PGDN;
    case SDLK_KP_0: return KEY_INS;
    case SDLK_KP_PERIOD: return KEY_DEL;
    default: return 0;
    }
}

WindowAction key_down(const SDL_KeyboardEvent& event, std::vector<int>& codes)
{
    const SDL_Keycode key = event.keysym.sym;
    const Uint16 modifiers = event.keysym.mod;
    if (key == SDLK_c && (modifiers & KMOD_CTRL) != 0) return WindowAction::quit;

    switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: codes.push_back(13); return WindowAction::none;
    case SDLK_BACKSPACE: codes.push_back(8); return WindowAction::none;
    case SDLK_ESCAPE: codes.push_back(27); return WindowAction::none;
    case SDLK_TAB: codes.push_back(9); return WindowAction::none;
    default: break;
    }
    if (const int scan = scan_code(key, modifiers); scan != 0) {
        codes.push_back(0);
        codes.push_back(scan);
    }
    return WindowAction::none;
}

void text_input(const SDL_TextInputEvent& event, std::vector<int>& codes)
{
    // UTF-8 text; the program's keys and font are printable ASCII, so other characters are dropped.
    for (const char* at = event.text; at < event.text + sizeof event.text && *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 32 && byte < 127) codes.push_back(byte);
    }
}

// SDL gives the pointer in logical pixels already (the renderer's logical size converts them); over
// the black border of an enlarged window they run past the screen and are held at its edge.
void pointer_at(Sint32 x, Sint32 y)
{
    mouse_moved(std::clamp<int>(x, 0, Framebuffer::width - 1), std::clamp<int>(y, 0, Framebuffer::height - 1));
}

void mouse_button_event(const SDL_MouseButtonEvent& event)
{
    int bit = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT: bit = MOUSE_LEFT; break;
    case SDL_BUTTON_RIGHT: bit = MOUSE_RIGHT; break;
    case SDL_BUTTON_MIDDLE: bit = MOUSE_MIDDLE; break;
    default: return;
    }
    pointer_at(event.x, event.y);
    mouse_button(bit, event.type == SDL_MOUSEBUTTONDOWN);
}

}  // namespace

WindowAction translate_event(const SDL_Event& event, std::vector<int>& codes)
{
    switch (event.type) {
    case SDL_QUIT: return WindowAction::quit;
    case SDL_KEYDOWN: return key_down(event.key, codes);
    case SDL_TEXTINPUT: text_input(event.text, codes); return WindowAction::none;
    case SDL_MOUSEMOTION: pointer_at(event.motion.x, event.motion.y); return WindowAction::none;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouse_button_event(event.button); return WindowAction::none;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return WindowAction::quit;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: return WindowAction::redraw;
        default: return WindowAction::none;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return WindowAction::redraw;
    default: return WindowAction::none;
    }
}
