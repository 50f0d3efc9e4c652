#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>
#include <unordered_map>

namespace TolvekEngine
{

// The frame clock. Each update measures the previous frame and then holds the frame back,
// spinning on the clock, until 1/60 s has passed since the previous update ended; this wait
// is the program's only frame-rate limit. Key 0 of mTimings is the whole frame period in
// nanoseconds, key 1 the frame's working time before the wait.
class TimeSystem : public Singleton<TimeSystem>
{
public:
    using Clock = int64_t (*)();

    static constexpr int64_t kFramePeriod = 16666667;

    // Start-up: both readings set to the present clock reading.
    void Init();

    // The frame's FrameStep::Time.
    void Update();

    // The steady clock in nanoseconds.
    static int64_t SteadyNow();
    // The installed clock source's reading in nanoseconds: the steady clock in the program, the
    // test's clock where one replaced it. Game timers that must run on through a pause read it.
    static int64_t Now();

    // Replaces the clock source (null restores the steady clock). Tests use a clock that
    // advances as they say.
    void SetClock(Clock clock) { mClock = clock ? clock : &SteadyNow; }
    // Fixed steps for tests: every update after the first publishes one frame period for
    // both keys and neither reads the clock nor waits.
    void SetFixedStep(bool fixed) { mFixedStep = fixed; }

    bool mFirstFrame = true;
    int64_t mCurrent = 0;
    int64_t mLast = 0;
    std::unordered_map<int, int64_t> mTimings;

private:
    friend class Singleton<TimeSystem>;
    TimeSystem() = default;
    ~TimeSystem() override = default;

    Clock mClock = &SteadyNow;
    bool mFixedStep = false;
};

} // namespace TolvekEngine
