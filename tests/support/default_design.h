// The default design in the current record, with the shared values as they are at start-up; the
// previous record pointer comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "flow/shared_values.h"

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
