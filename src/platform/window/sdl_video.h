// The start of SDL's video for a window of the program: real displays only, SDL's own signal
// handlers left out. The interactive program's screen and the live view's window both start here.
#pragma once

#include <string>

// Starts SDL's video subsystem: true, or false with SDL's reason when there is no display.
bool start_sdl_video(std::string& reason);
