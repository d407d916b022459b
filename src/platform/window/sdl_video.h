// The start and the end of SDL's video for a window of the program: real displays only, SDL's own
// signal handlers left out, and the X server's complaints kept from ending the program. The
// interactive program's screen and the live view's window both start and end here.
#pragma once

#include <string>

// Starts SDL's video subsystem: true, or false with SDL's reason when there is no display.
bool start_sdl_video(std::string& reason);

// Ends one start of SDL's video (SDL counts them), inside a DisplayClosing.
void stop_sdl_video();

// SDL ended altogether, never while a window's close is under way (nor from inside itself): a close
// can end the process from inside the display library (an exit there runs the exit actions, which
// come here), and a second close of a half-closed display crashes.
void end_sdl();

// While one lives a window is being closed: end_sdl waits for the closing to finish, which, when
// the process ends meanwhile, it never does.
class DisplayClosing {
public:
    DisplayClosing();
    ~DisplayClosing();
    DisplayClosing(const DisplayClosing&) = delete;
    DisplayClosing& operator=(const DisplayClosing&) = delete;
};

// How many times the display's close was begun in this process (a window destroyed, its video
// ended), for the tests of the way out.
int display_closes();
void count_display_close();
