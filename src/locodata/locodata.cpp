// The default design and the shared values of the program.
#include "locodata/locodata.h"

#include <cstring>

locodata* x = nullptr;
double lead = 0;
double w_mid = 0;
double xb = 0, yb = 0, xf = 0, yf = 0, xd = 0, yd = 0, xg = 0, yg = 0, xh = 0, yh = 0, xn = 0, yn = 0;
double posn_c[361] = {};

void defaults()
{
    std::memset(x->name, 0, sizeof x->name);
    std::strcpy(x->name, "Lynton & Barnstaple");
    x->slide = -1;
    x->ab = 8;
    x->cb = 43;
    x->fg = 21.9375;
    x->af = 5.5;
    x->lap = 0.5;
    x->pw = 0.875;
    x->aq = 12;
    x->pn = 40;
    x->at = 12.6875;
    x->dg = 3.75;
    x->gh = 16.4375;
    x->mh = 1.8125;
    x->mn = 0;
    x->rs = 40;
    x->cd = 21.25;
}

locodata default_design()
{
    locodata design{};
    locodata* const current = x;
    x = &design;
    defaults();
    x = current;
    return design;
}
