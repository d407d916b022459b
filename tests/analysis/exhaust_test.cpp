// Release and compression on small tables whose crossings are worked by hand. The piston moves
// linearly, -1 at crank 0 to +1 at 180 and back to -1 at 360 (half stroke os = 1, so a piston
// position x is (1 + x) / 2 of the stroke from the front dead centre). The valve moves as a
// triangle wave: +1 at crank 10, falling 1/90 a degree to -1 at 190, rising again (so +0.8889 at
// 0 and 360). Lap 0.5: the front port closes at crank 55, the back one (peak -1 at 190) at 235.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "analysis/exhaust.h"

namespace {

struct Tables {
    std::array<double, 361> piston{}, valve{};
};

double triangle(int k) { return k <= 190 ? 1 - std::abs(k - 10) / 90.0 : -1 + (k - 190) / 90.0; }

Tables triangle_tables(double offset = 0, double amplitude = 1)
{
    Tables t;
    for (int k = 0; k <= 360; ++k) {
        t.piston[k] = k <= 180 ? -1 + k / 90.0 : 1 - (k - 180) / 90.0;
        t.valve[k] = offset + amplitude * triangle(k);
    }
    return t;
}

constexpr double lap = 0.5;

ExhaustEvents events_of(const Tables& t, CylinderEnd end, double exhaust_lap)
{
    const EndEvents steam = end_events(t.piston.data(), t.valve.data(), 1, lap, end);
    return exhaust_events(t.piston.data(), t.valve.data(), 1, steam, end, exhaust_lap);
}

void expect_near(std::optional<double> value, double expected, const char* what)
{
    ASSERT_TRUE(value.has_value()) << what;
    EXPECT_NEAR(*value, expected, 1e-9) << what;
}

TEST(ExhaustEvents, CrossingsWorkedByHand)
{
    const Tables t = triangle_tables();
    struct Case {
        const char* what;
        CylinderEnd end;
        double exhaust_lap;
        double release, compression;   // per cent
    } cases[] = {
        // Front, E = 0: the valve is at 0 exactly at crank 100 (piston 1/9: 55.556 % of the
        // stroke) and leaves it again after 280, where the piston is at -1/9 on its return stroke
        // (55.556 % of that stroke done).
        {"front, exhaust lap 0", CylinderEnd::front, 0, 500 / 9.0, 500 / 9.0},
        // Front, E = 0.21: -v reaches 0.21 between 118 (0.2) and 119 (0.2111): 0.9 of the step,
        // piston -1 + 118.9/90; it falls below again between 261 (0.2111) and 262 (0.2): 0.1 of the
        // step, piston 1 - 81.1/90 on the way back.
        {"front, positive exhaust lap", CylinderEnd::front, 0.21, (118.9 / 90) / 2 * 100,
         100 - (2 - 81.1 / 90) / 2 * 100},
        // Front, E = -0.11 (exhaust clearance): v falls to 0.11 between 90 (0.1111) and 91 (0.1):
        // 0.1 of the step; it rises through 0.11 again between 289 (0.1) and 290 (0.1111): 0.9.
        {"front, exhaust clearance", CylinderEnd::front, -0.11, (90.1 / 90) / 2 * 100,
         100 - (2 - 109.9 / 90) / 2 * 100},
        // Back (peak -1 at 190, so the exhaust side is +v), E = 0.21: v reaches 0.21 between 298
        // (0.2) and 299 (0.2111), piston 1 - 118.9/90; it falls below 0.21 only in the next
        // revolution, between 81 (0.2111) and 82 (0.2), piston -1 + 81.1/90 on the return stroke.
        {"back, compression past index 360", CylinderEnd::back, 0.21, 100 - (2 - 118.9 / 90) / 2 * 100,
         (81.1 / 90) / 2 * 100},
    };
    for (const Case& c : cases) {
        const ExhaustEvents events = events_of(t, c.end, c.exhaust_lap);
        expect_near(events.release, c.release, c.what);
        expect_near(events.compression, c.compression, c.what);
    }
}

TEST(ExhaustEvents, AValveThatNeverCrossesGivesNoValue)
{
    // Between 0.5 and 1 all the time: the front port closes at the trough, the valve never goes
    // to the exhaust side.
    const Tables t = triangle_tables(0.75, 0.25);
    const ExhaustEvents front = events_of(t, CylinderEnd::front, 0);
    EXPECT_FALSE(front.release.has_value());
    EXPECT_FALSE(front.compression.has_value());

    // No cut-off found (with a lap of 0 the port would close only at a sample of exactly 0, and
    // this valve passes 0 between samples): nothing to step on from.
    const Tables open = triangle_tables(0.001);
    const EndEvents steam = end_events(open.piston.data(), open.valve.data(), 1, 0, CylinderEnd::front);
    ASSERT_FALSE(steam.cut_found);
    const ExhaustEvents none = exhaust_events(open.piston.data(), open.valve.data(), 1, steam, CylinderEnd::front, 0);
    EXPECT_FALSE(none.release.has_value());
    EXPECT_FALSE(none.compression.has_value());
}

}  // namespace
