// Reading the in-memory screen along one row or one column: where the lines of a box drawing cross it.
#pragma once

#include "platform/framebuffer.h"

#include <set>

// The columns of row `row` in colour `colour`.
inline std::set<int> columns_in(int row, int colour)
{
    std::set<int> found;
    for (int x = 0; x < Framebuffer::width; ++x)
        if (screen().at(x, row) == colour)
            found.insert(x);
    return found;
}

// The rows of column `column` in colour `colour`.
inline std::set<int> rows_in(int column, int colour)
{
    std::set<int> found;
    for (int y = 0; y < Framebuffer::height; ++y)
        if (screen().at(column, y) == colour)
            found.insert(y);
    return found;
}
