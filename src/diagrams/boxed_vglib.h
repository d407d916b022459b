// The oval diagram and its row of valve events drawn inside a screen box, so that a caller laying
// out its screen in boxes can put them anywhere and at any size (module VGLIB, boxed forms).
#pragma once

#include "boxgraphics/boxutil.h"
#include "flow/shared_values.h"

#include <cstdint>

// The grid over the middle 80 % of the box: stroke tenths across, the port edges, lap lines and
// valve centre upwards. Draws with the caller's colour and line style.
void bgrid(const BOX* gridbox, double lap, double pw);
// One oval: valve travel against piston position (tables of 361 entries by crank degree).
void bplot(const BOX* gridbox, const double* posn_d, const double* valtrav, double ab, double lap,
           double pw);
// Row `run` (from 1) of the event table: front and back lead, port and cut-off, and the largest die
// displacement, (run + 3) text lines below 0.95 of the box.
void bsumry(const BOX* sumrybox, const double* pistrav, const double* valve_trav, double maxdie,
            double os, double lap, std::int16_t run);
