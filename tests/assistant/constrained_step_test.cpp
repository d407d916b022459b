// The tuner's step on hand-worked problems: a nearest point with no constraint, with one that holds
// it and one that does not, with residuals that feel only the sum of two variables (the damping
// picks the shortest step), and constraints no step can meet. Bounds the tuner cannot step in are a
// TuneError, never a run of the optimiser; the time limit ends a run with what it found.
#include <gtest/gtest.h>

#include <cmath>

#include "assistant/constrained_step.h"
#include "assistant/tune.h"

namespace {

struct StepCase {
    const char* what;
    std::vector<double> r;
    Columns j;  // residual columns, one per variable
    std::vector<double> c;
    Columns cc;  // constraint columns, one per variable
    std::optional<std::vector<double>> x;
    std::vector<bool> active;
};

TEST(ConstrainedStep, HandWorkedProblems)
{
    // |x - (1, 2)|^2 is r = (-1, -2) with J = I.
    const std::vector<double> to_1_2 = {-1, -2};
    const Columns identity = {{1, 0}, {0, 1}};
    const StepCase cases[] = {
        {"no constraint", to_1_2, identity, {}, {{}, {}}, std::vector<double>{1, 2}, {}},
        {"x1 + x2 <= 1 holds it: the projection onto the line",
         to_1_2,
         identity,
         {-1},
         {{1}, {1}},
         std::vector<double>{0, 1},
         {true}},
        {"x1 <= 5 does not", to_1_2, identity, {-5}, {{1}, {0}}, std::vector<double>{1, 2}, {false}},
        {"two constraints, one holding",
         to_1_2,
         identity,
         {-5, 0},
         {{1, 0}, {0, 1}},
         std::vector<double>{1, 0},
         {false, true}},
        {"only x1 + x2 matters: the shortest step", {-2}, {{1}, {1}}, {}, {{}, {}}, std::vector<double>{1, 1}, {}},
        {"only x1 + x2 matters, x2 <= 0", {-2}, {{1}, {1}}, {0}, {{0}, {1}}, std::vector<double>{2, 0}, {true}},
        {"x1 <= -1 and x1 >= 1", to_1_2, identity, {1, 1}, {{1, -1}, {0, 0}}, std::nullopt, {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ConstrainedStep> step = constrained_step(c.r, c.j, c.c, c.cc, 1e-12);
        ASSERT_EQ(step.has_value(), c.x.has_value());
        if (!step) continue;
        ASSERT_EQ(step->x.size(), c.x->size());
        for (std::size_t i = 0; i < c.x->size(); ++i)
            EXPECT_NEAR(step->x[i], (*c.x)[i], 1e-6) << i;
        EXPECT_EQ(step->active, c.active);
    }
}

TEST(Tune, BoundsThatAreNoFiniteRangeAreATuneError)
{
    ASSERT_STREQ(dimension_fields[3].name, "af");
    const locodata design = default_design();
    const DimensionField af = dimension_fields[3];
    const std::pair<double, double> bounds[] = {{-1e308, 1e308}, {6.0, 7.0}, {5.5, 5.5}, {-INFINITY, 6.0}};
    for (const auto& [low, high] : bounds) {
        TuneSettings settings;
        settings.vary.push_back({af, low, high});
        EXPECT_THROW(tune(Design(design), settings), TuneError) << low << " " << high;
    }
}

// The time limit is a backstop that still ends with the best design found and says so.
TEST(Tune, TheTimeAllowedEndsTheRunAndTheNoteSaysSo)
{
    const locodata design = default_design();
    TuneSettings settings;
    settings.vary.push_back({dimension_fields[3], 4.4, 6.6});
    settings.time_limit = 0;
    const TuneResult result = tune(Design(design), settings);
    EXPECT_EQ(result.stop, TuneStop::time_ran_out);
    EXPECT_EQ(result.stopped, "the time allowed ran out");
    EXPECT_TRUE(result.found) << "the starting design, as stored, passes";
    EXPECT_NE(result.note.find("the 0 s allowed ran out"), std::string::npos) << result.note;
}

}  // namespace
