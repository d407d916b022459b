// The 640 x 480 screen in memory: one colour index (0..15) per pixel. Only the pixel writer of the
// graphics layer changes it; back ends read it to show it, and PNG files are written from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Framebuffer {
    static constexpr int width = 640;
    static constexpr int height = 480;
    std::array<std::uint8_t, width * height> pixels{};

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The graphics screen of the program.
const Framebuffer& screen();

// The 16 colours as 0xRRGGBB, in colour-number order.
extern const std::uint32_t palette_rgb[16];

// Writes the framebuffer as a 16-colour palette PNG. False with a reason when the file cannot be written.
bool write_png(const Framebuffer& frame, const char* path, std::string& error);

// Writes the framebuffer as a new PNG file at `path`, made there by this call: never through a
// symbolic link, never over anything of that name (a link that points nowhere too). 0; EEXIST when
// the name is taken; another errno (or EIO for libpng's own failure) with the reason in `error`,
// and nothing left at `path`. The exit signals wait while it is written.
int write_new_png(const Framebuffer& frame, const char* path, std::string& error);

// Reads a PNG of 640 x 480 pixels whose every colour is one of the 16 (any PNG colour format) into
// `frame`. False with a reason when the file cannot be read, has another size or another colour.
bool read_png(const char* path, Framebuffer& frame, std::string& error);
