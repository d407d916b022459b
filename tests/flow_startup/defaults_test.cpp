// The default design and the shared values before any design is loaded.
#include "flow/startup.h"
#include "flow/shared_values.h"

#include <gtest/gtest.h>

#include <cstring>

// Runs before anything in this program sets them (each test program is its own process).
TEST(SharedValues, StartAtZero)
{
    EXPECT_EQ(lead, 0.0);
    EXPECT_EQ(w_mid, 0.0);
    for (double v : {xb, yb, xf, yf, xd, yd, xg, yg, xh, yh, xn, yn})
        EXPECT_EQ(v, 0.0);
    for (double v : posn_c)
        EXPECT_EQ(v, 0.0);
}

TEST(Defaults, FillEveryFieldWithTheDefaultDesign)
{
    create_current_design();
    std::memset(x, 0x5A, sizeof *x);   // whatever was there before
    defaults();
    EXPECT_STREQ(x->name, "Lynton & Barnstaple");
    EXPECT_EQ(std::strlen(x->name), 19U) << "the title fills the field with its terminator";
    EXPECT_EQ(x->name[19], '\0');
    EXPECT_EQ(x->slide, -1);
    // Every default is a multiple of 1/16 and held exactly.
    const struct {
        const char* field;
        double value, expected;
    } fields[] = {
        {"ab", x->ab, 8},          {"cb", x->cb, 43},        {"fg", x->fg, 21.9375},
        {"af", x->af, 5.5},        {"lap", x->lap, 0.5},     {"pw", x->pw, 0.875},
        {"aq", x->aq, 12},         {"pn", x->pn, 40},        {"at", x->at, 12.6875},
        {"dg", x->dg, 3.75},       {"gh", x->gh, 16.4375},   {"mh", x->mh, 1.8125},
        {"mn", x->mn, 0},          {"rs", x->rs, 40},        {"cd", x->cd, 21.25},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.field;
    EXPECT_EQ(lead, 0.0) << "defaults leave the lead alone";
    EXPECT_EQ(w_mid, 0.0);
}
