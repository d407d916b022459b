// Valve events read from small hand-made tables: a linear stroke (crosshead at -9 + i / 10 up to
// index 180, the same back down after it) and a valve travel that is zero except where a case sets
// it, so each search walks a few known samples.
#include "diagrams/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double os = 9;

struct Tables {
    // Exactly 361 entries on the heap, so AddressSanitizer sees any read beyond index 360.
    std::vector<double> pistrav = std::vector<double>(361);
    std::vector<double> valtrav = std::vector<double>(361);

    Tables()
    {
        for (int i = 0; i <= 360; ++i)
            pistrav[i] = i <= 180 ? -os + i / 10.0 : os - (i - 180) / 10.0;
    }

    // Sets valtrav from index `from` on.
    Tables& valve(int from, std::initializer_list<double> samples)
    {
        for (double sample : samples)
            valtrav[from++] = sample;
        return *this;
    }

    EndEvents front(double lap) const
    {
        return end_events(pistrav.data(), valtrav.data(), os, lap, CylinderEnd::front);
    }
    EndEvents back(double lap) const
    {
        return end_events(pistrav.data(), valtrav.data(), os, lap, CylinderEnd::back);
    }
};

// Cut-off in percent for a closing point between samples i - 1 and i of the front stroke.
double front_percent(int i, double fraction)
{
    const double xcut = (-os + (i - 1) / 10.0) + 0.1 * fraction;
    return (os + xcut) / os / 2 * 100;
}

TEST(ValveEvents, OpensPeaksAndClosesOnTheFrontStroke)
{
    Tables t;
    t.valve(0, {0.6, 0.8, 1.0, 0.9, 0.7, 0.4});
    const EndEvents e = t.front(0.5);
    EXPECT_NEAR(e.lead, 0.1, 1e-12);
    ASSERT_TRUE(e.port_found);
    EXPECT_NEAR(e.port, 0.5, 1e-12);   // the peak is sample 2
    ASSERT_TRUE(e.cut_found);
    // Closes between samples 4 (0.7) and 5 (0.4): 0.2 of the 0.3 drop past the lap.
    EXPECT_NEAR(e.cut, front_percent(5, 0.2 / 0.3), 1e-9);
}

TEST(ValveEvents, BackStrokeCountsFromTheOtherDeadCentre)
{
    Tables t;
    t.valve(180, {0.6, 0.8, 1.0, 0.9, 0.7, 0.4});
    const EndEvents e = t.back(0.5);
    EXPECT_NEAR(e.lead, 0.1, 1e-12);
    ASSERT_TRUE(e.port_found);
    EXPECT_NEAR(e.port, 0.5, 1e-12);
    ASSERT_TRUE(e.cut_found);
    // Crosshead from +9 back: closes at 9 - 0.4 - 0.1 * 2/3, the same share of the return stroke.
    const double xcut = os - 0.4 - 0.1 * (0.2 / 0.3);
    EXPECT_NEAR(e.cut, 100 - (os + xcut) / os / 2 * 100, 1e-9);
    EXPECT_NEAR(e.cut, front_percent(5, 0.2 / 0.3), 1e-9);
}

TEST(ValveEvents, ValveInsideTheLapAtDeadCentreGivesANegativeLead)
{
    Tables t;
    t.valve(0, {0.3, 0.6, 0.9, 0.4});
    const EndEvents e = t.front(0.5);
    EXPECT_NEAR(e.lead, -0.2, 1e-12);
    EXPECT_NEAR(e.port, 0.4, 1e-12);
    ASSERT_TRUE(e.cut_found);
    EXPECT_NEAR(e.cut, front_percent(3, 0.4 / 0.5), 1e-9);
}

TEST(ValveEvents, ValveTurningBackAtDeadCentreStopsTheRiseAtOnce)
{
    Tables t;
    t.valve(0, {0.9, 0.9, 0.7, 0.6, 0.2});
    const EndEvents e = t.front(0.5);
    ASSERT_TRUE(e.port_found);
    EXPECT_DOUBLE_EQ(e.port, e.lead);   // the peak is the dead-centre sample itself
    ASSERT_TRUE(e.cut_found);
    EXPECT_NEAR(e.cut, front_percent(4, 0.1 / 0.4), 1e-9);
}

TEST(ValveEvents, FlatTopStopsTheRiseAtItsFirstSample)
{
    // Were equal samples to continue the rise, the 1.4 behind the flat top would be the peak.
    // The fall starts at the second 1.2.
    Tables t;
    t.valve(0, {0.6, 1.0, 1.2, 1.2, 1.4, 0.3});
    const EndEvents e = t.front(0.5);
    EXPECT_NEAR(e.port, 0.7, 1e-12);
    ASSERT_TRUE(e.cut_found);
    EXPECT_NEAR(e.cut, front_percent(5, 0.9 / 1.1), 1e-9);
}

TEST(ValveEvents, PortThatNeverOpensIsExtrapolatedBeforeThePeak)
{
    Tables t;
    t.valve(0, {0.1, 0.3, 0.4, 0.2});
    const EndEvents e = t.front(0.5);
    EXPECT_NEAR(e.lead, -0.4, 1e-12);
    EXPECT_NEAR(e.port, -0.1, 1e-12);   // short of opening by 0.1
    ASSERT_TRUE(e.cut_found);
    // The fall stops at once on sample 3; the fraction -0.1 / 0.2 lies before sample 2.
    EXPECT_NEAR(e.cut, front_percent(3, -0.5), 1e-9);
    EXPECT_LT(e.cut, front_percent(3, 0));
}

TEST(ValveEvents, DivisorIsTheDifferenceOfTheSignedSamples)
{
    // Both sides of the valve's travel count alike, and a sample that swings past the centre
    // closes the port with the whole swing as divisor (0.9, not 0.6 - 0.3).
    Tables t;
    t.valve(0, {-0.6, -0.8, 0.6, -0.3});
    const EndEvents e = t.front(0.5);
    EXPECT_NEAR(e.lead, 0.1, 1e-12);
    EXPECT_NEAR(e.port, 0.3, 1e-12);
    ASSERT_TRUE(e.cut_found);
    EXPECT_NEAR(e.cut, front_percent(3, 0.1 / 0.9), 1e-9);
}

TEST(ValveEvents, EqualSamplesAtTheLapLeaveTheCutOffUnknown)
{
    // A flat top below the lap: the fall stops at once on two equal samples, nothing to divide by.
    Tables t;
    t.valve(0, {0.2, 0.4, 0.4, 0.1});
    const EndEvents e = t.front(0.5);
    EXPECT_TRUE(e.port_found);
    EXPECT_NEAR(e.port, -0.1, 1e-12);
    EXPECT_FALSE(e.cut_found);
}

TEST(ValveEvents, LapOfZeroRunsTheFallToTheEndOfTheTable)
{
    Tables t;
    for (int i = 0; i <= 360; ++i)
        t.valtrav[i] = 1.5 + std::sin(i * 3.141592653589793 / 180);   // never reaches zero
    const EndEvents front = t.front(0);
    EXPECT_TRUE(front.port_found);
    EXPECT_FALSE(front.cut_found);
    const EndEvents back = t.back(0);
    EXPECT_FALSE(back.cut_found);
}

TEST(ValveEvents, RiseThatNeverTurnsHasNoPeakInTheTable)
{
    Tables t;
    for (int i = 0; i <= 360; ++i)
        t.valtrav[i] = 0.01 * i;
    for (const EndEvents& e : {t.front(0.5), t.back(0.5)}) {
        EXPECT_FALSE(e.port_found);
        EXPECT_FALSE(e.cut_found);
    }
}

TEST(ValveEvents, StrokeOfZeroLengthGivesNoCutOff)
{
    Tables t;
    t.valve(0, {0.6, 1.0, 0.4});
    std::fill(t.pistrav.begin(), t.pistrav.end(), 0.0);
    const EndEvents e = end_events(t.pistrav.data(), t.valtrav.data(), 0, 0.5, CylinderEnd::front);
    EXPECT_TRUE(e.port_found);
    EXPECT_FALSE(e.cut_found);
}

TEST(EventColumns, SevenColumnsOfNineWithTheMarkForMissingEvents)
{
    ValveEvents events;
    events.front = {0.125, 0.5, 72.34, true, true};
    events.back = {-0.25, 1.0, 0, true, false};
    const std::string row = event_columns(events, 3.955);
    EXPECT_EQ(row, "    0.125    0.500     72.3   -0.250    1.000      ---    3.955");
    EXPECT_EQ(row.size(), 63u);

    events.back.port_found = false;
    EXPECT_EQ(event_columns(events, 3.955).substr(36, 9), "      ---");
}

TEST(EventColumns, NeverShowsInfinityOrNotANumber)
{
    ValveEvents events;
    events.front = {NAN, INFINITY, -INFINITY, true, true};
    events.back = {0, 0, 0, true, true};
    const std::string row = event_columns(events, NAN);
    EXPECT_EQ(row.substr(0, 27), "      ---      ---      ---");
    EXPECT_EQ(row.substr(54), "      ---");
    EXPECT_EQ(row.find("nan"), std::string::npos);
    EXPECT_EQ(row.find("inf"), std::string::npos);
}

TEST(EventColumns, ValueTooWideForItsColumnWidensIt)
{
    ValveEvents events;
    events.front = {123456789.0, 0, 0, true, true};
    const std::string row = event_columns(events, 0);
    EXPECT_EQ(row.substr(0, 13), "123456789.000");
    EXPECT_EQ(row.size(), 63u + 4u);
}

}  // namespace
