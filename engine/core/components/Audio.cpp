/*
 * Brings the sound count of a loaded component into range, -3 becoming 0 and 12 becoming 10, and
 * warns with both numbers.
 */
#include "engine/core/components/Audio.h"

#include "engine/core/Logger.h"

#include <algorithm>

void TolvekEngine::ComponentTraits<Audio>::AfterRead(Audio& value)
{
    const int clamped = std::clamp(value.mAudioUsed, 0, Audio::kSounds);
    if (clamped != value.mAudioUsed)
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] mAudioUsed {0} out of range; {1} used",
                              value.mAudioUsed, clamped);
        value.mAudioUsed = clamped;
    }
}
