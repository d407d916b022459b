// The back end of a normal run: the text phase on the terminal, the graphics screen in a desktop
// window. Keys come from where the user is looking: the terminal until graphics open and after they
// close, the window in between.
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/window/sdl_video.h"
#include "platform/window/sdl_window.h"
#include "platform/window/terminal.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

// The longest wait for window events before the program looks for a signal that ends it.
constexpr int signal_look_ms = 100;

class WindowHost final : public Host {
public:
    ~WindowHost() override { shutdown(); }

    int open_graphics(std::string& reason) override { return window_.open(reason); }

    void close_graphics() override { window_.close(); }

    void present() override
    {
        present_started_ = Clock::now();
        window_.present();
        present_ended_ = Clock::now();
    }

    int read_key() override
    {
        if (!window_.is_open()) return terminal_.read_key();
        // A signal that ends the program is looked for between short waits for the window's events.
        while (!window_.key_waiting()) {
            leave_if_signalled();
            window_.handle_events(signal_look_ms);
        }
        return window_.take_key();
    }

    bool key_waiting() override
    {
        if (!window_.is_open()) return terminal_.key_waiting();
        window_.handle_events(0);
        return window_.key_waiting();
    }

    void delay(unsigned milliseconds) override
    {
        if (!window_.is_open()) {
            timespec rest{static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000L};
            while (nanosleep(&rest, &rest) != 0 && errno == EINTR) leave_if_signalled();
            return;
        }
        // The screen is presented at the start of every delay; the time that took is part of the
        // delay, so a frame of the moving picture lasts its 20 ms and not 20 ms more.
        const Clock::time_point now = Clock::now();
        const Clock::time_point start =
            now - present_ended_ < std::chrono::milliseconds(1) ? present_started_ : now;
        const Clock::time_point end = start + std::chrono::milliseconds(milliseconds);
        // Events are handled while the time passes, so the window can be closed during the moving
        // picture and keys pressed meanwhile are waiting afterwards.
        for (Clock::time_point at = Clock::now(); at < end; at = Clock::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - at).count();
            window_.handle_events(static_cast<int>(std::min<long long>(left, signal_look_ms)));
            leave_if_signalled();
        }
    }

    void shutdown() override
    {
        terminal_.restore();
        window_.close();
        end_sdl();
    }

private:
    using Clock = std::chrono::steady_clock;

    TerminalKeys terminal_;
    SdlScreen window_;
    Clock::time_point present_started_{};
    Clock::time_point present_ended_{};
};

}  // namespace

std::unique_ptr<Host> make_window_host() { return std::make_unique<WindowHost>(); }
