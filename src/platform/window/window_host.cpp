// Placeholder window back end until the SDL2 one is in place: graphics cannot be opened.
#include "platform/graphics.h"
#include "platform/host.h"

#include <cstdio>

namespace {

class NoWindowHost final : public Host {
public:
    int open_graphics(std::string& reason) override
    {
        reason = "no window back end";
        return grNotDetected;
    }
    void close_graphics() override {}
    void present() override {}
    int read_key() override { return std::getchar(); }
    bool key_waiting() override { return false; }
    void delay(unsigned) override {}
    void shutdown() override {}
};

}  // namespace

std::unique_ptr<Host> make_window_host() { return std::make_unique<NoWindowHost>(); }
