// The colour indices of screenshots, as one hash a file, so that two builds' screenshots can be
// compared pixel for pixel whatever their PNG encoding.
//
// Usage: screen_pixels FILE.png...   (one line a file: the hash, or "unreadable" and the reason)
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/framebuffer.h"

int main(int argc, char** argv)
{
    auto frame = std::make_unique<Framebuffer>();
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (!read_png(argv[i], *frame, error)) {
            std::printf("%s unreadable: %s\n", argv[i], error.c_str());
            continue;
        }
        std::uint64_t hash = 1469598103934665603ULL;
        for (std::uint8_t pixel : frame->pixels)
            hash = (hash ^ pixel) * 1099511628211ULL;
        std::printf("%s %016llx\n", argv[i], static_cast<unsigned long long>(hash));
    }
    return 0;
}
