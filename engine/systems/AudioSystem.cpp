/*
 * Plays the sound slots of Audio components through a table of channels, with a row for a slot id
 * and a column for each sound slot. ReadySlot checks a play request and decodes the file into the
 * cache; the sound then starts in its group and ApplySlotSettings puts the component's values on
 * the channel. Update runs every frame to follow the window focus, move channels with their
 * entities and place the listener. Restart and the scene clear both keep the table's rows; the
 * first drops the cached sounds, the second restarts the slot numbering.
 */
#include "engine/systems/AudioSystem.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "platform/Window.h" // the keyboard focus that pauses all sound while it is away

#include <algorithm>
#include <system_error>

namespace TolvekEngine
{

namespace
{

namespace Sound = Platform::Audio;

// In GroupIndex order: Start creates group g from name g, and a slot's sound type is used as the
// same index.
constexpr const char* kGroupNames[4] = {"Music", "SFX", "AMBIENCE", "2DSFX"};
// The engine measures in units of 100 m for the sound library's speed of sound and Doppler
// effect; distances themselves are the channels' own minimum and maximum.
constexpr float kDopplerScale = 1.0f;
constexpr float kDistanceFactor = 0.01f;
constexpr float kRolloffScale = 1.0f;
// Frequencies up to this value leave a sound at its own rate.
constexpr float kLowestSetFrequency = 10000.0f;

// Null until SetListenerSource is called; Update leaves the listener alone until then.
AudioSystem::ListenerSource gListenerSource = nullptr;

Sound::Vector3 ToVector(const float3& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

// The empty name and the rate of 0 open the default device. The handler goes into this system's
// own mEventMap, so an AudioEvent has to be published there to reach it.
AudioSystem::AudioSystem()
{
    Start({}, 0);
    SubscribeEvent<AudioEvent>(mEventMap, &AudioEvent::OnAudioEvent);
}

AudioSystem::~AudioSystem()
{
    mSystem.Shutdown();
}

void AudioSystem::Start(const std::string& deviceName, int loopbackRate)
{
    // Groups and cached sounds belong to the layer that ran before, so they are dropped before the
    // open can fail and return early.
    mChannelGroups = {};
    mSoundCache.clear();
    const bool opened =
        loopbackRate > 0 ? mSystem.CreateLoopback(loopbackRate) : mSystem.Create(deviceName);
    if (!opened)
    {
        // No output driver: the game runs silent.
        TV_ENGINE_LOG()->warn("[AudioSystem] No audio device could be opened; sound is off");
        return;
    }
    if (!mSystem.Init(kVoices))
    {
        TV_ENGINE_LOG()->warn("[AudioSystem] The audio device did not start; sound is off");
        // The device was already open when Init failed, so it is closed again.
        mSystem.Shutdown();
        return;
    }
    const Sound::ChannelGroup master = mSystem.GetMasterGroup();
    mChannelGroups[kMaster] = master;
    for (int g = 0; g < 4; ++g)
        mSystem.CreateGroup(kGroupNames[g], mChannelGroups[static_cast<size_t>(g)]);
    // All four groups sit under the master, so one pause, stop or volume there reaches them all.
    for (int g = 0; g < 4; ++g)
        mSystem.AddGroup(master, mChannelGroups[static_cast<size_t>(g)]);
    // Volumes come from the members rather than the layer, so values stored there are applied
    // again after a Restart.
    mSystem.SetGroupVolume(master, mMasterVolume);
    for (int g = 0; g < 4; ++g)
        mSystem.SetGroupVolume(mChannelGroups[static_cast<size_t>(g)],
                               mGroupVolumes[static_cast<size_t>(g)]);
    mSystem.Set3DSettings(kDopplerScale, kDistanceFactor, kRolloffScale);
    // The generic room, its wet level at -8 dB.
    mSystem.SetReverb(Sound::ReverbProperties{});
}

// The channel table and slot numbering are untouched, so components keep their row ids, but their
// sounds must be loaded and played again.
void AudioSystem::Restart(const std::string& deviceName, int loopbackRate)
{
    mSystem.Shutdown();
    Start(deviceName, loopbackRate);
}

void AudioSystem::SetListenerSource(ListenerSource source)
{
    gListenerSource = source;
}

void AudioSystem::Update(EntityRegistry& registry)
{
    // Comparing with the last frame pauses or resumes the master group only when the focus
    // changes. Later frames without focus carry on below while the master stays paused.
    const bool focused = Platform::HasKeyboardFocus();
    if (focused && !mHadFocus)
    {
        mSystem.SetGroupPaused(mChannelGroups[kMaster], false);
        mHadFocus = true;
    }
    else if (!focused && mHadFocus)
    {
        // This frame neither moves the channels nor updates the layer.
        mSystem.SetGroupPaused(mChannelGroups[kMaster], true);
        mHadFocus = false;
        return;
    }
    // Tested after the focus so that mHadFocus keeps following the window even while the system is
    // silent.
    if (!mSystem.IsRunning())
        return;

    const auto rows = static_cast<int>(mChannels.size());
    const auto view = registry.GetView<Transform, Audio>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const Audio& audio = it.Get<Audio>();
        const int row = audio.mChannelSlotID;
        if (row < 0 || row >= rows)
            continue;
        const Sound::Vector3 position = ToVector(it.Get<Transform>().mPosition);
        // mAudioUsed may exceed the table's width: 14 gives 10 columns, and zero or less moves
        // nothing.
        const int used = std::min(audio.mAudioUsed, kSoundSlots);
        auto& channels = mChannels[static_cast<size_t>(row)];
        for (int j = 0; j < used; ++j)
        {
            Sound::Vector3 oldPosition, velocity;
            const Sound::Channel channel = channels[static_cast<size_t>(j)];
            // The velocity just read is written back, so only the position changes; a channel
            // whose attributes cannot be read is skipped.
            if (mSystem.Get3DAttributes(channel, oldPosition, velocity))
                mSystem.Set3DAttributes(channel, position, velocity);
        }
    }

    // The entity returned must have both a Transform and a CameraComponent, since they are fetched
    // below without a check.
    const int listener = gListenerSource != nullptr ? gListenerSource(registry) : -1;
    if (listener >= 0)
    {
        const Transform& transform = registry.GetComponent<Transform>(listener);
        const CameraComponent& camera = registry.GetComponent<CameraComponent>(listener);
        if (!mSystem.SetListener(ToVector(transform.mPosition), {}, ToVector(camera.mFront),
                                 ToVector(camera.mUp)))
        {
            TV_ENGINE_LOG()->debug("[AudioSystem] Listener position of entity {0} is not finite",
                                   listener);
        }
    }
    mSystem.Update();
}

// The pointer leads into mChannels, so it must not be kept across AllocateAudioSlot, whose resize
// can move the rows.
Sound::Channel* AudioSystem::SlotChannel(Audio& audio, int slot, const char* caller)
{
    const int row = audio.mChannelSlotID;
    if (slot < 0 || slot >= kSoundSlots || row < 0 || row >= static_cast<int>(mChannels.size()))
    {
        TV_ENGINE_LOG()->debug("[AudioSystem] {0}: no channel for row {1}, slot {2}", caller, row,
                               slot);
        return nullptr;
    }
    // Types 0 to 3 pass and kMaster (4) is refused. The play methods index mChannelGroups with
    // this value and do not check it again.
    const int type = audio.mSoundType[static_cast<size_t>(slot)].mSelectedIndex;
    if (type < 0 || type > kSfx2D)
    {
        TV_ENGINE_LOG()->debug("[AudioSystem] {0}: sound type {1} of slot {2} is not a group",
                               caller, type, slot);
        return nullptr;
    }
    return &mChannels[static_cast<size_t>(row)][static_cast<size_t>(slot)];
}

void AudioSystem::LoadSound(const std::string& path)
{
    if (mSoundCache.contains(path))
        return;
    // The entry comes first and stays null when the file cannot be decoded, so that it is
    // tried (and warned about) only once.
    Sound::Sound& sound = mSoundCache[path];
    std::string error;
    if (!mSystem.CreateSound(ToNativePath(path).string(), sound, error))
    {
        TV_ENGINE_LOG()->warn("[AudioSystem] Unable to load sound {0}: {1}", path, error);
        sound = Sound::Sound{};
    }
}

// LoadSound must have run for the path: the look-up below adds a null entry for an unknown one,
// which LoadSound would then take as already tried.
void AudioSystem::PlaySoundOnChannel(const std::string& path, Sound::Channel& channel, int g,
                                     bool loop)
{
    if (mSystem.IsPlaying(channel))
        return;
    const Sound::Sound sound = mSoundCache[path];
    const Sound::ChannelGroup group = mChannelGroups[static_cast<size_t>(g)];
    if (!mSystem.PlaySound(sound, group, false, channel))
    {
        // A failed start clears the handle, so the table does not keep one from an earlier sound.
        channel = Sound::Channel{};
        return;
    }
    // Only effects are heard from where they are; music, ambience and 2D effects play at the
    // listener.
    mSystem.Set3DLevel(channel, g == kSfx ? 1.0f : 0.0f);
    mSystem.SetLoop(channel, loop);
    mSystem.SetChannelGroup(channel, group);
}

void AudioSystem::ApplySlotSettings(const Audio& audio, int slot, Sound::Channel channel)
{
    const auto i = static_cast<size_t>(slot);
    mSystem.SetVolume(channel, audio.mPersonalVol[i]);
    mSystem.SetPitch(channel, audio.mPitch[i]);
    mSystem.Set3DMinMaxDistance(channel, audio.mMin[i], audio.mMax[i]);
    mSystem.Set3DSpread(channel, m3DSpread);
    // A negative value counts as no reverb: -0.5 sends 0.
    mSystem.SetReverbSend(channel, std::max(audio.mReverb[i], 0.0f));
    // Strictly above the limit: 10000 keeps the sound's own rate, while 22050 replaces it.
    if (audio.mFrequency[i] > kLowestSetFrequency)
        mSystem.SetFrequency(channel, audio.mFrequency[i]);
}

namespace
{

// Whether a file exists at the stored path (the case-insensitive look-up included).
bool SoundFileExists(const std::string& path)
{
    // With an error code the test answers false on failure instead of throwing; a directory is
    // false too.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(ToNativePath(path), error);
}

} // namespace

// A file that exists but cannot be decoded still gives its channel; the play call then works with
// the null cache entry.
Sound::Channel* AudioSystem::ReadySlot(Audio& audio, int slot, const char* caller)
{
    if (!mSystem.IsRunning())
        return nullptr;
    Sound::Channel* channel = SlotChannel(audio, slot, caller);
    if (channel == nullptr)
        return nullptr;
    const std::string path(audio.mSounds[static_cast<size_t>(slot)].c_str());
    if (!SoundFileExists(path))
        return nullptr;
    LoadSound(path);
    return channel;
}

// Settings are applied even when PlaySoundOnChannel left early, so calling this again updates a
// running sound without restarting it.
void AudioSystem::PlaySlot(Audio& audio, int slot)
{
    Sound::Channel* channel = ReadySlot(audio, slot, "PlaySlot");
    if (channel == nullptr)
        return;
    const auto i = static_cast<size_t>(slot);
    // Built exactly as in ReadySlot, because this string is the key of the cache entry loaded
    // there.
    const std::string path(audio.mSounds[i].c_str());
    PlaySoundOnChannel(path, *channel, audio.mSoundType[i].mSelectedIndex, audio.mLoop[i]);
    ApplySlotSettings(audio, slot, *channel);
}

void AudioSystem::PlaySlot2D(Audio& audio, int slot)
{
    Sound::Channel* channel = ReadySlot(audio, slot, "PlaySlot2D");
    if (channel == nullptr)
        return;
    const auto i = static_cast<size_t>(slot);
    const std::string path(audio.mSounds[i].c_str());
    // Leaving here also skips ApplySlotSettings, so changed settings wait until the slot is next
    // started.
    if (mSystem.IsPlaying(*channel))
        return;
    const int g = audio.mSoundType[i].mSelectedIndex;
    const Sound::ChannelGroup group = mChannelGroups[static_cast<size_t>(g)];
    if (!mSystem.PlaySound(mSoundCache[path], group, false, *channel))
    {
        *channel = Sound::Channel{};
        return;
    }
    mSystem.Set3DLevel(*channel, 0.0f);
    mSystem.SetLoop(*channel, audio.mLoop[i]);
    mSystem.SetChannelGroup(*channel, group);
    ApplySlotSettings(audio, slot, *channel);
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
    // Growing in blocks makes most allocations free of a resize: slot 0 makes 101 rows (0 to 100),
    // and slot 101 then makes 202.
    if (mChannels.size() < static_cast<size_t>(mNextSlot))
        mChannels.resize(static_cast<size_t>(slot) + kRowGrowth);
    return slot;
}

void AudioSystem::ReleaseAudioSlot(int slot)
{
    // Duplicates are not filtered, so an id must be given back once; a second release would let
    // two components share a row.
    if (slot >= 0)
        mFreeSlots.push_back(slot);
}

void AudioSystem::ResetAudioSlots()
{
    // The next allocation returns 0 even if a component still holds that id, so the old holders
    // have to go as well.
    mNextSlot = 0;
    mFreeSlots.clear();
}

void AudioSystem::OnAudioEvent()
{
    // Stopping the master ends the sounds of the groups under it. The pause states are released
    // separately below, since a group left paused would keep the next scene's sounds silent.
    mSystem.StopGroup(mChannelGroups[kMaster]);
    ResetAudioSlots();
    for (const int g : {kMusic, kAmbience, kSfx, kSfx2D, kMaster})
        mSystem.SetGroupPaused(mChannelGroups[static_cast<size_t>(g)], false);
}

} // namespace TolvekEngine

void AudioEvent::OnAudioEvent()
{
    if (mAudioSystem != nullptr)
        mAudioSystem->OnAudioEvent();
}
