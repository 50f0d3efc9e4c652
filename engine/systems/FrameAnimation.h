#pragma once

// Frame animations: whole models shown one after the other, each for its own time.

#include "engine/graphics/Model.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine
{

// The models a frame animation shows, by index.
struct FrameModelSet
{
    static constexpr int kCapacity = 50;

    std::array<Model, kCapacity> mModels;
    int32_t mCount = 0;
    std::string mName;
};

// A frame animation: a template while filed under its name, an instance once bound. Frame i
// shows model mModelIndices[i] of its model set for mDurations[i] seconds.
struct FrameAnimation
{
    uint32_t mCurrentFrame = 0;
    bool mIsPlaying = true;
    float mTimeLeft = 0.0f;
    std::vector<float> mDurations;
    std::vector<int32_t> mModelIndices;
    bool mLoop = false;
    std::string mName;
    int32_t mModelSetIndex = -1;
};

} // namespace TolvekEngine
