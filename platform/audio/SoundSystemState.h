#pragma once

// The sound system's own state; included only by the audio layer's sources.

#include "platform/audio/SoundSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h> // the generic room the one reverb starts from
#include <AL/efx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TolvekEngine::Platform::Audio
{

// A generation no handle has carried before: one counter for the whole process, so a handle
// outlives its system, its voice or its sound without ever naming a newer one.
std::uint32_t NextGeneration();

struct SoundRecord
{
    // The sound in two channels for playback at the listener's head (a stereo sound as
    // decoded, any other as its mono mix in both channels), and its mono mix for positioned
    // playback (the samples themselves when the sound is mono).
    ALuint mBuffer = 0;
    ALuint mMonoBuffer = 0;
    int mSampleRate = 0;
    int mChannels = 0;
    std::int64_t mFrames = 0;
};

struct GroupRecord
{
    std::string mName;
    int mParent = -1; // -1 for the master group
    float mVolume = 1.0f;
    bool mPaused = false;
};

struct VoiceRecord
{
    ALuint mSource = 0;
    // The generation of the channel playing here; 0 while the voice is free.
    std::uint32_t mGeneration = 0;
    // When the channel started, for giving up the oldest voice.
    std::uint64_t mStartOrder = 0;
    std::uint32_t mSound = 0;
    std::uint32_t mGroup = 0;

    float mVolume = 1.0f;
    float mPitch = 1.0f;
    float mFrequency = 0.0f;
    bool mLoop = false;
    float mLevel = 1.0f;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10000.0f;
    float mSpread = 0.0f;
    float mReverbSend = 0.0f;
    Vector3 mPosition;
    Vector3 mVelocity;
    bool mPaused = false;

    // What the mixer's source holds now.
    bool mHeld = false; // kept from playing: paused by itself or a group
    ALuint mAttachedBuffer = 0;
    // Where the source starts once it plays, while it has not been started yet.
    ALint mPendingOffset = 0;
};

struct SoundSystem::State
{
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    bool mLoopback = false;
    int mLoopbackRate = 0;
    bool mRunning = false;
    bool mEfx = false;
    ALuint mReverbSlot = 0;
    ALuint mReverbEffect = 0;
    ALuint mSendFilter = 0;

    // The generation of the sounds and groups of this start.
    std::uint32_t mEpoch = 0;
    std::uint64_t mStartCounter = 0;
    std::vector<SoundRecord> mSounds;
    std::vector<GroupRecord> mGroups;
    std::vector<VoiceRecord> mVoices;

    float mDopplerScale = 1.0f;
    float mDistanceFactor = 1.0f;
    float mRolloffScale = 1.0f;
    ReverbProperties mReverb;
    Vector3 mListenerPosition;
    Vector3 mListenerVelocity;
    Vector3 mListenerForward{0.0f, 0.0f, -1.0f};
    Vector3 mListenerUp{0.0f, 1.0f, 0.0f};

    // Makes this system's context the current one (tests may hold more than one system).
    void Bind() const;

    // Look-ups: null for stale or null handles and while the system is not running.
    const SoundRecord* FindSound(Sound sound) const;
    GroupRecord* FindGroup(ChannelGroup group);
    const GroupRecord* FindGroup(ChannelGroup group) const;
    VoiceRecord* FindVoice(Channel channel);
    const VoiceRecord* FindVoice(Channel channel) const;
    // As FindVoice, but a voice whose sound has ended is freed first and not returned.
    VoiceRecord* FindLiveVoice(Channel channel);

    ChannelGroup GroupHandle(std::uint32_t index) const;
    // The volumes multiplied, and whether any is paused, from the group up to the master.
    float ChainVolume(std::uint32_t group) const;
    bool ChainPaused(std::uint32_t group) const;
    // Whether group lies at or below ancestor.
    bool IsWithin(std::uint32_t group, std::uint32_t ancestor) const;

    // Whether the voice's source has played its sound to the end.
    bool HasEnded(const VoiceRecord& voice) const;
    // Stops the source and frees the voice: every handle to it is stale from here on.
    void Release(VoiceRecord& voice);
    // Frees the voices whose sound has ended.
    void ReapEnded();

    // Push the voice's settings to its source.
    void ApplyGain(const VoiceRecord& voice) const;
    void ApplyPitch(const VoiceRecord& voice) const;
    void ApplyHold(VoiceRecord& voice) const;
    // Attaches the buffer that the 3D level asks for (keeping the play position) and places
    // the source.
    void ApplyPlacement(VoiceRecord& voice) const;
    void ApplyReverbSend(const VoiceRecord& voice) const;
    // The play position in frames, also before the source has started.
    ALint CurrentFrame(const VoiceRecord& voice) const;
};

} // namespace TolvekEngine::Platform::Audio
