// The default design.
#include "locodata/locodata.h"

#include <cstring>

// A dimension added to locodata needs a line here too, or a reused record keeps its old value.
void fill_defaults(locodata& design)
{
    std::memset(design.name, 0, sizeof design.name);
    // These 19 characters and the terminator fill the 20 bytes of name exactly; strcpy checks no
    // length, so a longer title needs a larger field.
    std::strcpy(design.name, "Lynton & Barnstaple");
    design.slide = -1;
    design.ab = 8;
    design.cb = 43;
    design.fg = 21.9375;
    design.af = 5.5;
    design.lap = 0.5;
    design.pw = 0.875;
    design.aq = 12;
    design.pn = 40;
    design.at = 12.6875;
    design.dg = 3.75;
    design.gh = 16.4375;
    design.mh = 1.8125;
    design.mn = 0;
    design.rs = 40;
    design.cd = 21.25;
}

locodata default_design()
{
    locodata design{};
    fill_defaults(design);
    return design;
}
