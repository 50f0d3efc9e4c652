// The Audio component's channel-table rows, which core declares beside the component and the
// audio system owns.
#include "engine/core/components/Audio.h"
#include "engine/systems/AudioSystem.h"

namespace TolvekEngine
{

int AllocateAudioChannelSlot()
{
    return AudioSystem::GetInstance().AllocateAudioSlot();
}

void ReleaseAudioChannelSlot(int slot)
{
    AudioSystem::GetInstance().ReleaseAudioSlot(slot);
}

void ResetAudioChannelSlots()
{
    AudioSystem::GetInstance().ResetAudioSlots();
}

} // namespace TolvekEngine
