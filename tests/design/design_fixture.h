// The default design in the current record, with the shared values as they are at start-up.
#pragma once

// The C library's Bessel function yn would clash with the joint coordinate `yn`, so the standard
// headers come first with it renamed.
#define yn c_library_bessel_yn
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#undef yn

#include "locodata/locodata.h"

class DefaultDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = x;
        x = &record_;
        defaults();
        lead = 0;
        w_mid = 0;
    }
    void TearDown() override { x = saved_; }

    locodata record_{};

private:
    locodata* saved_ = nullptr;
};
