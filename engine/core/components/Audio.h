#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

#include <algorithm>
#include <array>

namespace TolvekEngine
{
// The rows of the audio system's channel table, as the Audio list hands them out (defined
// beside the audio system, engine/systems/AudioChannelSlots.cpp): a free row, a row given
// back, and every row free again.
int AllocateAudioChannelSlot();
void ReleaseAudioChannelSlot(int slot);
void ResetAudioChannelSlots();
} // namespace TolvekEngine

// Up to ten sounds of an entity. mChannelSlotID is the entity's row of the audio system's
// channel table; a value gets its own row when it enters its list, so copies never share one.
struct Audio
{
    static constexpr int kSounds = 10;

    Audio()
    {
        mSoundType.fill(EnumString::Shared(
            [] {
                return EnumString{"Music", "SFX", "AMBIENCE", "2DSFX"};
            }));
        mPersonalVol.fill(1.0f);
        mLoop.fill(false);
        mPitch.fill(1.0f);
        mMin.fill(0.0f);
        mMax.fill(50.0f);
        mFrequency.fill(0.0f);
        mReverb.fill(0.0f);
    }

    // A copy has no row and shows sound 0; the other members are copied.
    Audio(const Audio& other) { CopySounds(other); }
    // Keeps this value's row and shown sound.
    Audio& operator=(const Audio& other)
    {
        if (this != &other)
        {
            CopySounds(other);
        }
        return *this;
    }
    // Moving a value to another slot of its list carries it whole, its row included.
    Audio(Audio&& other) noexcept { *this = std::move(other); }
    Audio& operator=(Audio&& other) noexcept
    {
        if (this != &other)
        {
            CopySounds(other);
            mChannelSlotID = other.mChannelSlotID;
            mSelectedSound = other.mSelectedSound;
        }
        return *this;
    }

    int mChannelSlotID = -1;
    int mSelectedSound = 0;
    int mAudioUsed = 0;
    std::array<EnumString, kSounds> mSoundType;
    std::array<float, kSounds> mPersonalVol;
    std::array<bool, kSounds> mLoop;
    std::array<FixedString128, kSounds> mSounds;
    std::array<float, kSounds> mPitch;
    std::array<float, kSounds> mMin;
    std::array<float, kSounds> mMax;
    std::array<float, kSounds> mFrequency;
    std::array<float, kSounds> mReverb;

private:
    void CopySounds(const Audio& other)
    {
        mAudioUsed = std::min(other.mAudioUsed, kSounds);
        mSoundType = other.mSoundType;
        mPersonalVol = other.mPersonalVol;
        mLoop = other.mLoop;
        mSounds = other.mSounds;
        mPitch = other.mPitch;
        mMin = other.mMin;
        mMax = other.mMax;
        mFrequency = other.mFrequency;
        mReverb = other.mReverb;
    }
};

template <> struct TolvekEngine::ComponentTraits<Audio> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Audio";
    static constexpr bool kHasAudioSlot = true;
    static int& Slot(Audio& value) { return value.mChannelSlotID; }
    // A left-over slot's value is about to belong to a new entity.
    static void OnSlotReuse(Audio& value) { value.mAudioUsed = 0; }
    static void AcquireSlot(Audio& value)
    {
        value.mChannelSlotID = TolvekEngine::AllocateAudioChannelSlot();
    }
    static void ReleaseSlot(Audio& value)
    {
        TolvekEngine::ReleaseAudioChannelSlot(value.mChannelSlotID);
    }
    static void ResetSlots() { TolvekEngine::ResetAudioChannelSlots(); }
    // mAudioUsed indexes ten-element arrays; a value from a file is kept within 0 to 10
    // (Audio.cpp).
    static void AfterRead(Audio& value);
};
