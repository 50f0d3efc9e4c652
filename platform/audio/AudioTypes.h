#pragma once

// The plain values that cross the audio layer's boundary: vectors, handles and the reverb
// description. Nothing here knows the sound library behind the layer.

#include <cstdint>

namespace TolvekEngine::Platform::Audio
{

// A position, velocity or direction in the engine's right-handed coordinates, which are also
// the sound library's: nothing is converted.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Handles are small values. Each carries the generation of what it names: once that is gone
// (a sound system shut down, a voice that ended, was stopped or was taken by a newer sound),
// the handle is stale, every call with it answers false and changes nothing, and no later
// object ever answers to it again. Generation 0 is the null handle.

// A decoded sound, kept until the system shuts down.
struct Sound
{
    std::uint32_t mIndex = 0;
    std::uint32_t mGeneration = 0;

    bool IsNull() const { return mGeneration == 0; }
    friend bool operator==(const Sound&, const Sound&) = default;
};

// One playing instance of a sound on one of the system's voices.
struct Channel
{
    std::uint32_t mVoice = 0;
    std::uint32_t mGeneration = 0;

    bool IsNull() const { return mGeneration == 0; }
    friend bool operator==(const Channel&, const Channel&) = default;
};

// A node of the group tree below the master group; its volume multiplies into, and its pause
// holds, every channel in it or in a group below it.
struct ChannelGroup
{
    std::uint32_t mIndex = 0;
    std::uint32_t mGeneration = 0;

    bool IsNull() const { return mGeneration == 0; }
    friend bool operator==(const ChannelGroup&, const ChannelGroup&) = default;
};

// The one reverb, in the terms of a classic environmental reverb preset. The defaults are the
// generic room. Times in milliseconds, ratios and diffusion, density and mix in percent, levels
// in decibels, frequencies in hertz. The wet level sets the reverb's output gain; decay,
// delays, diffusion, density, the high-frequency decay ratio and the two reference frequencies
// are passed on; the other fields keep the generic room's values.
struct ReverbProperties
{
    float mDecayTime = 1500.0f;
    float mEarlyDelay = 7.0f;
    float mLateDelay = 11.0f;
    float mHFReference = 5000.0f;
    float mHFDecayRatio = 83.0f;
    float mDiffusion = 100.0f;
    float mDensity = 100.0f;
    float mLowShelfFrequency = 250.0f;
    float mLowShelfGain = 0.0f;
    float mHighCut = 14500.0f;
    float mEarlyLateMix = 96.0f;
    float mWetLevel = -8.0f;
};

} // namespace TolvekEngine::Platform::Audio
