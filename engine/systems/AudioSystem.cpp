#include "engine/systems/AudioSystem.h"

namespace TolvekEngine
{

AudioSystem::AudioSystem()
{
    SubscribeEvent<AudioEvent>(mEventMap, &AudioEvent::OnAudioEvent);
}

void AudioSystem::Update(EntityRegistry& registry)
{
    (void)registry;
}

int AudioSystem::AllocateAudioSlot()
{
    if (!mFreeSlots.empty())
    {
        const int slot = mFreeSlots.front();
        mFreeSlots.pop_front();
        return slot;
    }
    const int slot = mNextSlot++;
    if (mChannels.size() < static_cast<size_t>(mNextSlot))
    {
        std::array<AudioChannel*, kSoundSlots> empty{};
        mChannels.resize(static_cast<size_t>(slot) + kRowGrowth, empty);
    }
    return slot;
}

void AudioSystem::ReleaseAudioSlot(int slot)
{
    if (slot >= 0)
    {
        mFreeSlots.push_back(slot);
    }
}

void AudioSystem::ResetAudioSlots()
{
    mNextSlot = 0;
    mFreeSlots.clear();
}

} // namespace TolvekEngine

void AudioEvent::OnAudioEvent()
{
    if (mAudioSystem != nullptr)
    {
        mAudioSystem->ResetAudioSlots();
    }
}
