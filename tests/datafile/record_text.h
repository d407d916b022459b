// A design record as a save writes it, for the files the data file tests start from and the ones
// they expect: the default dimensions, with the crank radius `ab` to tell records apart.
#pragma once

#include <cstdio>
#include <string>

inline std::string record(const std::string& title, double ab = 8, int slide = -1)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s\n%d\n%f\n43.000000\n21.937500\n5.500000\n0.500000\n0.875000\n12.000000\n"
                  "40.000000\n12.687500\n3.750000\n16.437500\n1.812500\n0.000000\n40.000000\n"
                  "21.250000\n",
                  title.c_str(), slide, ab);
    return text;
}

// The same design laid out by hand: one line, odd spacing, more decimals than a save would keep.
inline std::string hand_record(const std::string& title, const char* ab)
{
    return title + "   -1 " + ab + " 43 21.9375 5.5 0.5 0.875 12 40 12.6875 3.75 16.4375 1.8125 0 40 21.25\n";
}
