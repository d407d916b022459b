// The design record of one locomotive's valve gear and the built-in default design. Each dimension is the distance between two lettered
// joints of the gear sketch: `ab` is crank centre a to crank pin b, and so on.
#pragma once

#include "locodata/joint_names.h"
#include <cstdint>

struct locodata {
    char name[20];        // title, up to 19 characters and the terminator
    std::int16_t slide;   // -1 curved slide, +1 straight slide
    double ab;            // crank radius, a to b
    double cb;            // connecting rod, crosshead c to crank pin b
    double fg;            // anchor link, f to g
    double af;            // radius of the anchor point f about the crank centre a
    double lap;           // lap of the valve
    double pw;            // port width
    double aq;            // height of the valve spindle line above the line of stroke
    double pn;            // valve rod, n to p
    double at;            // height of the slide centre j above the line of stroke
    double dg;            // link from the connecting-rod point d to g
    double gh;            // vibrating lever from g to the die block h
    double mh;            // vibrating lever beyond h, h to m
    double mn;            // offset of the valve-rod joint n from m, square to the lever (0: n at m)
    double rs;            // radius of the slide arc
    double cd;            // crosshead c to d along the rod; also the x of the slide centre j
};

// Overwrites every field of `design` with the default design.
void fill_defaults(locodata& design);
// The default design as a record of its own.
locodata default_design();
