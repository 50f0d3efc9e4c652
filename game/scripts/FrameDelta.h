#pragma once

#include "engine/core/TimeSystem.h"

// The previous frame's duration in seconds, as the game scripts count their timers.
inline float FrameDeltaSeconds()
{
    const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
    const auto frame = timings.find(0);
    return frame == timings.end() ? 0.0f : static_cast<float>(frame->second * 1e-9);
}
