/*
 * Measures each frame on a replaceable nanosecond clock and holds short frames back to the frame
 * period, each Update working on from the mLast that the call before it left.
 */
#include "engine/core/TimeSystem.h"

#include <chrono>

namespace TolvekEngine
{

int64_t TimeSystem::SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t TimeSystem::Now()
{
    return GetInstance().mClock();
}

void TimeSystem::Init()
{
    mCurrent = mLast = mClock();
}

void TimeSystem::Update()
{
    if (mFirstFrame)
    {
        // Publishes no timing: this call only moves the base, so start-up work done after Init
        // does not count as a frame.
        mFirstFrame = false;
        mLast = mFixedStep ? mLast : mClock();
        return;
    }
    if (mFixedStep)
    {
        mTimings[0] = kFramePeriod;
        mTimings[1] = kFramePeriod;
        mCurrent = mLast += kFramePeriod;
        return;
    }

    mCurrent = mClock();
    mTimings[0] = mCurrent - mLast;
    mTimings[1] = mTimings[0];
    // The threshold is compared as a float, as the frame period always has been.
    do
    {
        mCurrent = mClock();
        mTimings[0] = mCurrent - mLast;
    } while (static_cast<float>(mTimings[0]) < static_cast<float>(kFramePeriod));
    // Read afresh after the wait, so the next measurement starts where this call ends.
    mLast = mClock();
}

} // namespace TolvekEngine
