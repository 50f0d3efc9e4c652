#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/ecs/EventSystem.h"

#include <array>
#include <deque>
#include <vector>

namespace TolvekEngine
{

class EntityRegistry;

// A channel of the audio layer; the audio layer defines it.
struct AudioChannel;

// The sound system. What stands here so far is the channel-slot bookkeeping of the Audio
// components: every Audio value in a component list holds one row of the channel table (its
// mChannelSlotID), handed out by AllocateAudioSlot and given back when the value is removed, so
// two values never share a row and freed rows are reused oldest first.
struct AudioSystem : public Singleton<AudioSystem>
{
    static constexpr int kSoundSlots = 10;
    // Rows added beyond a new slot id when the table is too short for it.
    static constexpr int kRowGrowth = 101;

    // Every frame: follows the window focus and the 3D positions of the playing channels. Without
    // the audio layer there is no channel to follow.
    void Update(EntityRegistry& registry);

    // The oldest freed slot id, else the next never-used one (the table grows to hold it).
    int AllocateAudioSlot();
    // Gives a slot id back; it is handed out again before any new one. Negative ids are ignored.
    void ReleaseAudioSlot(int slot);
    // Slot numbering starts again at 0 with no freed slots; the table keeps its rows.
    void ResetAudioSlots();

    // The audio system's own events (AudioEvent), apart from the world's map.
    EventMap mEventMap;
    std::vector<std::array<AudioChannel*, kSoundSlots>> mChannels;
    std::deque<int> mFreeSlots;
    int mNextSlot = 0;

private:
    friend class Singleton<AudioSystem>;
    AudioSystem();
    ~AudioSystem() override = default;
};

} // namespace TolvekEngine

// Published by the scene clear: its handler restarts the channel-slot numbering.
struct AudioEvent
{
    TolvekEngine::AudioSystem* mAudioSystem = nullptr;

    void OnAudioEvent();
};
