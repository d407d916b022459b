// Where box points and whole-screen fractions fall on the screen, shared by the drawing, the entry
// fields and the mouse operations of the box toolkit. Results are real pixels; the graphics calls
// truncate them toward zero.
#pragma once

#include "boxgraphics/boxutil.h"

inline double box_column(const BOX* pbox, double u) { return max_x * (pbox->ox + pbox->w * u); }
inline double box_row(const BOX* pbox, double v) { return max_y * ((1 - pbox->oy) - pbox->h * v); }

inline double screen_column(double x) { return max_x * x; }
inline double screen_row(double y) { return max_y * (1 - y); }

// Stores the screen extent anew, as drawbox and every whole-screen operation do first.
void refresh_extent();
