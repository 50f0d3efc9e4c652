#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/ecs/EventSystem.h"
#include "platform/audio/SoundSystem.h"

#include <array>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

struct Audio;

namespace TolvekEngine
{

class EntityRegistry;

// The game's sounds. Every Audio component owns one row of the channel table (its
// mChannelSlotID, handed out by AllocateAudioSlot and given back when the value is removed);
// column j of the row is the channel of the component's sound slot j. The game scripts and the
// editor play slots with PlaySlot and PlaySlot2D and drive the channels and groups directly.
// Without an audio device the system runs silent and every operation does nothing.
struct AudioSystem : public Singleton<AudioSystem>
{
    static constexpr int kSoundSlots = 10;
    // Rows added beyond a new slot id when the table is too short for it.
    static constexpr int kRowGrowth = 101;
    static constexpr int kVoices = 200;

    // Indices of mChannelGroups; 0 to 3 are also the sound types of an Audio slot.
    enum GroupIndex
    {
        kMusic = 0,
        kSfx = 1,
        kAmbience = 2,
        kSfx2D = 3,
        kMaster = 4
    };

    // Every frame: follows the window focus (pausing everything while it is away), moves the
    // channels of every Audio component to its entity's position, places the listener at the
    // player's camera and lets the layer free the voices of ended sounds.
    void Update(EntityRegistry& registry);

    // Plays sound slot i of the component on its channel in the slot's group, unless that
    // channel is still playing, and in both cases applies the slot's volume, pitch, distances,
    // spread, reverb send and frequency. A slot whose file does not exist does nothing.
    void PlaySlot(Audio& audio, int slot);
    // As PlaySlot at 3D level 0 whatever the group; a playing channel is left alone.
    void PlaySlot2D(Audio& audio, int slot);
    // Adds the sound at the stored path to the cache, decoded, unless it is there. A file that
    // cannot be decoded keeps a null entry, is warned about once and is not tried again.
    void LoadSound(const std::string& path);
    // Starts the cached sound of the path on the channel in group g, unless the channel is
    // playing: 3D level 1 for SFX, else 0, looping when asked.
    void PlaySoundOnChannel(const std::string& path, Platform::Audio::Channel& channel, int g,
                            bool loop);

    // The operations of the game scripts on the channel of one sound slot. A slot without a
    // channel (row or slot out of range, or a sound type that is no group) answers false and
    // changes nothing; a stale channel likewise.
    // Whether the slot's channel is playing; a paused channel counts as playing.
    bool IsSlotPlaying(Audio& audio, int slot);
    // Stops the slot's channel.
    void StopSlot(Audio& audio, int slot);
    // Stops the slot's channel and plays the slot again from its start.
    void RestartSlot(Audio& audio, int slot);
    // Pauses or resumes the slot's channel.
    void PauseSlot(Audio& audio, int slot, bool paused);
    // Stores the slot's personal volume (slots 0 to 9) and sets it on the channel when the
    // component has a row.
    void SetSlotVolume(Audio& audio, int slot, float volume);

    // The oldest freed slot id, else the next never-used one (the table grows to hold it).
    int AllocateAudioSlot();
    // Gives a slot id back; it is handed out again before any new one. Negative ids are ignored.
    void ReleaseAudioSlot(int slot);
    // Slot numbering starts again at 0 with no freed slots; the table keeps its rows.
    void ResetAudioSlots();
    // The scene clear: stops every sound, restarts the slot numbering and releases every
    // group's pause.
    void OnAudioEvent();

    // Opens the layer again, on the named device (empty for the default one) or, with a
    // sample rate above 0, on a loopback device that the caller pulls the mix from. Shuts the
    // running layer down first; the sound cache is emptied and every channel handle goes stale.
    void Restart(const std::string& deviceName = {}, int loopbackRate = 0);

    // The entity whose Transform and CameraComponent are the listener, or -1. The script
    // registration sets it to the owner of the first PlayerCameraScript: script types live in
    // a layer above this one.
    using ListenerSource = int (*)(EntityRegistry& registry);
    static void SetListenerSource(ListenerSource source);

    // The audio system's own events (AudioEvent), apart from the world's map.
    EventMap mEventMap;
    Platform::Audio::SoundSystem mSystem;
    std::array<Platform::Audio::ChannelGroup, 5> mChannelGroups;
    std::array<float, 4> mGroupVolumes{0.5f, 0.5f, 0.5f, 0.5f};
    float mMasterVolume = 1.0f;
    std::vector<std::array<Platform::Audio::Channel, kSoundSlots>> mChannels;
    std::unordered_map<std::string, Platform::Audio::Sound> mSoundCache;
    float m3DSpread = 90.0f;
    std::deque<int> mFreeSlots;
    int mNextSlot = 0;
    // Whether the main window had the focus at the last Update.
    bool mHadFocus = true;

private:
    friend class Singleton<AudioSystem>;
    AudioSystem();
    ~AudioSystem() override;

    // Construction from the device on: the voices, groups, 3D settings and reverb.
    void Start(const std::string& deviceName, int loopbackRate);
    // The channel of the slot, or null when the slot, the row or the sound type is out of range.
    Platform::Audio::Channel* SlotChannel(Audio& audio, int slot, const char* caller);
    // The slot's channel with the slot's sound file in the cache; null when the sound system is
    // not running, the slot has no channel or the file does not exist.
    Platform::Audio::Channel* ReadySlot(Audio& audio, int slot, const char* caller);
    // The slot's settings onto its channel.
    void ApplySlotSettings(const Audio& audio, int slot, Platform::Audio::Channel channel);
};

} // namespace TolvekEngine

// Published by the scene clear: its handler stops all sound and restarts the channel-slot
// numbering.
struct AudioEvent
{
    TolvekEngine::AudioSystem* mAudioSystem = nullptr;

    void OnAudioEvent();
};
