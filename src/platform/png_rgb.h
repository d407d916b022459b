// A true-colour picture (the report's page, drawn by cairo) encoded as PNG in memory, at the same
// fast setting as the screenshots: zlib's fastest level and unfiltered rows.
#pragma once

#include <cstdint>
#include <string>

// `pixels` holds `height` rows of `width` pixels, each 0x00RRGGBB in a native 32-bit word, rows
// `stride` bytes apart (cairo's RGB24 image format). The PNG's bytes, or false with libpng's reason.
bool encode_rgb_png(const unsigned char* pixels, int width, int height, int stride, std::string& png,
                    std::string& error);
