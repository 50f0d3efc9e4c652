/*
 * Drives TimeSystem with a fake clock that advances only when read, so frame times follow exactly
 * from the number of readings. In the results mTimings[1] is the work time and mTimings[0] the
 * whole frame including the wait, both in nanoseconds. The first Update after a reset only sets
 * the starting point, so the tests run it before they measure.
 */
#include "engine/core/TimeSystem.h"

#include <gtest/gtest.h>

using TolvekEngine::TimeSystem;

namespace
{
// A clock that moves on by a fixed step at every reading.
int64_t gNow = 0;
int64_t gStep = 0;
int gReadings = 0;
int64_t SteppingClock()
{
    ++gReadings;
    gNow += gStep;
    return gNow;
}

class TimeSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TimeSystem is a singleton, so what an earlier test left is reset here. A step of 0 keeps
        // the clock still until a test sets its own.
        auto& time = TimeSystem::GetInstance();
        gNow = 1'000'000'000;
        gStep = 0;
        time.SetClock(&SteppingClock);
        time.SetFixedStep(false);
        time.mFirstFrame = true;
        time.mTimings.clear();
        time.Init();
    }
    void TearDown() override
    {
        // Null goes back to the steady clock.
        TimeSystem::GetInstance().SetClock(nullptr);
        TimeSystem::GetInstance().SetFixedStep(false);
    }
};
} // namespace

TEST_F(TimeSystemTest, TheFirstFrameNeitherMeasuresNorWaits)
{
    auto& time = TimeSystem::GetInstance();
    gStep = 1000;
    gReadings = 0;
    time.Update();
    EXPECT_EQ(time.mTimings[0], 0);
    EXPECT_EQ(time.mTimings[1], 0);
    EXPECT_EQ(time.mTimings[7], 0) << "a key never written reads 0";
    EXPECT_EQ(gReadings, 1) << "only the closing reading";
    EXPECT_FALSE(time.mFirstFrame);
}

TEST_F(TimeSystemTest, AShortFrameIsHeldToTheFramePeriod)
{
    auto& time = TimeSystem::GetInstance();
    time.Update(); // first frame
    // Each reading moves the clock 1 ms: the work took 1 ms, the rest is waited for.
    gStep = 1'000'000;
    // Sixteen readings reach 16'000'000, still short of the period; the seventeenth ends the wait,
    // so the frame is 17'000'000.
    time.Update();
    EXPECT_EQ(time.mTimings[1], 1'000'000);
    EXPECT_GE(time.mTimings[0], 16'666'667);
    EXPECT_LT(time.mTimings[0], 16'666'667 + 1'000'000);
    EXPECT_LT(time.mTimings[1], time.mTimings[0]);
}

TEST_F(TimeSystemTest, ALongFrameDoesNotWait)
{
    auto& time = TimeSystem::GetInstance();
    time.Update();
    gStep = 20'000'000; // every reading is past the period
    time.Update();
    EXPECT_EQ(time.mTimings[1], 20'000'000);
    EXPECT_EQ(time.mTimings[0], 40'000'000) << "the work time plus one clock reading";
}

TEST_F(TimeSystemTest, TheSteadyClockWaitsForReal)
{
    auto& time = TimeSystem::GetInstance();
    time.SetClock(nullptr);
    time.Init();
    time.Update();
    // This reading comes after the frame has already started, so the span may fall slightly short
    // of a full period; hence the lower bound.
    const int64_t before = TimeSystem::SteadyNow();
    time.Update();
    const int64_t after = TimeSystem::SteadyNow();
    EXPECT_GE(time.mTimings[0], 16'666'667);
    EXPECT_GE(after - before, 16'000'000);
}

TEST_F(TimeSystemTest, FixedStepsPublishOnePeriodWithoutReadingTheClock)
{
    auto& time = TimeSystem::GetInstance();
    time.SetFixedStep(true);
    // Even with fixed steps the first frame publishes 0.
    time.Update();
    EXPECT_EQ(time.mTimings[0], 0);
    gReadings = 0;
    for (int i = 0; i < 3; ++i)
    {
        time.Update();
        EXPECT_EQ(time.mTimings[0], TimeSystem::kFramePeriod);
        EXPECT_EQ(time.mTimings[1], TimeSystem::kFramePeriod);
    }
    EXPECT_EQ(gReadings, 0);
}
