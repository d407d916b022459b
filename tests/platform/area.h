// A small rectangle of the screen as text, one character per pixel: '.' for colour 0, otherwise the
// colour as a hexadecimal digit. Expected drawings are written the same way.
#pragma once

#include "platform/framebuffer.h"

#include <string>
#include <vector>

inline std::vector<std::string> area(int left, int top, int right, int bottom)
{
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) {
            const int c = screen().at(x, y);
            row += c == 0 ? '.' : "0123456789ABCDEF"[c];
        }
        rows.push_back(row);
    }
    return rows;
}

// The pixels of colour `colour` on the whole screen, as (x, y).
inline std::vector<std::pair<int, int>> pixels_of(int colour)
{
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < Framebuffer::height; ++y)
        for (int x = 0; x < Framebuffer::width; ++x)
            if (screen().at(x, y) == colour)
                found.emplace_back(x, y);
    return found;
}

// The pixels of any colour but 0 on the whole screen, as (x, y).
inline std::vector<std::pair<int, int>> drawn_pixels()
{
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < Framebuffer::height; ++y)
        for (int x = 0; x < Framebuffer::width; ++x)
            if (screen().at(x, y) != 0)
                found.emplace_back(x, y);
    return found;
}
