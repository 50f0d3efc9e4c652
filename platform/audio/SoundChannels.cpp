// Channels (sounds playing on voices) and the channel groups above them.

#include "platform/audio/SoundSystemState.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine::Platform::Audio
{

namespace
{

// Keeps NaN and infinity out of the voice records. A stored NaN would also never equal itself, so
// the change test in Set3DAttributes would fail on each call.
bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ALint SourceState(ALuint source)
{
    // OpenAL leaves the value alone when the query fails, so a source that cannot be asked reads
    // as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A getter's answer: one field of the record a handle found; false, out untouched, when the
// handle found none.
template <typename Record, typename Field>
bool ReadField(const Record* record, Field Record::*field, Field& out)
{
    if (record == nullptr)
        return false;
    out = record->*field;
    return true;
}

} // namespace

// --- State helpers --------------------------------------------------------------------------

void SoundSystem::State::Bind() const
{
    // OpenAL source calls carry no context and act on the current one, so code that touches a
    // source binds this system's context first. The comparison avoids switching when it is already
    // current.
    if (mContext != nullptr && alcGetCurrentContext() != mContext)
        alcMakeContextCurrent(mContext);
}

// Sounds share the system's epoch as their generation instead of having one each, so a handle from
// another epoch fails here even when its index is in range.
const SoundRecord* SoundSystem::State::FindSound(Sound sound) const
{
    if (!mRunning || sound.IsNull() || sound.mGeneration != mEpoch ||
        sound.mIndex >= mSounds.size())
        return nullptr;
    return &mSounds[sound.mIndex];
}

GroupRecord* SoundSystem::State::FindGroup(ChannelGroup group)
{
    if (!mRunning || group.IsNull() || group.mGeneration != mEpoch ||
        group.mIndex >= mGroups.size())
        return nullptr;
    return &mGroups[group.mIndex];
}

const GroupRecord* SoundSystem::State::FindGroup(ChannelGroup group) const
{
    // The non-const lookup changes nothing, so casting const away here only shares its checks.
    return const_cast<State*>(this)->FindGroup(group);
}

// Voices are reused, so each has its own generation. If voice 3 played as generation 41 and was
// then given to a sound with generation 57, the handle {3, 41} no longer matches. Null handles are
// refused first because a free voice also has generation 0 and would otherwise match. The mixer is
// not asked whether the sound has ended; FindLiveVoice does that.
VoiceRecord* SoundSystem::State::FindVoice(Channel channel)
{
    if (!mRunning || channel.IsNull() || channel.mVoice >= mVoices.size())
        return nullptr;
    VoiceRecord& voice = mVoices[channel.mVoice];
    return voice.mGeneration == channel.mGeneration ? &voice : nullptr;
}

const VoiceRecord* SoundSystem::State::FindVoice(Channel channel) const
{
    return const_cast<State*>(this)->FindVoice(channel);
}

// Like FindVoice, but a voice whose sound has run out is freed on the spot, so its handle goes
// stale. That side effect is why IsPlaying and GetPosition are not const.
VoiceRecord* SoundSystem::State::FindLiveVoice(Channel channel)
{
    VoiceRecord* voice = FindVoice(channel);
    if (voice == nullptr)
        return nullptr;
    Bind();
    if (HasEnded(*voice))
    {
        Release(*voice);
        return nullptr;
    }
    return voice;
}

ChannelGroup SoundSystem::State::GroupHandle(std::uint32_t index) const
{
    return ChannelGroup{index, mEpoch};
}

// Multiplies the volumes from the group up to the root, where a negative parent ends the walk. A
// group at 0.5 inside one at 0.8 under a master at 1.0 gives 0.4. The walk ends only because
// AddGroup refuses to form a loop.
float SoundSystem::State::ChainVolume(std::uint32_t group) const
{
    float volume = 1.0f;
    for (int g = static_cast<int>(group); g >= 0; g = mGroups[static_cast<size_t>(g)].mParent)
        volume *= mGroups[static_cast<size_t>(g)].mVolume;
    return volume;
}

// One paused group anywhere on the way up is enough.
bool SoundSystem::State::ChainPaused(std::uint32_t group) const
{
    for (int g = static_cast<int>(group); g >= 0; g = mGroups[static_cast<size_t>(g)].mParent)
    {
        if (mGroups[static_cast<size_t>(g)].mPaused)
            return true;
    }
    return false;
}

// A group counts as within itself, so callers reach the voices directly in a group and those
// further down with one test.
bool SoundSystem::State::IsWithin(std::uint32_t group, std::uint32_t ancestor) const
{
    for (int g = static_cast<int>(group); g >= 0; g = mGroups[static_cast<size_t>(g)].mParent)
    {
        if (static_cast<std::uint32_t>(g) == ancestor)
            return true;
    }
    return false;
}

bool SoundSystem::State::HasEnded(const VoiceRecord& voice) const
{
    // Only the end of its sound stops a source: pausing holds it in the paused or the initial
    // state, and a voice that is stopped on purpose is freed at once.
    return SourceState(voice.mSource) == AL_STOPPED;
}

// Frees the voice but keeps its OpenAL source for the next sound. The source is stopped first
// because OpenAL refuses a buffer change on a playing one; detaching the buffer and the reverb
// slot leaves no reference to them behind. The caller binds the context beforehand.
void SoundSystem::State::Release(VoiceRecord& voice)
{
    alSourceStop(voice.mSource);
    alSourcei(voice.mSource, AL_BUFFER, 0);
    if (mEfx)
        alSource3i(voice.mSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    const ALuint source = voice.mSource;
    // Resetting the whole record returns the settings to their defaults and makes existing handles
    // stale; only the source name is carried over.
    voice = VoiceRecord{};
    voice.mSource = source;
}

void SoundSystem::State::ReapEnded()
{
    // A looping or held source cannot reach its end, so only the others are asked.
    for (VoiceRecord& voice : mVoices)
    {
        if (voice.mGeneration != 0 && !voice.mLoop && !voice.mHeld && HasEnded(voice))
            Release(voice);
    }
}

// The group part is recomputed from the tree each time, so this has to run again whenever a volume
// or a parent above the voice changes. A voice at 0.5 under a chain of 0.4 plays at 0.2.
void SoundSystem::State::ApplyGain(const VoiceRecord& voice) const
{
    alSourcef(voice.mSource, AL_GAIN, voice.mVolume * ChainVolume(voice.mGroup));
}

// OpenAL knows only a speed factor, so the wanted frequency is divided by the sound's own rate. A
// 44100 Hz sound set to 22050 Hz with pitch 2 gives 1.0. PlaySound starts the frequency at the
// sound's rate, which leaves just the pitch.
void SoundSystem::State::ApplyPitch(const VoiceRecord& voice) const
{
    const SoundRecord& sound = mSounds[voice.mSound];
    alSourcef(voice.mSource, AL_PITCH,
              voice.mPitch * voice.mFrequency / static_cast<float>(sound.mSampleRate));
}

void SoundSystem::State::ApplyHold(VoiceRecord& voice) const
{
    // The channel's own pause and that of its groups are kept apart and joined here, so releasing
    // one does not lift the other: a channel paused by itself stays held when its group resumes.
    const bool hold = voice.mPaused || ChainPaused(voice.mGroup);
    if (hold == voice.mHeld)
        return;
    const ALint state = SourceState(voice.mSource);
    if (hold)
    {
        // A source that has not started stays in the initial state, and one that has ended stays
        // stopped.
        if (state == AL_PLAYING)
            alSourcePause(voice.mSource);
    }
    else if (state == AL_PAUSED || state == AL_INITIAL)
    {
        // Starts a source that was paused, or one that was held before it ever played. A stopped
        // source is left out, since playing it would start a finished sound again.
        alSourcePlay(voice.mSource);
    }
    voice.mHeld = hold;
}

// Gives the playing position in sample frames. After a buffer swap on a held voice the source is
// in the initial state, so the frame it will start from comes from the record.
ALint SoundSystem::State::CurrentFrame(const VoiceRecord& voice) const
{
    const ALint state = SourceState(voice.mSource);
    if (state == AL_INITIAL)
        return voice.mPendingOffset;
    if (state == AL_STOPPED)
        return 0;
    ALint frame = 0;
    alGetSourcei(voice.mSource, AL_SAMPLE_OFFSET, &frame);
    return frame;
}

// Sends the voice's whole spatial setup to its source. The level is a switch and not a blend: from
// 0.5 up the voice plays the mono buffer at its position, because OpenAL places only mono sound in
// space; below that it plays the sound's own buffer without any position.
void SoundSystem::State::ApplyPlacement(VoiceRecord& voice) const
{
    const SoundRecord& sound = mSounds[voice.mSound];
    const bool positioned = voice.mLevel >= 0.5f;
    const ALuint wanted = positioned ? sound.mMonoBuffer : sound.mBuffer;
    const ALuint source = voice.mSource;
    // An ended voice keeps its buffer: rewinding would move it from stopped to initial, and
    // HasEnded would no longer see that it is over.
    if (wanted != voice.mAttachedBuffer && !HasEnded(voice))
    {
        // A source takes another buffer only while it is not playing: rewind it, swap, and
        // start it again where it was. A held source stays in the initial state and starts
        // from there when it is released.
        const ALint frame = CurrentFrame(voice);
        // Read before the rewind, which puts the source into the initial state whatever it was
        // doing.
        const bool wasPlaying = SourceState(source) == AL_PLAYING;
        alSourceRewind(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(wanted));
        // The offset counts frames, not single channel samples, so the same number fits the mono
        // and the multichannel buffer.
        alSourcei(source, AL_SAMPLE_OFFSET, frame);
        voice.mAttachedBuffer = wanted;
        // Remembered for CurrentFrame, which needs it as long as the source has not been started
        // again.
        voice.mPendingOffset = frame;
        if (wasPlaying)
            alSourcePlay(source);
    }
    if (positioned)
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, voice.mPosition.x, voice.mPosition.y, voice.mPosition.z);
        alSource3f(source, AL_VELOCITY, voice.mVelocity.x, voice.mVelocity.y, voice.mVelocity.z);
        alSourcef(source, AL_ROLLOFF_FACTOR, mRolloffScale);
        alSourcef(source, AL_REFERENCE_DISTANCE, voice.mMinDistance);
        alSourcef(source, AL_MAX_DISTANCE, voice.mMaxDistance);
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    }
    else
    {
        // At the listener's head: no direction, no distance, channels straight to the output.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
}

void SoundSystem::State::ApplyReverbSend(const VoiceRecord& voice) const
{
    // Without the effects extension the send level is still stored and can be read back, but
    // nothing reaches the mixer.
    if (!mEfx)
        return;
    if (voice.mReverbSend > 0.0f)
    {
        // The source copies the filter when it is attached; one filter serves every voice.
        alFilterf(mSendFilter, AL_LOWPASS_GAIN, voice.mReverbSend);
        alSource3i(voice.mSource, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(mReverbSlot), 0,
                   static_cast<ALint>(mSendFilter));
    }
    else
    {
        alSource3i(voice.mSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
}

// --- Channel groups -------------------------------------------------------------------------

ChannelGroup SoundSystem::GetMasterGroup() const
{
    // The master group is index 0; while the system is not running the answer is the null handle.
    return mState->mRunning ? mState->GroupHandle(0) : ChannelGroup{};
}

bool SoundSystem::CreateGroup(const std::string& name, ChannelGroup& group)
{
    State& s = *mState;
    if (!s.mRunning)
        return false;
    // A new group hangs directly under the master, at full volume and not paused. Names are not
    // compared, so two groups may share one.
    s.mGroups.push_back(GroupRecord{name, 0, 1.0f, false});
    group = s.GroupHandle(static_cast<std::uint32_t>(s.mGroups.size() - 1));
    return true;
}

bool SoundSystem::AddGroup(ChannelGroup parent, ChannelGroup child)
{
    State& s = *mState;
    GroupRecord* parentRecord = s.FindGroup(parent);
    GroupRecord* childRecord = s.FindGroup(child);
    // The master cannot be moved, and a parent that lies in the child's own subtree is refused.
    // With B under A, putting A under B would close a loop, and walks such as ChainVolume would
    // never end. The same test refuses a group as its own parent.
    if (parentRecord == nullptr || childRecord == nullptr || child.mIndex == 0 ||
        s.IsWithin(parent.mIndex, child.mIndex))
        return false;
    childRecord->mParent = static_cast<int>(parent.mIndex);
    s.Bind();
    // Gain and hold depend on the groups above, so the voices in the moved subtree are brought up
    // to date; the others keep the same chain.
    for (VoiceRecord& voice : s.mVoices)
    {
        if (voice.mGeneration != 0 && s.IsWithin(voice.mGroup, child.mIndex))
        {
            s.ApplyGain(voice);
            s.ApplyHold(voice);
        }
    }
    return true;
}

bool SoundSystem::GetGroupParent(ChannelGroup group, ChannelGroup& parent) const
{
    const GroupRecord* record = mState->FindGroup(group);
    if (record == nullptr)
        return false;
    // For the master the call succeeds with a null handle, which tells "no parent" apart from a
    // stale group.
    parent = record->mParent < 0 ? ChannelGroup{}
                                 : mState->GroupHandle(static_cast<std::uint32_t>(record->mParent));
    return true;
}

bool SoundSystem::GetGroupName(ChannelGroup group, std::string& name) const
{
    return ReadField(mState->FindGroup(group), &GroupRecord::mName, name);
}

bool SoundSystem::SetGroupVolume(ChannelGroup group, float volume)
{
    State& s = *mState;
    GroupRecord* record = s.FindGroup(group);
    if (record == nullptr || !std::isfinite(volume))
        return false;
    // Negative volumes become silence; there is no upper limit, so a group can also amplify.
    record->mVolume = std::max(volume, 0.0f);
    s.Bind();
    for (VoiceRecord& voice : s.mVoices)
    {
        if (voice.mGeneration != 0 && s.IsWithin(voice.mGroup, group.mIndex))
            s.ApplyGain(voice);
    }
    return true;
}

bool SoundSystem::GetGroupVolume(ChannelGroup group, float& volume) const
{
    return ReadField(mState->FindGroup(group), &GroupRecord::mVolume, volume);
}

bool SoundSystem::SetGroupPaused(ChannelGroup group, bool paused)
{
    State& s = *mState;
    GroupRecord* record = s.FindGroup(group);
    if (record == nullptr)
        return false;
    record->mPaused = paused;
    s.Bind();
    // ApplyHold decides for each voice, so resuming this group leaves voices held that are paused
    // themselves or sit under another paused group.
    for (VoiceRecord& voice : s.mVoices)
    {
        if (voice.mGeneration != 0 && s.IsWithin(voice.mGroup, group.mIndex))
            s.ApplyHold(voice);
    }
    return true;
}

bool SoundSystem::GetGroupPaused(ChannelGroup group, bool& paused) const
{
    return ReadField(mState->FindGroup(group), &GroupRecord::mPaused, paused);
}

// Frees the voices in the group and below it, so their handles go stale; the groups themselves
// stay and can take new sounds.
bool SoundSystem::StopGroup(ChannelGroup group)
{
    State& s = *mState;
    if (s.FindGroup(group) == nullptr)
        return false;
    s.Bind();
    for (VoiceRecord& voice : s.mVoices)
    {
        if (voice.mGeneration != 0 && s.IsWithin(voice.mGroup, group.mIndex))
            s.Release(voice);
    }
    return true;
}

// --- Channels -------------------------------------------------------------------------------

bool SoundSystem::PlaySound(Sound sound, ChannelGroup group, bool paused, Channel& channel)
{
    State& s = *mState;
    const SoundRecord* record = s.FindSound(sound);
    if (record == nullptr)
        return false;
    // A null group means the master, while a stale one is refused below.
    if (group.IsNull())
        group = s.GroupHandle(0);
    if (s.FindGroup(group) == nullptr)
        return false;
    s.Bind();

    // A voice is looked for in three steps: one already free, then one freed by ReapEnded, and
    // last the oldest one taken over. The mixer is therefore asked about ended sounds only when no
    // voice is free.
    auto isFree = [](const VoiceRecord& v) { return v.mGeneration == 0; };
    auto found = std::find_if(s.mVoices.begin(), s.mVoices.end(), isFree);
    if (found == s.mVoices.end())
    {
        s.ReapEnded();
        found = std::find_if(s.mVoices.begin(), s.mVoices.end(), isFree);
    }
    if (found == s.mVoices.end())
    {
        // Every voice is busy: the oldest channel gives its voice up and its handle goes stale.
        found = std::min_element(s.mVoices.begin(), s.mVoices.end(),
                                 [](const VoiceRecord& a, const VoiceRecord& b)
                                 { return a.mStartOrder < b.mStartOrder; });
        s.Release(*found);
    }

    VoiceRecord& voice = *found;
    // The fresh generation is what makes the new handle valid and keeps older handles to this
    // voice stale.
    voice.mGeneration = NextGeneration();
    voice.mStartOrder = ++s.mStartCounter;
    voice.mSound = sound.mIndex;
    voice.mGroup = group.mIndex;
    voice.mFrequency = static_cast<float>(record->mSampleRate);
    voice.mPaused = paused;

    const ALuint source = voice.mSource;
    alSourceRewind(source);
    // Chosen by the same rule as in ApplyPlacement, so that call finds the right buffer attached
    // and skips its swap.
    voice.mAttachedBuffer = voice.mLevel >= 0.5f ? record->mMonoBuffer : record->mBuffer;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(voice.mAttachedBuffer));
    // Release resets the record but not this source property, so a loop set for the previous sound
    // would otherwise carry over.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // Placement, gain, pitch and reverb are all set before the source starts, so that nothing is
    // heard with the last sound's settings.
    s.ApplyPlacement(voice);
    s.ApplyGain(voice);
    s.ApplyPitch(voice);
    s.ApplyReverbSend(voice);
    // Set directly and not through ApplyHold, which acts only on a change: for a voice that is not
    // held it would return early and never start the source.
    voice.mHeld = paused || s.ChainPaused(voice.mGroup);
    if (!voice.mHeld)
        alSourcePlay(source);

    channel = Channel{static_cast<std::uint32_t>(found - s.mVoices.begin()), voice.mGeneration};
    return true;
}

// Paused and held channels count as playing; only the end of the sound, a stop or the loss of the
// voice makes this false.
bool SoundSystem::IsPlaying(Channel channel)
{
    return mState->FindLiveVoice(channel) != nullptr;
}

bool SoundSystem::Stop(Channel channel)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    mState->Bind();
    mState->Release(*voice);
    return true;
}

bool SoundSystem::SetPaused(Channel channel, bool paused)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    mState->Bind();
    // Resuming a channel inside a paused group clears only its own flag; it starts to sound when
    // the group is released.
    voice->mPaused = paused;
    mState->ApplyHold(*voice);
    return true;
}

bool SoundSystem::GetPaused(Channel channel, bool& paused) const
{
    // Only the channel's own flag; IsPaused also counts the groups above it.
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mPaused, paused);
}

bool SoundSystem::IsPaused(Channel channel, bool& paused) const
{
    const VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    paused = voice->mPaused || mState->ChainPaused(voice->mGroup);
    return true;
}

bool SoundSystem::SetVolume(Channel channel, float volume)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !std::isfinite(volume))
        return false;
    mState->Bind();
    // Clamped at zero only, so values above 1 are kept and multiply with the group volumes.
    voice->mVolume = std::max(volume, 0.0f);
    mState->ApplyGain(*voice);
    return true;
}

bool SoundSystem::GetVolume(Channel channel, float& volume) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mVolume, volume);
}

bool SoundSystem::SetPitch(Channel channel, float pitch)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !std::isfinite(pitch))
        return false;
    mState->Bind();
    // Kept apart from the frequency; ApplyPitch multiplies the two, so setting one does not undo
    // the other.
    voice->mPitch = std::max(pitch, 0.0f);
    mState->ApplyPitch(*voice);
    return true;
}

bool SoundSystem::GetPitch(Channel channel, float& pitch) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mPitch, pitch);
}

bool SoundSystem::SetFrequency(Channel channel, float frequency)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    // Zero and negative rates are refused here, whereas SetPitch turns a negative value into 0.
    if (voice == nullptr || !std::isfinite(frequency) || !(frequency > 0.0f))
        return false;
    mState->Bind();
    voice->mFrequency = frequency;
    mState->ApplyPitch(*voice);
    return true;
}

bool SoundSystem::GetFrequency(Channel channel, float& frequency) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mFrequency, frequency);
}

bool SoundSystem::SetLoop(Channel channel, bool loop)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    mState->Bind();
    // The record needs the flag as well as the source, because ReapEnded skips looping voices
    // without asking the mixer.
    voice->mLoop = loop;
    alSourcei(voice->mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return true;
}

bool SoundSystem::GetLoop(Channel channel, bool& loop) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mLoop, loop);
}

bool SoundSystem::Set3DLevel(Channel channel, float level)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !std::isfinite(level))
        return false;
    mState->Bind();
    // Only crossing 0.5 changes the buffer: going from 0.2 to 0.4 keeps it, while going on to 0.6
    // swaps to the mono one at the same frame.
    voice->mLevel = std::clamp(level, 0.0f, 1.0f);
    mState->ApplyPlacement(*voice);
    return true;
}

bool SoundSystem::Get3DLevel(Channel channel, float& level) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mLevel, level);
}

bool SoundSystem::Set3DMinMaxDistance(Channel channel, float minDistance, float maxDistance)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    // Equal distances are accepted; a negative minimum or a maximum below the minimum changes
    // nothing.
    if (voice == nullptr || !std::isfinite(minDistance) || !std::isfinite(maxDistance) ||
        minDistance < 0.0f || maxDistance < minDistance)
        return false;
    mState->Bind();
    voice->mMinDistance = minDistance;
    voice->mMaxDistance = maxDistance;
    // A voice without a position only stores the distances; ApplyPlacement sends them once its
    // level reaches 0.5.
    if (voice->mLevel >= 0.5f)
    {
        alSourcef(voice->mSource, AL_REFERENCE_DISTANCE, minDistance);
        alSourcef(voice->mSource, AL_MAX_DISTANCE, maxDistance);
    }
    return true;
}

bool SoundSystem::Get3DMinMaxDistance(Channel channel, float& minDistance, float& maxDistance) const
{
    const VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    minDistance = voice->mMinDistance;
    maxDistance = voice->mMaxDistance;
    return true;
}

bool SoundSystem::Set3DSpread(Channel channel, float degrees)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !std::isfinite(degrees))
        return false;
    voice->mSpread = std::clamp(degrees, 0.0f, 360.0f);
    return true;
}

bool SoundSystem::Get3DSpread(Channel channel, float& degrees) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mSpread, degrees);
}

bool SoundSystem::SetReverbSend(Channel channel, float level)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !std::isfinite(level))
        return false;
    mState->Bind();
    // A level of 0 takes the voice off the reverb slot altogether instead of sending silence to
    // it.
    voice->mReverbSend = std::clamp(level, 0.0f, 1.0f);
    mState->ApplyReverbSend(*voice);
    return true;
}

bool SoundSystem::GetReverbSend(Channel channel, float& level) const
{
    return ReadField(mState->FindVoice(channel), &VoiceRecord::mReverbSend, level);
}

bool SoundSystem::Set3DAttributes(Channel channel, const Vector3& position, const Vector3& velocity)
{
    VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr || !Finite(position) || !Finite(velocity))
        return false;
    // Most sounds do not move from one frame to the next; the mixer is told only of changes.
    if (position == voice->mPosition && velocity == voice->mVelocity)
        return true;
    voice->mPosition = position;
    voice->mVelocity = velocity;
    // For a voice below 0.5 the values wait in the record. Sending them now would move it away
    // from the listener's head, where ApplyPlacement put it.
    if (voice->mLevel >= 0.5f)
    {
        mState->Bind();
        alSource3f(voice->mSource, AL_POSITION, position.x, position.y, position.z);
        alSource3f(voice->mSource, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    }
    return true;
}

bool SoundSystem::Get3DAttributes(Channel channel, Vector3& position, Vector3& velocity) const
{
    const VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    position = voice->mPosition;
    velocity = voice->mVelocity;
    return true;
}

bool SoundSystem::SetChannelGroup(Channel channel, ChannelGroup group)
{
    State& s = *mState;
    VoiceRecord* voice = s.FindVoice(channel);
    if (voice == nullptr)
        return false;
    if (group.IsNull())
        group = s.GroupHandle(0);
    if (s.FindGroup(group) == nullptr)
        return false;
    s.Bind();
    voice->mGroup = group.mIndex;
    // Both follow from the group chain, so moving a channel can change its loudness at once and
    // pause or resume it.
    s.ApplyGain(*voice);
    s.ApplyHold(*voice);
    return true;
}

bool SoundSystem::GetChannelGroup(Channel channel, ChannelGroup& group) const
{
    const VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    group = mState->GroupHandle(voice->mGroup);
    return true;
}

bool SoundSystem::GetSound(Channel channel, Sound& sound) const
{
    const VoiceRecord* voice = mState->FindVoice(channel);
    if (voice == nullptr)
        return false;
    // The voice stores only the index. The current epoch completes the handle, because sounds are
    // kept until the system shuts down.
    sound = Sound{voice->mSound, mState->mEpoch};
    return true;
}

bool SoundSystem::GetPosition(Channel channel, double& seconds)
{
    State& s = *mState;
    VoiceRecord* voice = s.FindLiveVoice(channel);
    if (voice == nullptr)
        return false;
    // Divides by the sound's own rate, so the result is a place in the sound and not elapsed time:
    // frame 66150 at 44100 Hz is 1.5 seconds at whatever pitch it plays.
    seconds = static_cast<double>(s.CurrentFrame(*voice)) /
              static_cast<double>(s.mSounds[voice->mSound].mSampleRate);
    return true;
}

} // namespace TolvekEngine::Platform::Audio
