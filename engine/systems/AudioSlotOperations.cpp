// What the game scripts do to the channel of one sound slot, through the slot-channel checks of
// the audio system, so that a component without a row or a slot out of range is harmless.
#include "engine/core/components/Audio.h"
#include "engine/systems/AudioSystem.h"

#include <cmath>

namespace TolvekEngine
{

bool AudioSystem::IsSlotPlaying(Audio& audio, int slot)
{
    const Platform::Audio::Channel* channel = SlotChannel(audio, slot, "IsSlotPlaying");
    return channel != nullptr && mSystem.IsPlaying(*channel);
}

void AudioSystem::StopSlot(Audio& audio, int slot)
{
    if (const Platform::Audio::Channel* channel = SlotChannel(audio, slot, "StopSlot"))
        mSystem.Stop(*channel);
}

void AudioSystem::RestartSlot(Audio& audio, int slot)
{
    StopSlot(audio, slot);
    PlaySlot(audio, slot);
}

void AudioSystem::PauseSlot(Audio& audio, int slot, bool paused)
{
    if (const Platform::Audio::Channel* channel = SlotChannel(audio, slot, "PauseSlot"))
        mSystem.SetPaused(*channel, paused);
}

void AudioSystem::SetSlotVolume(Audio& audio, int slot, float volume)
{
    if (slot < 0 || slot >= kSoundSlots || !std::isfinite(volume))
        return;
    audio.mPersonalVol[static_cast<size_t>(slot)] = volume;
    const int row = audio.mChannelSlotID;
    if (row < 0 || row >= static_cast<int>(mChannels.size()))
        return;
    mSystem.SetVolume(mChannels[static_cast<size_t>(row)][static_cast<size_t>(slot)], volume);
}

} // namespace TolvekEngine
