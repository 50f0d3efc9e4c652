/*
 * Plays an entity's music from its Audio slots, either as an endless run of random slots or as two
 * tracks with a cross-fade between them. Init starts the sound and stores the base volume that a
 * later fade rises to, so it has to run first. RequestCrossFade only records the target and the
 * end time; Update then moves the volumes and finally swaps the two slot numbers, so that
 * mCurrentlyPlaying names the audible track again.
 */
#include "game/scripts/BGMScript.h"

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Audio.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"

#include <algorithm>
#include <utility>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

constexpr int64_t kCrossFadeNs = 2'000'000'000;
constexpr int64_t kSecondNs = 1'000'000'000;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < Audio::kSounds;
}

} // namespace

void BGMScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<Audio>(mOwner))
        return;
    // The number comes from a scene or prefab file and indexes mPersonalVol below, so it is
    // checked before use.
    if (!ValidSlot(mCurrentlyPlaying))
    {
        WarnSlot(mCurrentlyPlaying);
        return;
    }
    AudioSystem& audio = AudioSystem::GetInstance();
    Audio& sounds = registry->GetComponent<Audio>(mOwner);
    audio.PlaySlot(sounds, mCurrentlyPlaying);
    mBaseVolume = sounds.mPersonalVol[static_cast<size_t>(mCurrentlyPlaying)];
    if (mPlayRandom)
        return;
    if (!ValidSlot(mCurrentlyPlaying2))
    {
        WarnSlot(mCurrentlyPlaying2);
        return;
    }
    audio.SetSlotVolume(sounds, mCurrentlyPlaying2, 0.0f);
    audio.PlaySlot(sounds, mCurrentlyPlaying2);
}

void BGMScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<Audio>(mOwner))
        return;
    AudioSystem& audio = AudioSystem::GetInstance();
    Audio& sounds = registry->GetComponent<Audio>(mOwner);
    if (mPlayRandom)
    {
        if (ValidSlot(mCurrentlyPlaying) && audio.IsSlotPlaying(sounds, mCurrentlyPlaying))
            return;
        // Also keeps the modulo below from dividing by zero.
        if (sounds.mAudioUsed <= 0)
        {
            if (!mWarned)
                TV_CLIENT_LOG()->warn("BGMScript of entity {}: no sound slot to play", mOwner);
            mWarned = true;
            return;
        }
        // The smaller of the two counts keeps the result a valid slot: with 4 slots used it is 0
        // to 3. The same slot may come up twice running.
        mCurrentlyPlaying = TolvekEngine::Rand() % std::min(sounds.mAudioUsed, Audio::kSounds);
        audio.PlaySlot(sounds, mCurrentlyPlaying);
        return;
    }
    if (!mFading || !ValidSlot(mCurrentlyPlaying) || !ValidSlot(mCurrentlyPlaying2))
        return;
    const int64_t now = TolvekEngine::TimeSystem::Now();
    if (now < mFadeEnd)
    {
        // Whole seconds left: the fade moves in one-second steps.
        const float w = static_cast<float>((mFadeEnd - now) / kSecondNs) / mFadeTime;
        // With 1.5 s left of a 2 s fade the whole seconds are 1, so w is 0.5; under 1 s left it is
        // 0.
        audio.SetSlotVolume(sounds, mCurrentlyPlaying, w);
        audio.SetSlotVolume(sounds, mCurrentlyPlaying2, mBaseVolume - w);
        return;
    }
    audio.SetSlotVolume(sounds, mCurrentlyPlaying, 0.0f);
    audio.SetSlotVolume(sounds, mCurrentlyPlaying2, mBaseVolume);
    std::swap(mCurrentlyPlaying, mCurrentlyPlaying2);
    mFading = false;
    mFadeTime = 0.0f;
}

void BGMScript::Exit(EntityRegistry*)
{
    AudioSystem& audio = AudioSystem::GetInstance();
    // Stops the whole group, not just the slots of this entity.
    audio.mSystem.StopGroup(audio.mChannelGroups[AudioSystem::kMusic]);
}

void BGMScript::RequestCrossFade(int track)
{
    if (!ValidSlot(track))
    {
        WarnSlot(track);
        return;
    }
    mCurrentlyPlaying2 = track;
    mFadeEnd = TolvekEngine::TimeSystem::Now() + kCrossFadeNs;
    mFading = true;
    mFadeTime = 2.0f;
    // Random mode returns from Update before the fade code, so the fade would not run with it on.
    mPlayRandom = false;
}

void BGMScript::WarnSlot(int slot)
{
    // The flag is shared with the empty slot list warning: whichever comes first silences the
    // other.
    if (!mWarned)
        TV_CLIENT_LOG()->warn("BGMScript of entity {}: track {} is no sound slot (0 to 9)", mOwner,
                              slot);
    mWarned = true;
}

BGMScript* BGMScript::Find(EntityRegistry& registry, int entity)
{
    if (!registry.HasScript<BGMScript>(entity))
    {
        TV_CLIENT_LOG()->warn("Entity {} has no BGMScript: the music request is dropped", entity);
        return nullptr;
    }
    return &registry.GetScript<BGMScript>(entity);
}
