// The audio system over its layer: slot bookkeeping, what PlaySlot and PlaySlot2D leave on a
// channel, the frame's Update (focus, positions, listener) and what is heard. The system runs
// on a loopback device, so the mix is pulled sample by sample without real-time waits.

#include "engine/systems/AudioSystem.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "game/scripts/PlayerCameraScript.h"
#include "platform/Window.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace
{

using namespace TolvekEngine;
namespace Sound = TolvekEngine::Platform::Audio;
using TolvekTest::SampleBlock;
using TolvekTest::SoundFileKind;

// Rate of the loopback device and of the blocks Render pulls. Both have to use the same number, or
// the seconds given to Render and Rms would no longer match the audio: Render(0.25) asks for 12000
// frames.
constexpr int kRate = 48000;
// Each value serves twice: as the selected index of a sound type and as the index of that type's
// group in mChannelGroups. The order therefore has to match the groups of the system.
constexpr int kMusic = 0, kSfx = 1, kAmbience = 2, kSfx2D = 3;

// Fixture around two singletons, the audio system and the entity registry, which outlive each
// test. SetUp therefore brings both to a known state and TearDown leaves them usable for other
// suites. While the loopback device runs, audio time advances only through Render, so a test
// decides exactly how much of a sound has been played.
class AudioSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        // Entities go before the rows are cleared, because an Audio component keeps the index of
        // its row and would otherwise point past the end of an empty table.
        Registry().ClearEntities();
        // Rows stay across scene clears, holding stale handles; each test starts from none.
        System().mChannels.clear();
        // The override and the remembered focus are set together so that a test's first Update
        // sees no change of focus. A change takes a path of its own: losing the focus pauses the
        // master group and skips that frame's positions.
        Platform::SetFocusOverride(true);
        System().mHadFocus = true;
        // Half volume for the four sound groups. A sine of amplitude 0.5 has an RMS of 0.5 /
        // sqrt(2) = 0.354, so a centred sound is heard at about 0.177, well over the 0.05 that the
        // tests take as audible.
        System().mGroupVolumes = {0.5f, 0.5f, 0.5f, 0.5f};
        System().Restart({}, kRate);
        // A fatal failure here keeps the test body from running, while TearDown still runs. That
        // is why TearDown has to cope with mCwd not being set yet.
        ASSERT_TRUE(System().mSystem.IsRunning());
        // The stored paths are relative, such as "Sounds\\tone.wav", so they resolve only while
        // the temporary folder is the working directory.
        mCwd = std::make_unique<TolvekTest::ScopedWorkingDirectory>(mDir.Path());
        mDir.MakeFolder("Sounds");
        // A 440 Hz sine of 2 s, and one of 0.2 s.
        ASSERT_TRUE(TolvekTest::WriteSine(mDir.Path() / "Sounds/tone.wav", SoundFileKind::Wav16, 1,
                                          44100, 2.0, 440.0, 0.5));
        // Short enough to end inside one rendered block, which the reverb tail and loop tests rely
        // on.
        ASSERT_TRUE(TolvekTest::WriteSine(mDir.Path() / "Sounds/short.wav", SoundFileKind::Wav16, 1,
                                          44100, 0.2, 440.0, 0.5));
    }

    void TearDown() override
    {
        Registry().ClearEntities();
        // The working directory is left before mDir goes away, as some platforms refuse to remove
        // a folder that is a process's current directory.
        mCwd.reset();
        // Back to the default device (the null back end in the tests) for whoever comes next.
        System().Restart();
        Platform::SetFocusOverride(std::nullopt);
    }

    static AudioSystem& System() { return AudioSystem::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static Sound::SoundSystem& Layer() { return System().mSystem; }

    // An entity with a Transform at the position and an Audio whose slot 0 plays the stored
    // path in the given group.
    int MakeSoundEntity(const std::string& path, int type, float3 position = {})
    {
        // Adding the Audio component to the registry is what gives it a row in the channel table;
        // an Audio outside the registry keeps row -1. Nothing sounds yet: the caller still has to
        // call PlaySlot or PlaySlot2D.
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().AddComponent<Audio>(entity);
        Registry().GetComponent<Transform>(entity).mPosition = position;
        Audio& audio = Registry().GetComponent<Audio>(entity);
        // The count of slots in use, which bounds the slots that Update moves with the entity.
        // Tests that fill further slots and need them moved must raise it.
        audio.mAudioUsed = 1;
        audio.mSounds[0] = path.c_str();
        audio.mSoundType[0].mSelectedIndex = type;
        return entity;
    }
    static Audio& AudioOf(int entity) { return Registry().GetComponent<Audio>(entity); }
    // Looks the handle up by the entity's row and then the slot. The row must not be negative,
    // since -1 cast to size_t becomes a huge index. The result refers to what the slot holds now,
    // so a test that compares before and after takes a copy of the handle first.
    static Sound::Channel& ChannelOf(int entity, int slot = 0)
    {
        return System().mChannels[static_cast<size_t>(AudioOf(entity).mChannelSlotID)]
                                 [static_cast<size_t>(slot)];
    }

    // The listener: a camera entity with the player camera script, at the origin looking down
    // -z with +y up, so that +x is to its right.
    int MakeListener(float3 position = {})
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().AddComponent<CameraComponent>(entity);
        Registry().GetComponent<Transform>(entity).mPosition = position;
        CameraComponent& camera = Registry().GetComponent<CameraComponent>(entity);
        // Front and up must not be parallel, or they give no orientation. Update then keeps the
        // former one, as the listener test shows with a default camera component.
        camera.mFront = {0.0f, 0.0f, -1.0f};
        camera.mUp = {0.0f, 1.0f, 0.0f};
        // Membership in this script list is what makes the camera the listener. With a camera and
        // a transform alone, Update leaves the listener where it was.
        Registry().mScriptSection.GetList<PlayerCameraScript>()->Add(entity);
        return entity;
    }

    // Moves audio time on by the given seconds and returns what was mixed. The samples are
    // interleaved left and right, hence two per frame: 0.25 s gives 12000 frames and 24000
    // samples. Consecutive calls continue the same mix, so a sound started earlier goes on from
    // where the last block ended.
    static SampleBlock Render(double seconds)
    {
        SampleBlock block;
        block.mSampleRate = kRate;
        const int frames = static_cast<int>(seconds * kRate);
        block.mSamples.resize(static_cast<size_t>(frames) * 2);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(Layer().RenderLoopback(block.mSamples.data(), frames));
        return block;
    }

    // GoogleTest builds a new fixture object for each test, so every test gets its own folder and
    // files.
    TolvekTest::TempDir mDir;
    // Declared after mDir and so destroyed before it, which keeps the order right even where
    // TearDown has not reset it.
    std::unique_ptr<TolvekTest::ScopedWorkingDirectory> mCwd;
};

// --- Slot ids and rows ----------------------------------------------------------------------

TEST_F(AudioSystemTest, SlotIdsGrowTheTableInStepsAndFreedIdsComeBackOldestFirst)
{
    // Starts from an empty table and a fresh id counter, so the first allocation has to create the
    // rows itself.
    System().mChannels.clear();
    System().ResetAudioSlots();
    EXPECT_EQ(System().AllocateAudioSlot(), 0);
    // Rows are added 101 at a time. Ids 0 to 100 use the first step, and id 101 is the first
    // without a row, which takes the table to 202 rows.
    EXPECT_EQ(System().mChannels.size(), 101u);
    for (int id = 1; id <= 100; ++id)
        ASSERT_EQ(System().AllocateAudioSlot(), id);
    EXPECT_EQ(System().mChannels.size(), 101u) << "ids 0 to 100 fit the first rows";
    EXPECT_EQ(System().AllocateAudioSlot(), 101);
    EXPECT_EQ(System().mChannels.size(), 202u);

    // Freed ids queue up in the order of their release, so 3 returns before 1 although it is
    // larger. Only when the queue is empty does the counter go on, with 102.
    System().ReleaseAudioSlot(3);
    System().ReleaseAudioSlot(1);
    EXPECT_EQ(System().AllocateAudioSlot(), 3);
    EXPECT_EQ(System().AllocateAudioSlot(), 1);
    EXPECT_EQ(System().AllocateAudioSlot(), 102);
}

TEST_F(AudioSystemTest, TheSceneClearStopsEverythingRestartsTheIdsAndReleasesThePauses)
{
    const int a = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    const int b = MakeSoundEntity("Sounds\\tone.wav", kMusic);
    System().PlaySlot(AudioOf(a), 0);
    System().PlaySlot(AudioOf(b), 0);
    ASSERT_TRUE(Layer().IsPlaying(ChannelOf(a)));
    ASSERT_TRUE(Layer().IsPlaying(ChannelOf(b)));
    const size_t rows = System().mChannels.size();
    // One sound group and the master are paused by hand, so that the loop below can tell a
    // released pause from one that was never set.
    Layer().SetGroupPaused(System().mChannelGroups[kMusic], true);
    Layer().SetGroupPaused(System().mChannelGroups[AudioSystem::kMaster], true);

    // Published through the system's event map instead of calling the handler, so the test also
    // covers that the system is subscribed to the event.
    AudioEvent event;
    event.mAudioSystem = &System();
    PublishEvent<AudioEvent>(System().mEventMap, event);

    EXPECT_FALSE(Layer().IsPlaying(ChannelOf(a)));
    EXPECT_FALSE(Layer().IsPlaying(ChannelOf(b)));
    EXPECT_EQ(System().mChannels.size(), rows) << "the rows stay";
    for (const auto group : System().mChannelGroups)
    {
        // Starts at the wrong answer, so a getter that reported success without writing the value
        // would be caught.
        bool paused = true;
        ASSERT_TRUE(Layer().GetGroupPaused(group, paused));
        EXPECT_FALSE(paused);
    }
    EXPECT_LT(Render(0.1).Rms(0, 0.0, 0.1), 1e-4);
    // Ids start again at 0 although both entities still exist and hold their old row numbers.
    EXPECT_EQ(System().AllocateAudioSlot(), 0);
}

// --- PlaySlot and PlaySlot2D ------------------------------------------------------------------

TEST_F(AudioSystemTest, PlaySlotOnAPlayingChannelRefreshesItsSettingsWithoutRestarting)
{
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    System().PlaySlot(AudioOf(entity), 0);
    // A copy of the handle, not a reference: the comparison below needs the value from before the
    // second PlaySlot.
    const Sound::Channel first = ChannelOf(entity);
    ASSERT_TRUE(Layer().IsPlaying(first));
    // Moves playback away from the start, so that a restart would show as a position near 0
    // instead of 0.25 s.
    Render(0.25);

    Audio& audio = AudioOf(entity);
    audio.mPersonalVol[0] = 0.3f;
    audio.mPitch[0] = 1.5f;
    audio.mMin[0] = 2.0f;
    audio.mMax[0] = 30.0f;
    audio.mReverb[0] = 0.7f;
    audio.mFrequency[0] = 22050.0f;
    // The spread is one setting for the whole system, unlike the values above, which belong to the
    // slot. PlaySlot has to pass on both kinds.
    System().m3DSpread = 45.0f;
    System().PlaySlot(audio, 0);

    EXPECT_EQ(ChannelOf(entity), first) << "a playing channel is not started again";
    double position = 0.0;
    ASSERT_TRUE(Layer().GetPosition(first, position));
    EXPECT_NEAR(position, 0.25, 0.01);
    float value = 0.0f, low = 0.0f, high = 0.0f;
    ASSERT_TRUE(Layer().GetVolume(first, value));
    // The channel keeps the slot's own volume. The group's 0.5 is not multiplied in, or this would
    // read 0.15.
    EXPECT_EQ(value, 0.3f);
    ASSERT_TRUE(Layer().GetPitch(first, value));
    EXPECT_EQ(value, 1.5f);
    ASSERT_TRUE(Layer().Get3DMinMaxDistance(first, low, high));
    EXPECT_EQ(low, 2.0f);
    EXPECT_EQ(high, 30.0f);
    ASSERT_TRUE(Layer().Get3DSpread(first, value));
    EXPECT_EQ(value, 45.0f);
    ASSERT_TRUE(Layer().GetReverbSend(first, value));
    EXPECT_EQ(value, 0.7f);
    ASSERT_TRUE(Layer().GetFrequency(first, value));
    EXPECT_EQ(value, 22050.0f);
}

TEST_F(AudioSystemTest, PlaySlot2DLeavesAPlayingChannelAlone)
{
    // An effect is chosen because PlaySlot would give it a 3D level of 1, so the 0 below can only
    // come from PlaySlot2D.
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    System().PlaySlot2D(AudioOf(entity), 0);
    const Sound::Channel first = ChannelOf(entity);
    float level = 1.0f;
    ASSERT_TRUE(Layer().Get3DLevel(first, level));
    EXPECT_EQ(level, 0.0f) << "2D whatever the group";

    // Stored in the component but not passed to the channel: PlaySlot2D returns without touching a
    // channel that already plays, where PlaySlot would refresh it.
    AudioOf(entity).mPersonalVol[0] = 0.2f;
    System().PlaySlot2D(AudioOf(entity), 0);
    EXPECT_EQ(ChannelOf(entity), first);
    float volume = 0.0f;
    ASSERT_TRUE(Layer().GetVolume(first, volume));
    EXPECT_EQ(volume, 1.0f) << "nothing is refreshed";
}

TEST_F(AudioSystemTest, EachSoundTypePlaysInItsGroupAtItsLevel)
{
    struct Case
    {
        int mType;
        bool mTwoD;
        float mLevel;
    };
    // Only an effect started with PlaySlot is placed in 3D. Music, ambience and 2D effects have
    // level 0 with either call, and PlaySlot2D brings an effect down to 0 while leaving it in its
    // own group.
    const Case cases[] = {{kMusic, false, 0.0f}, {kSfx, false, 1.0f},  {kAmbience, false, 0.0f},
                          {kSfx2D, false, 0.0f}, {kMusic, true, 0.0f}, {kSfx, true, 0.0f}};
    for (const Case& c : cases)
    {
        const int entity = MakeSoundEntity("Sounds\\tone.wav", c.mType);
        // Music loops and the others do not, so both values of the flag are seen to reach the
        // channel.
        AudioOf(entity).mLoop[0] = c.mType == kMusic;
        if (c.mTwoD)
            System().PlaySlot2D(AudioOf(entity), 0);
        else
            System().PlaySlot(AudioOf(entity), 0);
        const Sound::Channel channel = ChannelOf(entity);
        float level = -1.0f;
        Sound::ChannelGroup group;
        bool loop = false;
        ASSERT_TRUE(Layer().Get3DLevel(channel, level)) << c.mType;
        ASSERT_TRUE(Layer().GetChannelGroup(channel, group));
        ASSERT_TRUE(Layer().GetLoop(channel, loop));
        EXPECT_EQ(level, c.mLevel) << c.mType << (c.mTwoD ? " 2D" : "");
        EXPECT_EQ(group, System().mChannelGroups[static_cast<size_t>(c.mType)]) << c.mType;
        EXPECT_EQ(loop, c.mType == kMusic);
    }
}

TEST_F(AudioSystemTest, FrequencyAppliesAboveTenThousandAndNegativeReverbSendsNothing)
{
    struct Case
    {
        float mFrequency;
        float mReverb;
        float mPlayedFrequency;
        float mSend;
    };
    // The limit is exclusive: 10000 leaves the file's own 44100 Hz, while 10001 is taken as the
    // playback frequency. A reverb of -3 is raised to 0, and 0.5 passes unchanged.
    const Case cases[] = {{10000.0f, -3.0f, 44100.0f, 0.0f},
                          {10001.0f, 0.5f, 10001.0f, 0.5f},
                          {0.0f, 0.0f, 44100.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx);
        AudioOf(entity).mFrequency[0] = c.mFrequency;
        AudioOf(entity).mReverb[0] = c.mReverb;
        System().PlaySlot(AudioOf(entity), 0);
        float frequency = 0.0f, send = -1.0f;
        ASSERT_TRUE(Layer().GetFrequency(ChannelOf(entity), frequency));
        ASSERT_TRUE(Layer().GetReverbSend(ChannelOf(entity), send));
        EXPECT_EQ(frequency, c.mPlayedFrequency) << c.mFrequency;
        EXPECT_EQ(send, c.mSend) << c.mReverb;
    }
}

TEST_F(AudioSystemTest, SlotsOutsideTheTableOrTheGroupsAndMissingFilesDoNothing)
{
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    Audio& audio = AudioOf(entity);

    // A path with no file: no cache entry, the channel untouched.
    audio.mSounds[1] = "Sounds\\missing.wav";
    System().PlaySlot(audio, 1);
    System().PlaySlot2D(audio, 1);
    // Nothing has been played in this test so far, so any cache entry would have to come from the
    // missing file.
    EXPECT_TRUE(System().mSoundCache.empty());
    EXPECT_TRUE(ChannelOf(entity, 1).IsNull());

    // Slots outside 0-9, sound types outside 0-3, and rows outside the table.
    for (const int slot : {-1, 10})
    {
        System().PlaySlot(audio, slot);
        System().PlaySlot2D(audio, slot);
    }
    // The path given here does exist, so it is the sound type alone that turns the slot down.
    audio.mSoundType[2].mSelectedIndex = 4;
    audio.mSounds[2] = "Sounds\\tone.wav";
    System().PlaySlot(audio, 2);
    System().PlaySlot2D(audio, 2);
    EXPECT_TRUE(ChannelOf(entity, 2).IsNull());

    Audio detached; // never entered a list: row -1
    detached.mSounds[0] = "Sounds\\tone.wav";
    detached.mSoundType[0].mSelectedIndex = kSfx;
    System().PlaySlot(detached, 0);
    // One past the last row checks the upper bound, as the row of -1 did the lower one.
    detached.mChannelSlotID = static_cast<int>(System().mChannels.size());
    System().PlaySlot2D(detached, 0);
    // Still empty, although several of the refused calls named an existing file: the indices are
    // checked before anything is loaded.
    EXPECT_TRUE(System().mSoundCache.empty());
    EXPECT_LT(Render(0.1).Rms(0, 0.0, 0.1), 1e-4);
}

TEST_F(AudioSystemTest, WithEveryVoiceBusyTheOldestRowGoesStaleAndNeverReachesTheNewSound)
{
    // Takes every voice with a sound that is still playing, so the next start has to take one away
    // from its owner.
    std::vector<int> entities;
    for (int i = 0; i < AudioSystem::kVoices; ++i)
    {
        entities.push_back(MakeSoundEntity("Sounds\\tone.wav", kSfx2D));
        System().PlaySlot(AudioOf(entities.back()), 0);
    }
    // Copied before the newcomer starts, to be compared with the handle that then gets the same
    // voice.
    const Sound::Channel oldest = ChannelOf(entities[0]);
    const int newcomer = MakeSoundEntity("Sounds\\tone.wav", kSfx2D);
    System().PlaySlot(AudioOf(newcomer), 0);
    ASSERT_TRUE(Layer().IsPlaying(ChannelOf(newcomer)));
    // Both handles name the same voice, yet the older one is refused below. The voice number alone
    // therefore does not identify a sound, and code that keeps handles must be ready for them to
    // go stale.
    EXPECT_EQ(ChannelOf(newcomer).mVoice, oldest.mVoice);

    // The old row's handle answers false, and a script driving it leaves the new sound alone.
    EXPECT_FALSE(Layer().IsPlaying(oldest));
    EXPECT_FALSE(Layer().SetVolume(oldest, 0.0f));
    EXPECT_FALSE(Layer().Stop(oldest));
    float volume = 0.0f;
    ASSERT_TRUE(Layer().GetVolume(ChannelOf(newcomer), volume));
    EXPECT_EQ(volume, 1.0f);
    EXPECT_TRUE(Layer().IsPlaying(ChannelOf(newcomer)));
}

TEST_F(AudioSystemTest, CopiesGetTheirOwnRowAndTheCopiedSounds)
{
    const int source = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    System().PlaySlot(AudioOf(source), 0);
    const int copy = Registry().DuplicateEntity(source);
    ASSERT_GE(copy, 0);
    // With a shared row, playing or stopping a sound on one entity would act on the other one too.
    EXPECT_NE(AudioOf(copy).mChannelSlotID, AudioOf(source).mChannelSlotID);
    EXPECT_STREQ(AudioOf(copy).mSounds[0].c_str(), "Sounds\\tone.wav");
    EXPECT_FALSE(Layer().IsPlaying(ChannelOf(copy))) << "the copy's row has its own channels";
    System().PlaySlot(AudioOf(copy), 0);
    EXPECT_TRUE(Layer().IsPlaying(ChannelOf(copy)));
    EXPECT_NE(ChannelOf(copy), ChannelOf(source));
}

// --- Update ---------------------------------------------------------------------------------

TEST_F(AudioSystemTest, UpdateMovesChannelsWithTheirEntityForAtMostTenSlots)
{
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx, {1.0f, 2.0f, 3.0f});
    Audio& audio = AudioOf(entity);
    // Fills the whole row and starts each slot, so that every channel has a position that can be
    // read back.
    for (int j = 0; j < AudioSystem::kSoundSlots; ++j)
    {
        audio.mSounds[static_cast<size_t>(j)] = "Sounds\\tone.wav";
        audio.mSoundType[static_cast<size_t>(j)].mSelectedIndex = kSfx;
        System().PlaySlot(audio, j);
    }
    // More than ten in use, as a hand-edited value in the list could say.
    audio.mAudioUsed = 12;
    // A row has ten channels, so Update must cap the count of 12 at ten; following it would read
    // past the end of the row and of the sounds.
    System().Update(Registry());
    for (int j = 0; j < AudioSystem::kSoundSlots; ++j)
    {
        Sound::Vector3 position, velocity;
        ASSERT_TRUE(Layer().Get3DAttributes(ChannelOf(entity, j), position, velocity));
        EXPECT_EQ(position, (Sound::Vector3{1.0f, 2.0f, 3.0f})) << j;
    }
}

TEST_F(AudioSystemTest, LosingTheFocusPausesEverythingAndRegainingItResumes)
{
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx, {1.0f, 0.0f, 0.0f});
    System().PlaySlot(AudioOf(entity), 0);
    System().Update(Registry());
    // Pausing acts on the master group, not on single channels, which is why the channel below
    // still counts as playing.
    const Sound::ChannelGroup master = System().mChannelGroups[AudioSystem::kMaster];
    // To the listener's right.
    EXPECT_GT(Render(0.2).Rms(1, 0.1, 0.2), 0.01);

    Platform::SetFocusOverride(false);
    // The entity moves before the same Update that notices the lost focus, which shows whether
    // that frame still copies positions.
    Registry().GetComponent<Transform>(entity).mPosition = {5.0f, 0.0f, 0.0f};
    System().Update(Registry());
    bool paused = false;
    ASSERT_TRUE(Layer().GetGroupPaused(master, paused));
    EXPECT_TRUE(paused);
    Sound::Vector3 position, velocity;
    ASSERT_TRUE(Layer().Get3DAttributes(ChannelOf(entity), position, velocity));
    EXPECT_EQ(position.x, 1.0f) << "the first frame without focus moves nothing";
    EXPECT_TRUE(Layer().IsPlaying(ChannelOf(entity))) << "paused still counts as playing";
    EXPECT_LT(Render(0.2).Rms(1, 0.1, 0.2), 1e-4);

    // Later frames without focus go on as usual, still paused.
    System().Update(Registry());
    ASSERT_TRUE(Layer().Get3DAttributes(ChannelOf(entity), position, velocity));
    EXPECT_EQ(position.x, 5.0f);
    ASSERT_TRUE(Layer().GetGroupPaused(master, paused));
    EXPECT_TRUE(paused);

    Platform::SetFocusOverride(true);
    // Releases the master pause, and the sound goes on from where it stood. The next block is
    // rendered with the entity at x = 5, still to the right.
    System().Update(Registry());
    ASSERT_TRUE(Layer().GetGroupPaused(master, paused));
    EXPECT_FALSE(paused);
    EXPECT_GT(Render(0.2).Rms(1, 0.1, 0.2), 0.01);
}

TEST_F(AudioSystemTest, TheListenerFollowsThePlayerCameraAndStaysWithoutOne)
{
    // Placed away from the origin so that the position read back cannot be mistaken for a default.
    const int camera = MakeListener({4.0f, 5.0f, 6.0f});
    System().Update(Registry());
    Sound::Vector3 position, velocity, forward, up;
    ASSERT_TRUE(Layer().GetListener(position, velocity, forward, up));
    EXPECT_EQ(position, (Sound::Vector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(forward, (Sound::Vector3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(up, (Sound::Vector3{0.0f, 1.0f, 0.0f}));

    // A default camera component has its front equal to its up: the orientation stays.
    Registry().GetComponent<CameraComponent>(camera) = CameraComponent{};
    Registry().GetComponent<Transform>(camera).mPosition = {7.0f, 0.0f, 0.0f};
    // The position is still taken from the transform; only the unusable orientation is skipped, so
    // forward keeps the value of the earlier Update.
    System().Update(Registry());
    ASSERT_TRUE(Layer().GetListener(position, velocity, forward, up));
    EXPECT_EQ(position, (Sound::Vector3{7.0f, 0.0f, 0.0f}));
    EXPECT_EQ(forward, (Sound::Vector3{0.0f, 0.0f, -1.0f}));

    // Without the script the listener stays where it was last put.
    Registry().mScriptSection.GetList<PlayerCameraScript>()->Remove(camera);
    Registry().GetComponent<Transform>(camera).mPosition = {9.0f, 9.0f, 9.0f};
    System().Update(Registry());
    ASSERT_TRUE(Layer().GetListener(position, velocity, forward, up));
    EXPECT_EQ(position, (Sound::Vector3{7.0f, 0.0f, 0.0f}));
}

// --- Files ----------------------------------------------------------------------------------

TEST_F(AudioSystemTest, SoundFilesOfEveryKindLoadAndPlay)
{
    struct Case
    {
        const char* mName;
        SoundFileKind mKind;
        int mChannels;
    };
    // Covers integer and float WAV, FLAC and Ogg Vorbis, with mono and stereo files among them.
    const Case cases[] = {{"mono.wav", SoundFileKind::Wav16, 1},
                          {"stereo.wav", SoundFileKind::Wav16, 2},
                          {"float.wav", SoundFileKind::WavFloat, 2},
                          {"mono.flac", SoundFileKind::Flac, 1},
                          {"stereo.ogg", SoundFileKind::OggVorbis, 2}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(TolvekTest::WriteSine(mDir.Path() / "Sounds" / c.mName, c.mKind, c.mChannels,
                                          44100, 0.5, 440.0, 0.5));
        // The cache is keyed by the path exactly as the component stores it, backslashes included,
        // so the lookups below must use this same string.
        const std::string path = std::string("Sounds\\") + c.mName;
        const int entity = MakeSoundEntity(path, kSfx2D);
        System().PlaySlot(AudioOf(entity), 0);
        ASSERT_FALSE(System().mSoundCache[path].IsNull()) << c.mName;
        int rate = 0, channels = 0;
        std::int64_t frames = 0;
        ASSERT_TRUE(Layer().GetSoundFormat(System().mSoundCache[path], rate, channels, frames));
        EXPECT_EQ(rate, 44100) << c.mName;
        EXPECT_EQ(channels, c.mChannels) << c.mName;
        // 0.5 s at 44100 Hz is 22050 frames; one frame of difference is allowed.
        EXPECT_NEAR(static_cast<double>(frames), 22050.0, 1.0) << c.mName;
        // Group 0.5 x sine RMS 0.354: well above silence, in both ears.
        const SampleBlock block = Render(0.3);
        EXPECT_GT(block.Rms(0, 0.05, 0.3), 0.05) << c.mName;
        EXPECT_GT(block.Rms(1, 0.05, 0.3), 0.05) << c.mName;
        // Only 0.3 s of the 0.5 s file has been rendered. Without the stop, the rest would be
        // heard in the next case and could hide a silent one.
        Layer().Stop(ChannelOf(entity));
    }
}

TEST_F(AudioSystemTest, AFileThatCannotBeDecodedWarnsOnceAndPlaysNothing)
{
    const auto whole = mDir.Path() / "Sounds/whole.wav";
    ASSERT_TRUE(TolvekTest::WriteSine(whole, SoundFileKind::Wav16, 1, 44100, 0.5, 440.0));
    const std::string bytes = TolvekTest::ReadFile(whole);
    // Half the file: the header is complete but announces more samples than follow.
    mDir.Write("Sounds/cut.wav", bytes.substr(0, bytes.size() / 2));
    // A WAV header with its format and data chunks takes at least 44 bytes, so 30 bytes end in the
    // middle of it.
    mDir.Write("Sounds/header.wav", bytes.substr(0, 30));
    std::string noise(4096, '\0');
    // A fixed seed gives the same bytes on every run, and the unsigned arithmetic wraps in a
    // defined way.
    unsigned seed = 12345;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    mDir.Write("Sounds/noise.wav", noise);
    mDir.Write("Sounds/empty.ogg", "");

    for (const char* name : {"cut.wav", "header.wav", "noise.wav", "empty.ogg"})
    {
        // A new capture for each file, so that the warnings are counted per path.
        TolvekTest::EngineLogCapture log;
        const std::string path = std::string("Sounds\\") + name;
        const int entity = MakeSoundEntity(path, kSfx2D);
        // Three attempts on one path. The first fails and leaves a null entry in the cache; the
        // other two find that entry and neither read the file nor warn again.
        System().PlaySlot(AudioOf(entity), 0);
        System().PlaySlot(AudioOf(entity), 0);
        System().PlaySlot2D(AudioOf(entity), 0);
        int warnings = 0;
        for (const auto& line : log.Lines())
            warnings += line.mLevel == spdlog::level::warn &&
                        line.mText.find("Unable to load sound " + path) != std::string::npos;
        EXPECT_EQ(warnings, 1) << name;
        // Checked before the lookup below, because operator[] would itself insert a null entry and
        // make that line pass.
        ASSERT_TRUE(System().mSoundCache.contains(path)) << name;
        EXPECT_TRUE(System().mSoundCache[path].IsNull()) << name;
        EXPECT_FALSE(Layer().IsPlaying(ChannelOf(entity))) << name;
    }
    EXPECT_LT(Render(0.1).Rms(0, 0.0, 0.1), 1e-4);
}

TEST_F(AudioSystemTest, WithoutADeviceEverythingIsSilentAndHarmless)
{
    System().Restart("Tolvek test: no such device");
    EXPECT_FALSE(Layer().IsRunning());
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx);
    EXPECT_GE(AudioOf(entity).mChannelSlotID, 0) << "slots are still handed out";
    System().PlaySlot(AudioOf(entity), 0);
    System().PlaySlot2D(AudioOf(entity), 0);
    MakeListener();
    System().Update(Registry());
    // Takes Update through the change of focus as well, where it would pause a master group that
    // the layer does not have now.
    Platform::SetFocusOverride(false);
    System().Update(Registry());
    System().OnAudioEvent();
    EXPECT_TRUE(ChannelOf(entity).IsNull());
    // Unlike a file that cannot be decoded, a sound asked for without a device leaves no null
    // entry, so it is not marked as failed.
    EXPECT_TRUE(System().mSoundCache.empty());
}

// --- What is heard --------------------------------------------------------------------------

class AudioHeardTest : public AudioSystemTest
{
protected:
    // The base goes first, since it clears the registry and would remove a listener made before
    // it.
    void SetUp() override
    {
        AudioSystemTest::SetUp();
        MakeListener();
    }

    // Plays slot 0 of a new entity at the position; its channel is placed by one Update.
    int PlayAt(const std::string& path, int type, float3 position)
    {
        // PlaySlot starts the channel and Update then gives it the entity's position, and the
        // listener the camera's. A test must not render between the two if it measures distance or
        // panning.
        const int entity = MakeSoundEntity(path, type, position);
        System().PlaySlot(AudioOf(entity), 0);
        System().Update(Registry());
        return entity;
    }

    // Changing the transform alone is not heard; the channel follows at the next Update.
    void MoveTo(int entity, float3 position)
    {
        Registry().GetComponent<Transform>(entity).mPosition = position;
        System().Update(Registry());
    }
};

TEST_F(AudioHeardTest, AnEffectFadesLinearlyWithDistance)
{
    // Straight ahead at both distances, so panning stays the same and the ratio shows distance
    // alone.
    const int entity = PlayAt("Sounds\\tone.wav", kSfx, {0.0f, 0.0f, -2.0f});
    // The first 0.1 s is left out of the measurement, so that a start or a change of level has
    // settled.
    const double near = Render(0.3).Rms(0, 0.1, 0.3);
    // At 40 of 50 the level is 0.20 against 0.96 at distance 2, a ratio of about 0.208. A curve
    // falling with the inverse of the distance would give a much smaller value.
    MoveTo(entity, {0.0f, 0.0f, -40.0f});
    const double far = Render(0.3).Rms(0, 0.1, 0.3);
    RecordProperty("ratio", std::to_string(far / near));
    // Minimum 0 and maximum 50: levels 1 - 2/50 and 1 - 40/50.
    EXPECT_NEAR(far / near, 0.20 / 0.96, 0.1 * 0.20 / 0.96) << near << " " << far;
}

TEST_F(AudioHeardTest, AnEffectToTheRightIsLouderOnTheRight)
{
    PlayAt("Sounds\\tone.wav", kSfx, {5.0f, 0.0f, 0.0f});
    const SampleBlock block = Render(0.3);
    const double left = block.Rms(0, 0.1, 0.3);
    const double right = block.Rms(1, 0.1, 0.3);
    RecordProperty("left", std::to_string(left));
    RecordProperty("right", std::to_string(right));
    // Asks for twice the level, so a slight imbalance between the channels would not pass for
    // panning.
    EXPECT_GT(right, 2.0 * left) << left << " " << right;
}

TEST_F(AudioHeardTest, MusicIsCentredAndUnattenuatedAtAnyDistance)
{
    const int entity = PlayAt("Sounds\\tone.wav", kMusic, {0.0f, 0.0f, -2.0f});
    const SampleBlock near = Render(0.3);
    // This lies sqrt(30 * 30 + 40 * 40) = 50 away and to the right. An effect there would be
    // panned and faded to nothing, so it is a strict test for music.
    MoveTo(entity, {30.0f, 0.0f, -40.0f});
    const SampleBlock far = Render(0.3);
    const double left = far.Rms(0, 0.1, 0.3);
    const double right = far.Rms(1, 0.1, 0.3);
    // Comes before the ratios, which would mean nothing if both channels were silent.
    EXPECT_GT(left, 0.05);
    EXPECT_NEAR(left / right, 1.0, 0.01);
    EXPECT_NEAR(left / near.Rms(0, 0.1, 0.3), 1.0, 0.01);
}

TEST_F(AudioHeardTest, APausedMasterGroupFallsSilent)
{
    PlayAt("Sounds\\tone.wav", kSfx2D, {});
    EXPECT_GT(Render(0.2).Rms(0, 0.05, 0.2), 0.05);
    Layer().SetGroupPaused(System().mChannelGroups[AudioSystem::kMaster], true);
    const SampleBlock block = Render(0.3);
    // Measured from 0.2 s after the pause, which leaves the mixer time to fade out instead of
    // cutting off.
    EXPECT_LT(block.Rms(0, 0.2, 0.3), 1e-4);
    EXPECT_LT(block.Rms(1, 0.2, 0.3), 1e-4);
}

TEST_F(AudioHeardTest, TheEffectsGroupVolumeScalesWhatIsHeard)
{
    PlayAt("Sounds\\tone.wav", kSfx, {0.0f, 0.0f, -2.0f});
    const Sound::ChannelGroup sfx = System().mChannelGroups[kSfx];
    // Replaces the 0.5 from SetUp, so that the ratio of the two blocks is the group volume itself:
    // 0.25, within 5 percent.
    Layer().SetGroupVolume(sfx, 1.0f);
    const double full = Render(0.3).Rms(0, 0.1, 0.3);
    Layer().SetGroupVolume(sfx, 0.25f);
    const double quarter = Render(0.3).Rms(0, 0.1, 0.3);
    RecordProperty("ratio", std::to_string(quarter / full));
    EXPECT_NEAR(quarter / full, 0.25, 0.05 * 0.25);
}

TEST_F(AudioHeardTest, DoublingTheFrequencyDoublesThePitch)
{
    const int plain = PlayAt("Sounds\\tone.wav", kSfx2D, {});
    // A sine crosses zero twice per period, so 440 Hz over the 0.4 s window gives 2 * 440 * 0.4 =
    // 352 crossings.
    const int own = Render(0.5).ZeroCrossings(0, 0.05, 0.45);
    // Otherwise both tones would sound together and the second count would be of their mix.
    Layer().Stop(ChannelOf(plain));
    const int entity = MakeSoundEntity("Sounds\\tone.wav", kSfx2D);
    // Twice the file's 44100 Hz. The 2 s file then lasts 1 s, still longer than the block rendered
    // below.
    AudioOf(entity).mFrequency[0] = 88200.0f;
    System().PlaySlot(AudioOf(entity), 0);
    const int doubled = Render(0.5).ZeroCrossings(0, 0.05, 0.45);
    RecordProperty("crossings", std::to_string(own) + " " + std::to_string(doubled));
    EXPECT_NEAR(static_cast<double>(doubled) / own, 2.0, 0.03 * 2.0) << own << " " << doubled;
    EXPECT_NEAR(own, 2 * 440 * 0.4, 4);
}

TEST_F(AudioHeardTest, AReverbSendLeavesATailAfterTheSound)
{
    double tails[2] = {};
    for (const int send : {0, 1})
    {
        const int entity = MakeSoundEntity("Sounds\\short.wav", kSfx2D);
        AudioOf(entity).mReverb[0] = static_cast<float>(send);
        System().PlaySlot(AudioOf(entity), 0);
        // The sound ends at 0.2 s and the tail is measured from 0.3 to 0.6 s, so whatever is heard
        // there comes from the reverb and not from the file.
        const SampleBlock block = Render(0.8);
        EXPECT_GT(block.Rms(0, 0.05, 0.2), 0.05);
        tails[send] = block.Rms(0, 0.3, 0.6);
        Render(2.0); // the tail dies away before the next case
    }
    RecordProperty("tail without send", std::to_string(tails[0]));
    RecordProperty("tail with send", std::to_string(tails[1]));
    // The case without a send is the control: it shows that the window is silent by itself.
    EXPECT_LT(tails[0], 1e-4);
    EXPECT_GT(tails[1], 0.005) << tails[1];
}

TEST_F(AudioHeardTest, ALoopKeepsSoundingAndAOneShotEnds)
{
    const int loop = MakeSoundEntity("Sounds\\short.wav", kSfx2D);
    AudioOf(loop).mLoop[0] = true;
    System().PlaySlot(AudioOf(loop), 0);
    // Started with no rendering in between, so both copies run in phase and their amplitudes add.
    // While both play the level is twice that of one, which gives the 0.5 below once the loop is
    // left alone.
    const int once = MakeSoundEntity("Sounds\\short.wav", kSfx2D);
    System().PlaySlot(AudioOf(once), 0);
    EXPECT_TRUE(Layer().IsPlaying(ChannelOf(once)));

    const SampleBlock block = Render(0.7);
    System().Update(Registry());
    EXPECT_FALSE(Layer().IsPlaying(ChannelOf(once)));
    EXPECT_TRUE(Layer().IsPlaying(ChannelOf(loop)));
    // Three lengths on, the loop alone is heard, at its own level.
    EXPECT_NEAR(block.Rms(0, 0.6, 0.7) / block.Rms(0, 0.05, 0.15), 0.5, 0.05);
}

} // namespace

namespace
{

// A sound played at the listener's head reaches both ears at the level of its file; one
// placed in 3D is panned by the mixer, and at the listener it keeps the level that panning
// gives (OpenAL Soft's centre, about 0.595 of the file's).
TEST_F(AudioHeardTest, TwoDimensionalSoundsReachBothEarsAtTheFilesLevel)
{
    // Runs up to and including the master, since a sound passes through its own group and then the
    // master; either one below 1 would lower the measured level.
    for (int group = 0; group <= AudioSystem::kMaster; ++group)
        ASSERT_TRUE(Layer().SetGroupVolume(System().mChannelGroups[group], 1.0f));
    TolvekTest::SampleBlock file;
    ASSERT_TRUE(TolvekTest::ReadSoundFile(mDir.Path() / "Sounds/tone.wav", file));
    // The file is measured over the same window as the mix, so the levels below are fractions of
    // what the file really holds.
    const double own = file.Rms(0, 0.1, 0.3);
    ASSERT_NEAR(own, 0.5 / std::sqrt(2.0), 0.01);

    const struct
    {
        const char* mName;
        int mType;
        bool mTwoDimensional; // PlaySlot2D
        double mLevel;        // of the file's RMS, on each channel
    } cases[] = {
        {"an effect played 2D", kSfx, true, 1.0},
        {"a 2DSFX sound", kSfx2D, false, 1.0},
        {"music", kMusic, false, 1.0},
        {"an effect in 3D at the listener", kSfx, false, 0.595},
    };
    for (const auto& c : cases)
    {
        // No position is given, so the entity stands at the origin, where the fixture has put the
        // listener.
        const int entity = MakeSoundEntity("Sounds\\tone.wav", c.mType);
        AudioOf(entity).mPersonalVol[0] = 1.0f;
        if (c.mTwoDimensional)
            System().PlaySlot2D(AudioOf(entity), 0);
        else
            System().PlaySlot(AudioOf(entity), 0);
        System().Update(Registry());
        const SampleBlock block = Render(0.3);
        for (int ear = 0; ear < 2; ++ear)
        {
            const double level = block.Rms(ear, 0.1, 0.3) / own;
            RecordProperty(std::string(c.mName) + (ear == 0 ? " left" : " right"),
                           std::to_string(level));
            // The tolerance is 3 percent of the expected level, for example 0.595 plus or minus
            // about 0.018 for the effect in 3D.
            EXPECT_NEAR(level, c.mLevel, 0.03 * c.mLevel) << c.mName << " ear " << ear;
        }
        // Most of the 2 s tone is still to come, and it would add to the level measured in the
        // next case.
        Layer().Stop(ChannelOf(entity));
        Registry().DestroyEntity(entity);
    }
}

} // namespace
