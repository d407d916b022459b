// Valve events read from small hand-made tables: a linear stroke (crosshead at -9 + i / 10 up to
// index 180, the same back down after it) and a valve travel that is zero except where a case sets
// it, so each search walks a few known samples.
#include "diagrams/event_columns.h"
#include "kinematics/angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    Tables& valve(int from, const std::vector<double>& samples)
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

struct EventCase {
    const char* what;
    CylinderEnd end;
    std::vector<double> samples;   // valve travel from the dead-centre index on; zero elsewhere
    double lead, port;             // with the lap of 0.5
    bool cut_found;
    double cut = 0;                // percent of the stroke, worked out from the crosshead position
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) { return out << c.what; }

const EventCase event_cases[] = {
    // Closes between samples 4 (0.7) and 5 (0.4), 0.2 of the 0.3 drop past the lap: crosshead at
    // -8.6 + 0.1 x 2/3 = -8.5333, 0.4667 of the stroke of 18 from -9.
    {"opens, peaks at sample 2 and closes on the front stroke", CylinderEnd::front,
     {0.6, 0.8, 1.0, 0.9, 0.7, 0.4}, 0.1, 0.5, true, 2.5925926},
    // The same samples from the other dead centre give the same share of the return stroke:
    // crosshead at +8.5333, 0.4667 back from +9.
    {"the back stroke counts from the other dead centre", CylinderEnd::back,
     {0.6, 0.8, 1.0, 0.9, 0.7, 0.4}, 0.1, 0.5, true, 2.5925926},
    // Closes 0.4 / 0.5 of the way from sample 2 to 3: crosshead at -8.72, 0.28 into the stroke.
    {"a valve inside the lap at dead centre gives a negative lead", CylinderEnd::front,
     {0.3, 0.6, 0.9, 0.4}, -0.2, 0.4, true, 1.5555556},
    // The peak is the dead-centre sample itself; the fall starts at sample 1 and closes a quarter
    // of the way from sample 3 to 4: crosshead at -8.675.
    {"a valve turning back at dead centre stops the rise at once", CylinderEnd::front,
     {0.9, 0.9, 0.7, 0.6, 0.2}, 0.4, 0.4, true, 1.8055556},
    // Were equal samples to continue the rise, the 1.4 behind the flat top would be the peak.
    // The fall starts at the second 1.2 and closes 0.9 / 1.1 of the way from sample 4 to 5:
    // crosshead at -8.5182.
    {"a flat top stops the rise at its first sample", CylinderEnd::front,
     {0.6, 1.0, 1.2, 1.2, 1.4, 0.3}, 0.1, 0.7, true, 2.6767677},
    // Short of opening by 0.1: no closing point (the fall would stop at once on sample 3 and put
    // one before the peak, at -8.85, by extrapolation).
    {"a port that never opens has no cut-off", CylinderEnd::front, {0.1, 0.3, 0.4, 0.2}, -0.4, -0.1, false},
    // A peak exactly at the lap: the port touches it and stays shut.
    {"a peak at the lap is a port that never opens", CylinderEnd::back, {0.1, 0.5, 0.2}, -0.4, 0, false},
    // Both sides of the valve's travel count alike, and a sample that swings past the centre
    // closes the port with the whole swing as divisor (0.9, not 0.6 - 0.3): crosshead at -8.7889
    // (with 0.3 as divisor it would be -8.7667, 1.30 %).
    {"the divisor is the difference of the signed samples", CylinderEnd::front,
     {-0.6, -0.8, 0.6, -0.3}, 0.1, 0.3, true, 1.1728395},
    // A flat top inside the lap.
    {"a flat top inside the lap never opens", CylinderEnd::front, {0.2, 0.4, 0.4, 0.1}, -0.3, -0.1, false},
};

class HandTables : public ::testing::TestWithParam<EventCase> {};

TEST_P(HandTables, LeadPortAndCutOff)
{
    const EventCase& c = GetParam();
    Tables t;
    t.valve(static_cast<int>(c.end), c.samples);
    const EndEvents e = c.end == CylinderEnd::front ? t.front(0.5) : t.back(0.5);
    EXPECT_NEAR(e.lead, c.lead, 1e-12);
    ASSERT_TRUE(e.port_found);
    EXPECT_NEAR(e.port, c.port, 1e-12);
    EXPECT_EQ(e.never_opens, c.port <= 0);
    ASSERT_EQ(e.cut_found, c.cut_found);
    if (c.cut_found) {
        EXPECT_NEAR(e.cut, c.cut, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(ValveEvents, HandTables, ::testing::ValuesIn(event_cases));

TEST(ValveEvents, LapOfZeroRunsTheFallToTheEndOfTheTable)
{
    Tables t;
    for (int i = 0; i <= 360; ++i)
        t.valtrav[i] = 1.5 + std::sin(i * pi / 180);   // never reaches zero
    // The front peaks at crank 90, the back falls from its dead centre at once.
    const EndEvents front = t.front(0);
    EXPECT_TRUE(front.port_found);
    EXPECT_NEAR(front.port, 2.5, 1e-12);
    EXPECT_FALSE(front.cut_found);
    const EndEvents back = t.back(0);
    EXPECT_TRUE(back.port_found);
    EXPECT_NEAR(back.port, 1.5, 1e-12);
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
