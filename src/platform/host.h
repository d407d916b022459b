// What a back end gives the platform layer: a screen that shows the framebuffer (or none), the keys
// of the text and the graphics phase, and the passing of time. The headless back end serves tests
// and scripts; the window back end (SDL2 and the terminal) serves users.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class Host {
public:
    virtual ~Host() = default;

    // Opens the graphics screen: grOk, or an error code with the reason in `reason`.
    virtual int open_graphics(std::string& reason) = 0;
    virtual void close_graphics() = 0;

    // Shows the framebuffer; called when the program is about to wait (a blocking getch, a delay).
    virtual void present() = 0;

    // The next key code, waiting for it. An extended key comes as two codes over two calls, 0 and
    // then its scan code. -1 when no key can come any more (input has ended).
    virtual int read_key() = 0;
    // True when a key is waiting, so that read_key would return at once. Does not take it.
    virtual bool key_waiting() = 0;

    virtual void delay(unsigned milliseconds) = 0;

    // The console's line input has just taken a character of the keys (the headless back end reads
    // keys and lines from one stream; its key hold starts again as after a key).
    virtual void line_input_taken() {}

    // Called once on every way out of the program (normal end, exit, fatal signal): puts the
    // terminal back as it was.
    virtual void shutdown() = 0;
};

// The back end in use. The headless one is installed until something else is.
void install_host(std::unique_ptr<Host> host);
Host& host();

// Keys are raw bytes of `keys` (0 and a scan code for an extended key, line feed as RETURN);
// key_waiting reports a key only after `key_hold_ms` of delay since the last key was taken.
std::unique_ptr<Host> make_headless_host(std::FILE* keys, unsigned key_hold_ms);

// The SDL2 window with the terminal for the text phase; only the program itself links it.
std::unique_ptr<Host> make_window_host();
