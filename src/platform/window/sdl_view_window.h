// The live view's window on SDL2: resizable, showing a picture as large as itself pixel for pixel,
// with the keys, text, mouse and resizes the view takes.
#pragma once

#include <memory>

#include "platform/view_window.h"

std::unique_ptr<ViewWindow> make_sdl_view_window();
