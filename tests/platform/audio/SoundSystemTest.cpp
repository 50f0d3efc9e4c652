// The audio layer's own rules, measured where they can be heard: the mix is pulled from a
// loopback device, so every run hears the same samples without waiting in real time.

#include "platform/audio/SoundSystem.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace TolvekEngine::Platform::Audio;
using TolvekTest::SampleBlock;
using TolvekTest::SoundFileKind;

// Used both to open the loopback device and to turn seconds into frames in Render, so the two
// cannot drift apart.
constexpr int kRate = 48000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each test gets its own running system on a loopback device. Sound time moves on only as Render
// pulls frames, so positions and levels can be checked exactly. The helpers use EXPECT and not
// ASSERT because they return values, which a fatal assertion does not allow.
class LoopbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSystem.CreateLoopback(kRate));
        // Init follows the creation of the device, and its 200 is the number of voices, which the
        // test of busy voices counts on.
        ASSERT_TRUE(mSystem.Init(200));
        // The listener at the origin, looking down -z with +y up: +x is to its right.
        ASSERT_TRUE(mSystem.SetListener({}, {}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}));
    }

    // Writes a sine of half amplitude at 44100 Hz and loads it. The device runs at 48000 Hz, so
    // these sounds are resampled when rendered. With onlyFirstChannel the tone is in the left
    // channel alone.
    Sound Load(const std::string& name, int channels = 1, double seconds = 1.0,
               double frequency = 440.0, bool onlyFirstChannel = false)
    {
        const auto path = mDir.Path() / name;
        EXPECT_TRUE(TolvekTest::WriteSine(path, SoundFileKind::Wav16, channels, 44100, seconds,
                                          frequency, 0.5, onlyFirstChannel));
        Sound sound;
        std::string error;
        EXPECT_TRUE(mSystem.CreateSound(path.string(), sound, error)) << error;
        return sound;
    }

    SampleBlock Render(double seconds)
    {
        SampleBlock block;
        block.mSampleRate = kRate;
        const int frames = static_cast<int>(seconds * kRate);
        // Two floats for each frame, left and right: 0.25 s is 12000 frames and 24000 floats.
        block.mSamples.resize(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(mSystem.RenderLoopback(block.mSamples.data(), frames));
        return block;
    }

    // A failed start is reported but the handle is still returned, so a test goes on with a handle
    // that later calls should refuse.
    Channel Play(Sound sound, ChannelGroup group = {}, bool paused = false)
    {
        Channel channel;
        EXPECT_TRUE(mSystem.PlaySound(sound, group, paused, channel));
        return channel;
    }

    // Declared before mSystem and so destroyed after it: the sound files outlive the system that
    // loaded them.
    TolvekTest::TempDir mDir;
    SoundSystem mSystem;
};

TEST(SoundSystemWithoutDevice, IsSilentAndEveryCallIsHarmless)
{
    SoundSystem system;
    // The named device does not exist, and everything after this must cope with that: calls answer
    // false, counts are 0 and handles stay null.
    EXPECT_FALSE(system.Create("Tolvek test: no such device"));
    EXPECT_FALSE(system.Init(200));
    EXPECT_FALSE(system.IsRunning());
    EXPECT_EQ(system.VoiceCount(), 0);

    TolvekTest::TempDir dir;
    const auto path = dir.Path() / "tone.wav";
    // A proper file, so the refusal to load it below can come only from the system not running.
    ASSERT_TRUE(TolvekTest::WriteSine(path, SoundFileKind::Wav16, 1, 44100, 0.1, 440.0));
    Sound sound;
    std::string error;
    EXPECT_FALSE(system.CreateSound(path.string(), sound, error));
    EXPECT_TRUE(sound.IsNull());

    const ChannelGroup master = system.GetMasterGroup();
    EXPECT_TRUE(master.IsNull());
    ChannelGroup group;
    EXPECT_FALSE(system.CreateGroup("SFX", group));
    EXPECT_FALSE(system.SetGroupVolume(master, 0.5f));
    EXPECT_FALSE(system.SetGroupPaused(master, true));
    EXPECT_FALSE(system.StopGroup(master));
    Channel channel;
    EXPECT_FALSE(system.PlaySound(sound, master, false, channel));
    EXPECT_FALSE(system.IsPlaying(channel));
    // This handle is filled in by hand, so the setters are also tried with values that no call to
    // PlaySound gave out.
    EXPECT_FALSE(system.SetVolume(Channel{0, 1}, 1.0f));
    EXPECT_FALSE(system.Set3DAttributes(Channel{0, 1}, {}, {}));
    EXPECT_FALSE(system.Set3DSettings(1.0f, 0.01f, 1.0f));
    EXPECT_FALSE(system.SetReverb(ReverbProperties{}));
    EXPECT_FALSE(system.SetListener({}, {}, {0, 0, -1}, {0, 1, 0}));
    float buffer[8] = {};
    // Eight floats are four stereo frames. The buffer is the right size, so the refusal is not
    // about its length.
    EXPECT_FALSE(system.RenderLoopback(buffer, 4));
    // These two return nothing to check; they only have to come back without a running device.
    system.Update();
    system.Shutdown();
}

TEST(SoundSystemOnTheDefaultDevice, OpensAndMakesItsVoices)
{
    // The tests run with the null back end as the default device.
    SoundSystem system;
    ASSERT_TRUE(system.Create());
    ASSERT_TRUE(system.Init(200));
    EXPECT_TRUE(system.IsRunning());
    EXPECT_EQ(system.VoiceCount(), 200);
    float buffer[8] = {};
    EXPECT_FALSE(system.RenderLoopback(buffer, 4)) << "only a loopback device is pulled";
    system.Shutdown();
    // Shutdown must also end the running state, not just release the device.
    EXPECT_FALSE(system.IsRunning());
}

TEST_F(LoopbackTest, VolumeMultipliesDownTheGroupChainAndPauseHoldsFromAbove)
{
    // The five renders below come to one second in all, so a two-second tone cannot run out and
    // pass for silence.
    const Sound tone = Load("tone.wav", 1, 2.0);
    ChannelGroup outer, inner;
    ASSERT_TRUE(mSystem.CreateGroup("outer", outer));
    ASSERT_TRUE(mSystem.CreateGroup("inner", inner));
    // The parent comes first, so the chain is master, outer, inner, and the channel hangs below
    // inner. The two calls after it would close a loop, which would leave the walk up the chain
    // without an end.
    ASSERT_TRUE(mSystem.AddGroup(outer, inner));
    EXPECT_FALSE(mSystem.AddGroup(inner, outer)) << "a group cannot go below its own child";
    EXPECT_FALSE(mSystem.AddGroup(inner, mSystem.GetMasterGroup()));
    ChannelGroup parent;
    ASSERT_TRUE(mSystem.GetGroupParent(inner, parent));
    EXPECT_EQ(parent, outer);

    const Channel channel = Play(tone, inner);
    // Level 0 plays the sound flat, so distance and direction do not enter into the measured
    // volume.
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 0.0f));
    // The window leaves out the first 50 ms, where the start of a tone or a change of volume could
    // still disturb the level. This value is the reference for the ratios below.
    const double full = Render(0.2).Rms(0, 0.05, 0.2);
    RecordProperty("centred mono RMS", std::to_string(full));
    // Stops here if the tone is not heard, since the ratios below would then divide by almost
    // nothing.
    ASSERT_GT(full, 0.05);

    ASSERT_TRUE(mSystem.SetGroupVolume(mSystem.GetMasterGroup(), 0.5f));
    ASSERT_TRUE(mSystem.SetGroupVolume(outer, 0.5f));
    ASSERT_TRUE(mSystem.SetVolume(channel, 0.8f));
    const double chained = Render(0.2).Rms(0, 0.05, 0.2);
    // The master's 0.5, outer's 0.5 and the channel's 0.8 multiply to 0.2. Inner was never changed
    // and adds no factor.
    EXPECT_NEAR(chained / full, 0.5 * 0.5 * 0.8, 0.01);

    // A paused group above the channel holds it; the channel keeps its own flag and still
    // counts as playing.
    ASSERT_TRUE(mSystem.SetGroupPaused(outer, true));
    bool own = true, held = false;
    // GetPaused gives the channel's own flag, while IsPaused also counts the groups above it. They
    // differ when only a group is paused.
    ASSERT_TRUE(mSystem.GetPaused(channel, own));
    ASSERT_TRUE(mSystem.IsPaused(channel, held));
    EXPECT_FALSE(own);
    EXPECT_TRUE(held);
    EXPECT_LT(Render(0.2).Rms(0, 0.1, 0.2), 1e-4);
    EXPECT_TRUE(mSystem.IsPlaying(channel));
    mSystem.Update();
    EXPECT_TRUE(mSystem.IsPlaying(channel)) << "a held channel is not reaped";

    ASSERT_TRUE(mSystem.SetGroupPaused(outer, false));
    // 0.2 again: the pause left the volumes of the chain as they were.
    EXPECT_NEAR(Render(0.2).Rms(0, 0.05, 0.2) / full, 0.2, 0.01);

    // Its own pause holds it as well, and the group's release does not undo it.
    ASSERT_TRUE(mSystem.SetPaused(channel, true));
    ASSERT_TRUE(mSystem.SetGroupPaused(outer, true));
    ASSERT_TRUE(mSystem.SetGroupPaused(outer, false));
    EXPECT_LT(Render(0.2).Rms(0, 0.1, 0.2), 1e-4);
}

TEST_F(LoopbackTest, StaleHandlesAnswerFalseAndChangeNothing)
{
    // Just 0.1 s long, so that a single render of 0.2 s runs past its end.
    const Sound tone = Load("tone.wav", 1, 0.1);

    // Stopped.
    const Channel stopped = Play(tone);
    ASSERT_TRUE(mSystem.Stop(stopped));
    float value = 0.0f;
    bool flag = false;
    Vector3 position, velocity;
    EXPECT_FALSE(mSystem.IsPlaying(stopped));
    EXPECT_FALSE(mSystem.Stop(stopped));
    EXPECT_FALSE(mSystem.SetVolume(stopped, 0.5f));
    EXPECT_FALSE(mSystem.GetVolume(stopped, value));
    EXPECT_FALSE(mSystem.SetPaused(stopped, true));
    EXPECT_FALSE(mSystem.GetPaused(stopped, flag));
    EXPECT_FALSE(mSystem.Set3DAttributes(stopped, {1, 2, 3}, {}));
    EXPECT_FALSE(mSystem.Get3DAttributes(stopped, position, velocity));

    // Ended: the sound plays to its end and the handle goes stale.
    const Channel ended = Play(tone);
    EXPECT_TRUE(mSystem.IsPlaying(ended));
    Render(0.2);
    // Update is where a channel that has played out is reaped, so the handle is tested after it
    // and not straight after the render.
    mSystem.Update();
    EXPECT_FALSE(mSystem.GetVolume(ended, value));
    EXPECT_FALSE(mSystem.IsPlaying(ended));

    // The voice of a stale handle serves a newer channel, which the old handle never reaches.
    const Channel first = Play(tone);
    ASSERT_TRUE(mSystem.Stop(first));
    const Channel second = Play(tone);
    // Voices are reused, so a handle carries a generation beside the voice number. The voice
    // matches and the generation does not, which is how the old handle is told from the new one.
    EXPECT_EQ(second.mVoice, first.mVoice);
    EXPECT_NE(second.mGeneration, first.mGeneration);
    EXPECT_FALSE(mSystem.SetVolume(first, 0.1f));
    ASSERT_TRUE(mSystem.GetVolume(second, value));
    // Volume 1.0 shows that the refused call did not reach the newer channel. Judged by voice
    // number alone, it would have set 0.1 here.
    EXPECT_EQ(value, 1.0f);

    // A handle from before a restart stays stale in the new start.
    const Sound oldSound = tone;
    const ChannelGroup oldMaster = mSystem.GetMasterGroup();
    // Handles taken before this point must not match objects made after the restart, even where a
    // slot is used again. Starting the generations over would let an old handle name a new sound,
    // group or channel.
    mSystem.Shutdown();
    ASSERT_TRUE(mSystem.CreateLoopback(kRate));
    ASSERT_TRUE(mSystem.Init(200));
    Channel channel;
    EXPECT_FALSE(mSystem.PlaySound(oldSound, {}, false, channel));
    EXPECT_FALSE(mSystem.SetGroupVolume(oldMaster, 0.5f));
    EXPECT_FALSE(mSystem.IsPlaying(second));
}

TEST_F(LoopbackTest, WithEveryVoiceBusyTheOldestChannelGivesItsVoiceUp)
{
    const Sound tone = Load("tone.wav", 1, 2.0);
    std::vector<Channel> channels;
    // Fills every voice made by Init(200). Nothing is rendered in this test, so none of the tones
    // can end and free a voice on its own.
    for (int i = 0; i < 200; ++i)
        channels.push_back(Play(tone));
    // The oldest is paused: a paused channel still counts as playing and is still the oldest.
    ASSERT_TRUE(mSystem.SetPaused(channels[0], true));

    const Channel newest = Play(tone);
    // The new channel takes the voice of channels[0], whose handle goes stale, while the other 199
    // keep playing.
    EXPECT_EQ(newest.mVoice, channels[0].mVoice);
    EXPECT_FALSE(mSystem.IsPlaying(channels[0]));
    EXPECT_TRUE(mSystem.IsPlaying(newest));
    for (int i = 1; i < 200; ++i)
        EXPECT_TRUE(mSystem.IsPlaying(channels[static_cast<size_t>(i)])) << i;

    // The oldest is now channels[1]. The channel just started on the reused voice counts as the
    // newest, so age goes by start and not by voice number.
    const Channel next = Play(tone);
    EXPECT_EQ(next.mVoice, channels[1].mVoice);
    EXPECT_FALSE(mSystem.IsPlaying(channels[1]));
}

TEST_F(LoopbackTest, ALevelChangeKeepsThePlayPosition)
{
    // A stereo sound: level 0 plays it as decoded, level 1 its mono mix, from the same place.
    const Sound tone = Load("stereo.wav", 2, 2.0);
    const Channel channel = Play(tone);
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 0.0f));
    Render(0.25);
    double seconds = 0.0;
    ASSERT_TRUE(mSystem.GetPosition(channel, seconds));
    // The position advances by the rendered time. The margin of 0.01 s is 480 frames at the device
    // rate, far less than the jump back to 0 that a restart would show.
    EXPECT_NEAR(seconds, 0.25, 0.01);

    ASSERT_TRUE(mSystem.Set3DLevel(channel, 1.0f));
    // Read before any further render, so this checks the switch itself and not what plays after
    // it.
    ASSERT_TRUE(mSystem.GetPosition(channel, seconds));
    EXPECT_NEAR(seconds, 0.25, 0.01);
    Render(0.25);
    ASSERT_TRUE(mSystem.GetPosition(channel, seconds));
    EXPECT_NEAR(seconds, 0.5, 0.01);

    // While held, too: the change waits for the release and starts from the same place.
    ASSERT_TRUE(mSystem.SetPaused(channel, true));
    // Level 0 and back to 1 while held, with a render between. The position must stay at 0.5
    // through both changes, since a held channel does not advance.
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 0.0f));
    Render(0.25);
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 1.0f));
    ASSERT_TRUE(mSystem.GetPosition(channel, seconds));
    EXPECT_NEAR(seconds, 0.5, 0.01);
    ASSERT_TRUE(mSystem.SetPaused(channel, false));
    Render(0.25);
    ASSERT_TRUE(mSystem.GetPosition(channel, seconds));
    // The last quarter second counts from 0.5, which shows that the release resumed from the held
    // place.
    EXPECT_NEAR(seconds, 0.75, 0.01);
}

TEST_F(LoopbackTest, AStereoSoundKeepsItsStereoAtLevelZeroAndIsMixedToMonoAtLevelOne)
{
    // The tone is in the left channel of the file only.
    const Sound left = Load("left.wav", 2, 1.0, 440.0, true);
    const Channel channel = Play(left);
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 0.0f));
    const SampleBlock flat = Render(0.2);
    // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.2 is passed with room to spare, while
    // the empty right channel must stay near silence.
    EXPECT_GT(flat.Rms(0, 0.05, 0.2), 0.2);
    EXPECT_LT(flat.Rms(1, 0.05, 0.2), 1e-4);

    // Positioned straight ahead, the mono mix reaches both ears alike.
    ASSERT_TRUE(mSystem.Set3DLevel(channel, 1.0f));
    ASSERT_TRUE(mSystem.Set3DAttributes(channel, {0.0f, 0.0f, -2.0f}, {}));
    const SampleBlock placed = Render(0.2);
    // Averaging the tone with an empty channel halves it before distance takes its share, so the
    // limit here is lower than for the flat sound.
    EXPECT_GT(placed.Rms(1, 0.05, 0.2), 0.05);
    // A source on the listener's axis has no side, so the ratio of left to right is near 1. Taking
    // only one file channel or keeping the stereo would show up here or in the line above.
    EXPECT_NEAR(placed.Rms(0, 0.05, 0.2) / placed.Rms(1, 0.05, 0.2), 1.0, 0.02);
}

TEST_F(LoopbackTest, ChannelSettingsAreReadBackAndBadValuesRefused)
{
    const Sound tone = Load("tone.wav");
    const Channel channel = Play(tone);

    float value = 0.0f, low = 0.0f, high = 0.0f;
    ASSERT_TRUE(mSystem.GetFrequency(channel, value));
    // 44100 is the rate of the file, not the 48000 of the device.
    EXPECT_EQ(value, 44100.0f) << "a new channel plays at the sound's own rate";

    // A row names a setter and its getter, the value to set, whether the call is accepted and what
    // must be stored after it. Out-of-range values are mostly accepted and limited, while values
    // with no usable meaning are refused.
    struct Case
    {
        const char* mName;
        bool (SoundSystem::*mSet)(Channel, float);
        bool (SoundSystem::*mGet)(Channel, float&) const;
        float mValue;
        bool mAccepted;
        float mStored;
    };
    // The order of the rows matters, because they share one channel. A refused value must leave
    // the previous one standing: volume NaN expects the 0 that -1 was limited to, and frequency 0
    // expects the 22050 of the row before.
    const Case cases[] = {
        {"volume", &SoundSystem::SetVolume, &SoundSystem::GetVolume, 0.25f, true, 0.25f},
        {"volume below 0", &SoundSystem::SetVolume, &SoundSystem::GetVolume, -1.0f, true, 0.0f},
        {"volume NaN", &SoundSystem::SetVolume, &SoundSystem::GetVolume, kNaN, false, 0.0f},
        {"pitch", &SoundSystem::SetPitch, &SoundSystem::GetPitch, 1.5f, true, 1.5f},
        {"pitch below 0", &SoundSystem::SetPitch, &SoundSystem::GetPitch, -2.0f, true, 0.0f},
        {"frequency", &SoundSystem::SetFrequency, &SoundSystem::GetFrequency, 22050.0f, true,
         22050.0f},
        {"frequency 0", &SoundSystem::SetFrequency, &SoundSystem::GetFrequency, 0.0f, false,
         22050.0f},
        {"level", &SoundSystem::Set3DLevel, &SoundSystem::Get3DLevel, 0.0f, true, 0.0f},
        {"level above 1", &SoundSystem::Set3DLevel, &SoundSystem::Get3DLevel, 3.0f, true, 1.0f},
        {"spread", &SoundSystem::Set3DSpread, &SoundSystem::Get3DSpread, 90.0f, true, 90.0f},
        {"spread above 360", &SoundSystem::Set3DSpread, &SoundSystem::Get3DSpread, 400.0f, true,
         360.0f},
        {"reverb send", &SoundSystem::SetReverbSend, &SoundSystem::GetReverbSend, 0.5f, true, 0.5f},
        {"reverb send below 0", &SoundSystem::SetReverbSend, &SoundSystem::GetReverbSend, -3.0f,
         true, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ((mSystem.*c.mSet)(channel, c.mValue), c.mAccepted) << c.mName;
        ASSERT_TRUE((mSystem.*c.mGet)(channel, value)) << c.mName;
        EXPECT_EQ(value, c.mStored) << c.mName;
    }

    // Read before anything sets them, so 1 and 10000 are the defaults of a new channel.
    ASSERT_TRUE(mSystem.Get3DMinMaxDistance(channel, low, high));
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 10000.0f);
    // A minimum of 0 is allowed. The two calls after it, one with the maximum below the minimum
    // and one with a negative minimum, must leave 0 and 50 in place.
    EXPECT_TRUE(mSystem.Set3DMinMaxDistance(channel, 0.0f, 50.0f));
    EXPECT_FALSE(mSystem.Set3DMinMaxDistance(channel, 10.0f, 5.0f));
    EXPECT_FALSE(mSystem.Set3DMinMaxDistance(channel, -1.0f, 5.0f));
    ASSERT_TRUE(mSystem.Get3DMinMaxDistance(channel, low, high));
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 50.0f);

    EXPECT_FALSE(mSystem.Set3DAttributes(channel, {kNaN, 0, 0}, {}));
    // Starts as true so that the false read back must have been written by GetLoop.
    bool loop = true;
    ASSERT_TRUE(mSystem.GetLoop(channel, loop));
    EXPECT_FALSE(loop);
    ASSERT_TRUE(mSystem.SetLoop(channel, true));
    ASSERT_TRUE(mSystem.GetLoop(channel, loop));
    EXPECT_TRUE(loop);
}

TEST_F(LoopbackTest, TheListenerRefusesUnusableValues)
{
    Vector3 position, velocity, forward, up;
    // Sets a known orientation, forward +x and up +z, which differs from the one in SetUp. The
    // rows below expect to find it unchanged.
    ASSERT_TRUE(mSystem.SetListener({1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}));

    // Not finite: refused whole.
    EXPECT_FALSE(mSystem.SetListener({kNaN, 0, 0}, {}, {0, 1, 0}, {0, 0, 1}));
    ASSERT_TRUE(mSystem.GetListener(position, velocity, forward, up));
    EXPECT_EQ(position, (Vector3{1, 2, 3}));

    // An unusable orientation keeps the last one while the position is taken.
    const Vector3 badForwards[][2] = {
        {{0, 0, 0}, {0, 1, 0}},    // no forward
        {{1, 0, 0}, {2, 0, 0}},    // parallel to up
        {{kNaN, 0, 0}, {0, 1, 0}}, // not finite
        {{0, 1, 0}, {0, 0, 0}},    // no up
    };
    // The position changes with each pair, from 10 to 13, so reading it back proves that this very
    // call took it and not an earlier one.
    float x = 10.0f;
    for (const auto& pair : badForwards)
    {
        // Returns true although the orientation is dropped: the call as a whole fails for a bad
        // position but not for bad directions.
        EXPECT_TRUE(mSystem.SetListener({x, 0, 0}, {}, pair[0], pair[1]));
        ASSERT_TRUE(mSystem.GetListener(position, velocity, forward, up));
        EXPECT_EQ(position, (Vector3{x, 0, 0}));
        EXPECT_EQ(forward, (Vector3{1, 0, 0}));
        EXPECT_EQ(up, (Vector3{0, 0, 1}));
        x += 1.0f;
    }
}

TEST_F(LoopbackTest, ThreeDSettingsAndReverbAreKept)
{
    ASSERT_TRUE(mSystem.Set3DSettings(1.0f, 0.01f, 1.0f));
    float doppler = 0, distance = 0, rolloff = 0;
    ASSERT_TRUE(mSystem.Get3DSettings(doppler, distance, rolloff));
    EXPECT_EQ(doppler, 1.0f);
    EXPECT_EQ(distance, 0.01f);
    EXPECT_EQ(rolloff, 1.0f);
    // The other two values are the ones accepted above, so the refusal comes from the distance
    // factor of 0.
    EXPECT_FALSE(mSystem.Set3DSettings(1.0f, 0.0f, 1.0f)) << "a distance factor must be above 0";

    ReverbProperties reverb;
    reverb.mWetLevel = -3.0f;
    ASSERT_TRUE(mSystem.SetReverb(reverb));
    // A fresh object, so the wet level compared below comes from the system and not from the
    // properties passed in.
    ReverbProperties read;
    ASSERT_TRUE(mSystem.GetReverb(read));
    EXPECT_EQ(read.mWetLevel, -3.0f);
}

} // namespace
