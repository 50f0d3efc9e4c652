#pragma once

// The engine's sound output: a fixed set of voices mixed in 3D, channel groups, one reverb and
// the listener. Built over OpenAL Soft (its EFX extension for the reverb) with libsndfile for
// decoding; only the layer's sources include either library.
//
// Rules every caller may rely on:
// - With no device (none opened, or Init not run) the system is silent and every call is
//   harmless: operations answer false and change nothing.
// - A channel's volume is multiplied by the volume of its group and of every group above it;
//   a channel is paused when it or any group above it is paused. A paused channel still counts
//   as playing.
// - Handles carry a generation (AudioTypes.h): a stale handle answers false and does nothing.
//   A channel goes stale when its sound ends (noticed by Update, IsPlaying or GetPosition),
//   when it is stopped, or when all voices are busy and a new sound takes its voice (the
//   oldest playing channel gives its voice up).
// - A channel at 3D level 1 is heard from its 3D position with linear roll-off between its
//   minimum and maximum distance and plays a mono mix of its sound (the mixer places only
//   mono sounds); at level 0 it plays at the listener's head, unattenuated, each ear at the
//   level of the file (a stereo sound keeps its stereo, a mono one is heard whole in both
//   ears). Levels of 0.5 and above count as 1.

#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TolvekEngine::Platform::Audio
{

class SoundSystem
{
public:
    SoundSystem();
    // Shuts the system down.
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // --- The system ---------------------------------------------------------------------

    // Opens an output device: the default one for an empty name, else the named one. False
    // when none opens; the system then stays silent. A system already open is shut down first.
    bool Create(const std::string& deviceName = {});
    // Opens a loopback device instead: nothing reaches a sound card, and the mix is pulled by
    // RenderLoopback, as stereo float samples at the given rate.
    bool CreateLoopback(int sampleRate);
    // Starts mixing on the opened device: makes the context, the voices (the mixer's sources,
    // made once here), the master group and the reverb. False without a device.
    bool Init(int voices);
    // Whether the device is open and Init succeeded.
    bool IsRunning() const;
    // Stops every sound and releases the voices, the sounds, the reverb, the context and the
    // device; every handle handed out goes stale.
    void Shutdown();
    // Once a frame: notices the channels whose sound has ended and frees their voices.
    void Update();

    // Doppler scale, distance factor (engine units per metre: the speed of sound becomes
    // 343.3 x the factor) and roll-off scale (applied to every channel at level 1).
    bool Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    bool Get3DSettings(float& dopplerScale, float& distanceFactor, float& rolloffScale) const;
    // Sets up the one reverb that channels send to.
    bool SetReverb(const ReverbProperties& properties);
    bool GetReverb(ReverbProperties& properties) const;
    // Places the listener. A non-finite position or velocity is refused (false, nothing
    // changes); a forward that is zero, non-finite or parallel to up (or a zero up) keeps the
    // previous orientation while position and velocity are taken.
    bool SetListener(const Vector3& position, const Vector3& velocity, const Vector3& forward,
                     const Vector3& up);
    bool GetListener(Vector3& position, Vector3& velocity, Vector3& forward, Vector3& up) const;
    // The voices Init made.
    int VoiceCount() const;
    // Pulls the next frames of the mix from a loopback device into interleaved stereo floats
    // (2 x frames values). False, leaving the buffer untouched, on any other device.
    bool RenderLoopback(float* interleavedStereo, int frames);

    // --- Sounds -------------------------------------------------------------------------

    // Decodes the file at the native path whole into a new sound. False, with the reason in
    // error, when the system is not running or the file cannot be decoded.
    bool CreateSound(const std::string& nativePath, Sound& sound, std::string& error);
    // The sound's sample rate, channel count and length in frames.
    bool GetSoundFormat(Sound sound, int& sampleRate, int& channels, std::int64_t& frames) const;

    // --- Channel groups -----------------------------------------------------------------

    // The root of the group tree; null when the system is not running.
    ChannelGroup GetMasterGroup() const;
    // A new group (volume 1, not paused) directly below the master group.
    bool CreateGroup(const std::string& name, ChannelGroup& group);
    // Moves child below parent. Refused for the master group as child and for a parent that
    // lies below child.
    bool AddGroup(ChannelGroup parent, ChannelGroup child);
    bool GetGroupParent(ChannelGroup group, ChannelGroup& parent) const;
    bool GetGroupName(ChannelGroup group, std::string& name) const;
    // A volume below 0 counts as 0; a non-finite one is refused.
    bool SetGroupVolume(ChannelGroup group, float volume);
    bool GetGroupVolume(ChannelGroup group, float& volume) const;
    bool SetGroupPaused(ChannelGroup group, bool paused);
    bool GetGroupPaused(ChannelGroup group, bool& paused) const;
    // Stops every channel in the group and in the groups below it.
    bool StopGroup(ChannelGroup group);

    // --- Channels -----------------------------------------------------------------------

    // Starts the sound on a free voice (or the oldest playing channel's voice) in the group
    // (the master group when group is null), paused or not. The new channel has volume 1,
    // pitch 1, the sound's own frequency, no loop, 3D level 1, distances 1 to 10000, spread 0,
    // no reverb send and position and velocity 0.
    bool PlaySound(Sound sound, ChannelGroup group, bool paused, Channel& channel);
    // True while the channel's sound has not ended, paused or not.
    bool IsPlaying(Channel channel);
    // Ends the channel's sound; the handle goes stale.
    bool Stop(Channel channel);
    // The channel's own pause; a paused group above it holds it too (see IsPaused).
    bool SetPaused(Channel channel, bool paused);
    bool GetPaused(Channel channel, bool& paused) const;
    // Whether the channel or a group above it is paused.
    bool IsPaused(Channel channel, bool& paused) const;
    // A volume below 0 counts as 0, above 1 amplifies (up to 16); a non-finite one is refused.
    bool SetVolume(Channel channel, float volume);
    bool GetVolume(Channel channel, float& volume) const;
    // Speed factor on top of the frequency; below 0 counts as 0, non-finite is refused.
    bool SetPitch(Channel channel, float pitch);
    bool GetPitch(Channel channel, float& pitch) const;
    // Playback rate in hertz (the sound's own rate at the start). Refused unless above 0 and
    // finite.
    bool SetFrequency(Channel channel, float frequency);
    bool GetFrequency(Channel channel, float& frequency) const;
    // Loops the sound until it is stopped; off plays it to its end once.
    bool SetLoop(Channel channel, bool loop);
    bool GetLoop(Channel channel, bool& loop) const;
    // 0 plays at the listener, 1 from the 3D position (see the rules above); clamped to 0..1.
    // A change keeps the play position.
    bool Set3DLevel(Channel channel, float level);
    bool Get3DLevel(Channel channel, float& level) const;
    // Full level up to min, silent from max on, linear between. Refused for negative or
    // non-finite distances and for max below min.
    bool Set3DMinMaxDistance(Channel channel, float minDistance, float maxDistance);
    bool Get3DMinMaxDistance(Channel channel, float& minDistance, float& maxDistance) const;
    // The spread angle in degrees (0 to 360) is kept with the channel; the mixer places every
    // positioned sound as a point.
    bool Set3DSpread(Channel channel, float degrees);
    bool Get3DSpread(Channel channel, float& degrees) const;
    // How much of the channel reaches the reverb, 0 to 1 (clamped).
    bool SetReverbSend(Channel channel, float level);
    bool GetReverbSend(Channel channel, float& level) const;
    // Position and velocity; refused when not finite.
    bool Set3DAttributes(Channel channel, const Vector3& position, const Vector3& velocity);
    bool Get3DAttributes(Channel channel, Vector3& position, Vector3& velocity) const;
    // Moves the channel into another group.
    bool SetChannelGroup(Channel channel, ChannelGroup group);
    bool GetChannelGroup(Channel channel, ChannelGroup& group) const;
    bool GetSound(Channel channel, Sound& sound) const;
    // The play position in seconds of the sound.
    bool GetPosition(Channel channel, double& seconds);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace TolvekEngine::Platform::Audio
