// The system's life (devices, context, voices), its sounds, the listener, the 3D settings and
// the reverb. Channels and groups are in SoundChannels.cpp.

#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundSystemState.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace TolvekEngine::Platform::Audio
{

namespace
{

constexpr int kMaxVoices = 4096;
constexpr float kSpeedOfSound = 343.3f;
// Volumes above 1 amplify, up to the mixer's own limit.
constexpr float kMaxSourceGain = 16.0f;

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A forward and up pair that gives a listener orientation: both finite, neither zero, and not
// parallel.
bool UsableOrientation(const Vector3& forward, const Vector3& up)
{
    if (!Finite(forward) || !Finite(up))
        return false;
    const float f = Length(forward);
    const float u = Length(up);
    if (!(f > 0.0f) || !(u > 0.0f))
        return false;
    const Vector3 cross{forward.y * up.z - forward.z * up.y, forward.z * up.x - forward.x * up.z,
                        forward.x * up.y - forward.y * up.x};
    // The cross product's length is f x u x the sine of the angle, so scaling the limit by f x u
    // tests the angle alone. Forward (0,0,1) with up (0,2,0) gives length 2 against a limit of
    // 0.000002 and passes.
    return Length(cross) > 1e-6f * f * u;
}

// 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10.
float DecibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

// Converts the description's units to those of the effect: percentages to factors, milliseconds to
// seconds, decibels to gain. Each converted value is clamped to the range EFX accepts, because the
// library rejects a value outside it and the effect would keep its former one. Fields not
// overwritten here keep the generic preset's values.
void ApplyReverbEffect(ALuint effect, bool eax, const ReverbProperties& p)
{
    // The generic room, with the properties that the description carries laid over it.
    EFXEAXREVERBPROPERTIES r = EFX_REVERB_PRESET_GENERIC;
    r.flDensity = std::clamp(p.mDensity / 100.0f, 0.0f, 1.0f);
    r.flDiffusion = std::clamp(p.mDiffusion / 100.0f, 0.0f, 1.0f);
    // Any wet level above 0 dB ends up as gain 1.
    r.flGain = std::clamp(DecibelsToGain(p.mWetLevel), 0.0f, 1.0f);
    // 1500 ms becomes 1.5 s; anything under 100 ms is raised to 0.1 s.
    r.flDecayTime = std::clamp(p.mDecayTime / 1000.0f, 0.1f, 20.0f);
    r.flDecayHFRatio = std::clamp(p.mHFDecayRatio / 100.0f, 0.1f, 2.0f);
    r.flReflectionsDelay = std::clamp(p.mEarlyDelay / 1000.0f, 0.0f, 0.3f);
    r.flLateReverbDelay = std::clamp(p.mLateDelay / 1000.0f, 0.0f, 0.1f);
    r.flHFReference = std::clamp(p.mHFReference, 1000.0f, 20000.0f);
    r.flLFReference = std::clamp(p.mLowShelfFrequency, 20.0f, 1000.0f);
    if (eax)
    {
        alEffectf(effect, AL_EAXREVERB_DENSITY, r.flDensity);
        alEffectf(effect, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
        alEffectf(effect, AL_EAXREVERB_GAIN, r.flGain);
        alEffectf(effect, AL_EAXREVERB_GAINHF, r.flGainHF);
        alEffectf(effect, AL_EAXREVERB_GAINLF, r.flGainLF);
        alEffectf(effect, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
        alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
        alEffectf(effect, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
        alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
        alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
        alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
        alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        alEffectf(effect, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
        alEffectf(effect, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
        alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    }
    else
    {
        // The standard reverb has no echo, modulation or low-frequency controls.
        alEffectf(effect, AL_REVERB_DENSITY, r.flDensity);
        alEffectf(effect, AL_REVERB_DIFFUSION, r.flDiffusion);
        alEffectf(effect, AL_REVERB_GAIN, r.flGain);
        alEffectf(effect, AL_REVERB_GAINHF, r.flGainHF);
        alEffectf(effect, AL_REVERB_DECAY_TIME, r.flDecayTime);
        alEffectf(effect, AL_REVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    }
}

// Copies the samples into a new AL buffer and returns its name, or 0 on failure, with nothing left
// allocated.
ALuint MakeBuffer(const std::vector<std::int16_t>& samples, int channels, int sampleRate)
{
    ALuint buffer = 0;
    // AL holds an error until it is read, so one left by earlier calls is cleared here or it would
    // be taken for a failure of this one.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    // Any count other than 1 is treated as stereo, so callers must pass 1 or 2. The byte size has
    // to fit ALsizei: a mono sound at the default decoding limit, doubled to two channels, takes
    // 512 MiB and does. AL copies the data, so the vector may be freed afterwards.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Each sample twice, as the left and the right channel of a stereo sound.
std::vector<std::int16_t> BothChannels(const std::vector<std::int16_t>& mono)
{
    std::vector<std::int16_t> stereo;
    stereo.reserve(mono.size() * 2);
    for (const std::int16_t sample : mono)
    {
        stereo.push_back(sample);
        stereo.push_back(sample);
    }
    return stereo;
}

} // namespace

// Draws from one counter shared by the whole program, so two systems, or two runs of one system,
// get different numbers until the count wraps. The atomic increment keeps this true across
// threads.
std::uint32_t NextGeneration()
{
    static std::atomic<std::uint32_t> next{1};
    std::uint32_t generation = next.fetch_add(1);
    // After four billion handles the count wraps; 0 stays the null handle.
    if (generation == 0)
        generation = next.fetch_add(1);
    return generation;
}

SoundSystem::SoundSystem() : mState(std::make_unique<State>()) {}

SoundSystem::~SoundSystem()
{
    Shutdown();
}

// Only opens the device; Init must follow before anything can play.
bool SoundSystem::Create(const std::string& deviceName)
{
    Shutdown();
    mState->mDevice = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    return mState->mDevice != nullptr;
}

bool SoundSystem::CreateLoopback(int sampleRate)
{
    // This comes before the rate check, so a refused rate still closes a system that was open.
    Shutdown();
    if (sampleRate < 8000 || sampleRate > 192000)
        return false;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr)
        return false;
    // Init later asks the context for this same format, so a device that cannot render stereo
    // floats at this rate is turned away now.
    if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        alcCloseDevice(device);
        return false;
    }
    mState->mDevice = device;
    // Makes Init request the fixed mix format, and lets RenderLoopback pull from the device.
    mState->mLoopback = true;
    mState->mLoopbackRate = sampleRate;
    return true;
}

bool SoundSystem::Init(int voices)
{
    State& s = *mState;
    // Needs an opened device and no context yet, so a second Init without a new Create is refused.
    if (s.mDevice == nullptr || s.mContext != nullptr || voices < 1 || voices > kMaxVoices)
        return false;

    s.mEfx = alcIsExtensionPresent(s.mDevice, "ALC_EXT_EFX") == ALC_TRUE;
    // The list is made of key and value pairs. Init(32) asks for 32 mono and 32 stereo sources,
    // because a voice may have to play either kind of buffer.
    std::vector<ALCint> attributes{ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices};
    if (s.mEfx)
        attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 1});
    if (s.mLoopback)
    {
        // A fixed format, and nothing that makes the mix depend on the machine.
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                           ALC_FLOAT_SOFT, ALC_FREQUENCY, s.mLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                           ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    // The zero ends the list and must stay behind the last pair.
    attributes.push_back(0);
    s.mContext = alcCreateContext(s.mDevice, attributes.data());
    // The device stays open here, so Init may be tried again without another Create.
    if (s.mContext == nullptr)
        return false;
    s.Bind();
    // Gain falls in a straight line between the two distances and the distance is clamped to them.
    // With 1 and 10000 and a roll-off of 1, a source at 5000.5 is heard at half gain.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);

    // Clears older errors so that the check in the loop sees only what the source calls raise.
    alGetError();
    s.mVoices.resize(static_cast<size_t>(voices));
    for (VoiceRecord& voice : s.mVoices)
    {
        alGenSources(1, &voice.mSource);
        // All the requested voices must exist; one failure gives up the whole start.
        if (alGetError() != AL_NO_ERROR)
        {
            // The zero makes Shutdown pass over this voice while it deletes the ones already made.
            // Shutdown also closes the device, so Create has to run again before another Init.
            voice.mSource = 0;
            Shutdown();
            return false;
        }
        // AL's default maximum gain is 1, which would cut off any amplification.
        alSourcef(voice.mSource, AL_MAX_GAIN, kMaxSourceGain);
    }

    // Stamped into each sound handle by CreateSound. A new value per start tells these handles
    // from those of an earlier run, whose indices may be the same.
    s.mEpoch = NextGeneration();
    s.mGroups.push_back(GroupRecord{"Master", -1, 1.0f, false});

    if (s.mEfx)
    {
        alGenAuxiliaryEffectSlots(1, &s.mReverbSlot);
        alGenEffects(1, &s.mReverbEffect);
        alGenFilters(1, &s.mSendFilter);
        // AL keeps the first error until it is read, so this one check covers the slot, the effect
        // and the filter. A failure costs only the reverb; the system still starts.
        if (alGetError() == AL_NO_ERROR)
        {
            alFilteri(s.mSendFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            // At a high-frequency gain of 1 the low-pass filter treats all frequencies alike,
            // leaving its overall gain as the only control over the send.
            alFilterf(s.mSendFilter, AL_LOWPASS_GAINHF, 1.0f);
        }
        else
        {
            s.mEfx = false;
        }
    }
    // Must be set before the three calls below, which refuse to work on a system that is not
    // running. They hand the settings kept from earlier to the new context.
    s.mRunning = true;
    Set3DSettings(s.mDopplerScale, s.mDistanceFactor, s.mRolloffScale);
    SetReverb(s.mReverb);
    SetListener(s.mListenerPosition, s.mListenerVelocity, s.mListenerForward, s.mListenerUp);
    return true;
}

bool SoundSystem::IsRunning() const
{
    return mState->mRunning;
}

// Releases in order of dependence: voices let go of their buffers and reverb send, then buffers,
// slot, effect and filter are deleted, then the context, and the device last. The null and zero
// checks let it run on a system never started, half started or already shut down, which Create, a
// failing Init and the destructor rely on.
void SoundSystem::Shutdown()
{
    State& s = *mState;
    if (s.mContext != nullptr)
    {
        s.Bind();
        for (VoiceRecord& voice : s.mVoices)
        {
            if (voice.mSource != 0)
            {
                alSourceStop(voice.mSource);
                // AL refuses to delete a buffer that is still attached to a source, so it is
                // detached before the sounds are released.
                alSourcei(voice.mSource, AL_BUFFER, 0);
                // Likewise, an effect slot cannot be deleted while a source still sends to it.
                alSource3i(voice.mSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0,
                           AL_FILTER_NULL);
                alDeleteSources(1, &voice.mSource);
            }
        }
        for (const SoundRecord& sound : s.mSounds)
        {
            // Deleting buffer name 0 is allowed and does nothing, so these need no check.
            alDeleteBuffers(1, &sound.mMonoBuffer);
            alDeleteBuffers(1, &sound.mBuffer);
        }
        if (s.mReverbSlot != 0)
        {
            alAuxiliaryEffectSloti(s.mReverbSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
            alDeleteAuxiliaryEffectSlots(1, &s.mReverbSlot);
        }
        if (s.mReverbEffect != 0)
            alDeleteEffects(1, &s.mReverbEffect);
        if (s.mSendFilter != 0)
            alDeleteFilters(1, &s.mSendFilter);
        // A context has to stop being current before it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.mContext);
    }
    if (s.mDevice != nullptr)
        alcCloseDevice(s.mDevice);

    // Settings, the reverb and the listener stay for the next start.
    State fresh;
    fresh.mDopplerScale = s.mDopplerScale;
    fresh.mDistanceFactor = s.mDistanceFactor;
    fresh.mRolloffScale = s.mRolloffScale;
    fresh.mReverb = s.mReverb;
    fresh.mListenerPosition = s.mListenerPosition;
    fresh.mListenerVelocity = s.mListenerVelocity;
    fresh.mListenerForward = s.mListenerForward;
    fresh.mListenerUp = s.mListenerUp;
    // Replacing the whole state resets everything not copied above, mRunning, the epoch and the
    // lists included. A new field that should survive a restart has to be copied there too.
    s = std::move(fresh);
}

void SoundSystem::Update()
{
    if (!mState->mRunning)
        return;
    mState->Bind();
    mState->ReapEnded();
}

bool SoundSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    State& s = *mState;
    // All values are checked before any is stored, so a refused call leaves the earlier settings
    // whole.
    if (!s.mRunning || !std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) ||
        !std::isfinite(rolloffScale) || dopplerScale < 0.0f || !(distanceFactor > 0.0f) ||
        rolloffScale < 0.0f)
        return false;
    s.Bind();
    s.mDopplerScale = dopplerScale;
    s.mDistanceFactor = distanceFactor;
    s.mRolloffScale = rolloffScale;
    alDopplerFactor(dopplerScale);
    // AL takes the speed in the units of the positions: a factor of 100 gives 34330 units per
    // second.
    alSpeedOfSound(kSpeedOfSound * distanceFactor);
    for (VoiceRecord& voice : s.mVoices)
    {
        // Generation 0 marks a voice that no channel uses. The others are placed again because AL
        // keeps the roll-off per source, not for the whole context.
        if (voice.mGeneration != 0)
            s.ApplyPlacement(voice);
    }
    return true;
}

bool SoundSystem::Get3DSettings(float& dopplerScale, float& distanceFactor,
                                float& rolloffScale) const
{
    if (!mState->mRunning)
        return false;
    dopplerScale = mState->mDopplerScale;
    distanceFactor = mState->mDistanceFactor;
    rolloffScale = mState->mRolloffScale;
    return true;
}

bool SoundSystem::SetReverb(const ReverbProperties& properties)
{
    State& s = *mState;
    if (!s.mRunning)
        return false;
    // Stored even without the effects extension, so the call still succeeds, GetReverb returns the
    // values and the next Init applies them.
    s.mReverb = properties;
    if (!s.mEfx)
        return true;
    s.Bind();
    // Whether the EAX reverb exists is found by trying to select it, so older errors are cleared
    // first.
    alGetError();
    alEffecti(s.mReverbEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // Reading the error also clears it, so falling back to the standard reverb does not count as a
    // failure in the result below.
    const bool eax = alGetError() == AL_NO_ERROR;
    if (!eax)
        alEffecti(s.mReverbEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    ApplyReverbEffect(s.mReverbEffect, eax, properties);
    // The slot copies the effect when it is attached, so it is attached after every change.
    alAuxiliaryEffectSloti(s.mReverbSlot, AL_EFFECTSLOT_EFFECT,
                           static_cast<ALint>(s.mReverbEffect));
    // Covers every parameter as well as the attachment. The properties stay stored even when this
    // reports false.
    return alGetError() == AL_NO_ERROR;
}

bool SoundSystem::GetReverb(ReverbProperties& properties) const
{
    if (!mState->mRunning)
        return false;
    properties = mState->mReverb;
    return true;
}

bool SoundSystem::SetListener(const Vector3& position, const Vector3& velocity,
                              const Vector3& forward, const Vector3& up)
{
    State& s = *mState;
    if (!s.mRunning || !Finite(position) || !Finite(velocity))
        return false;
    s.Bind();
    // Init passes these very fields as arguments, so the assignments must go on working when
    // source and target are the same object.
    s.mListenerPosition = position;
    s.mListenerVelocity = velocity;
    if (UsableOrientation(forward, up))
    {
        s.mListenerForward = forward;
        s.mListenerUp = up;
    }
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    // Built from the stored pair, not the arguments, so an unusable orientation sends the previous
    // one again. AL expects forward first, then up.
    const ALfloat orientation[6] = {s.mListenerForward.x, s.mListenerForward.y,
                                    s.mListenerForward.z, s.mListenerUp.x,
                                    s.mListenerUp.y,      s.mListenerUp.z};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

bool SoundSystem::GetListener(Vector3& position, Vector3& velocity, Vector3& forward,
                              Vector3& up) const
{
    const State& s = *mState;
    if (!s.mRunning)
        return false;
    position = s.mListenerPosition;
    velocity = s.mListenerVelocity;
    forward = s.mListenerForward;
    up = s.mListenerUp;
    return true;
}

int SoundSystem::VoiceCount() const
{
    // Shutdown empties the list, so this is 0 until Init makes new voices.
    return static_cast<int>(mState->mVoices.size());
}

bool SoundSystem::RenderLoopback(float* interleavedStereo, int frames)
{
    State& s = *mState;
    if (!s.mRunning || !s.mLoopback || interleavedStereo == nullptr || frames < 0)
        return false;
    s.Bind();
    // On a loopback device the mix advances only when it is pulled: 480 frames at 48000 Hz move it
    // on by 10 ms and write 960 floats.
    alcRenderSamplesSOFT(s.mDevice, interleavedStereo, frames);
    return true;
}

// Decodes the file, then fills two AL buffers from it: a mono one for positioned playback and a
// two-channel one for playback at the listener's head. The record is added only once both exist,
// so a failure leaves no partial sound behind.
bool SoundSystem::CreateSound(const std::string& nativePath, Sound& sound, std::string& error)
{
    State& s = *mState;
    if (!s.mRunning)
    {
        error = "no audio device";
        return false;
    }
    DecodedSound decoded;
    if (!DecodeSoundFile(nativePath, decoded, error))
        return false;
    s.Bind();

    SoundRecord record;
    record.mSampleRate = decoded.mSampleRate;
    // The file's own channel count, which GetSoundFormat reports; it may differ from that of both
    // buffers.
    record.mChannels = decoded.mChannels;
    record.mFrames = static_cast<std::int64_t>(decoded.Frames());
    // Positioned playback takes a mono mix: the mixer places only mono sources.
    const std::vector<std::int16_t> mixed =
        decoded.mChannels == 1 ? std::vector<std::int16_t>{} : MixToMono(decoded);
    // A reference spares copying a mono sound, and both vectors it may refer to live until the
    // function returns.
    const std::vector<std::int16_t>& mono = decoded.mChannels == 1 ? decoded.mSamples : mixed;
    record.mMonoBuffer = MakeBuffer(mono, 1, decoded.mSampleRate);
    // At the listener's head each of two channels goes straight to one ear at its own level. The
    // mixer would pan a mono source to the centre at some 0.6 of its level, so a mono sound (and
    // the mono mix of one with more than two channels) is played from a copy in both channels.
    record.mBuffer = decoded.mChannels == 2
                         ? MakeBuffer(decoded.mSamples, 2, decoded.mSampleRate)
                         : MakeBuffer(BothChannels(mono), 2, decoded.mSampleRate);
    // A sound needs both buffers, so when one fails the other is released as well.
    if (record.mBuffer == 0 || record.mMonoBuffer == 0)
    {
        if (record.mBuffer != 0)
            alDeleteBuffers(1, &record.mBuffer);
        if (record.mMonoBuffer != 0)
            alDeleteBuffers(1, &record.mMonoBuffer);
        error = "the mixer refused the samples";
        return false;
    }
    s.mSounds.push_back(record);
    // The handle is the record's place in the list plus the current epoch: the third sound gets
    // index 2. Records must therefore keep their places for as long as handles to them are in use.
    sound = Sound{static_cast<std::uint32_t>(s.mSounds.size() - 1), s.mEpoch};
    return true;
}

bool SoundSystem::GetSoundFormat(Sound sound, int& sampleRate, int& channels,
                                 std::int64_t& frames) const
{
    const SoundRecord* record = mState->FindSound(sound);
    // The outputs are left untouched when the handle matches no sound.
    if (record == nullptr)
        return false;
    sampleRate = record->mSampleRate;
    channels = record->mChannels;
    frames = record->mFrames;
    return true;
}

} // namespace TolvekEngine::Platform::Audio
