// The game scripts' operations on one sound slot's channel, heard on a loopback device.

#include "engine/core/components/Audio.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/AudioSystem.h"
#include "platform/Window.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace TolvekEngine;
namespace Sound = TolvekEngine::Platform::Audio;

constexpr int kRate = 48000;
// Serves both as the sound type of each slot and as the index into the channel groups, so the
// group raised to full volume in SetUp is the one these slots select.
constexpr int kSfx2D = 3;

// Works on the AudioSystem and ECSWorld singletons, which outlive a test, so SetUp clears what
// earlier tests left and TearDown clears it again.
class SlotOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        Registry().ClearEntities();
        System().mChannels.clear();
        // Sound is paused without keyboard focus; forcing it, and recording it as already held,
        // keeps the tests independent of a real window.
        Platform::SetFocusOverride(true);
        System().mHadFocus = true;
        System().Restart({}, kRate);
        ASSERT_TRUE(System().mSystem.IsRunning());
        // The slots name their sound by a relative path, so the temporary folder must be the
        // working directory before anything is played.
        mCwd = std::make_unique<TolvekTest::ScopedWorkingDirectory>(mDir.Path());
        mDir.MakeFolder("Sounds");
        ASSERT_TRUE(TolvekTest::WriteSine(mDir.Path() / "Sounds/tone.wav",
                                          TolvekTest::SoundFileKind::Wav16, 1, 44100, 0.5, 440.0,
                                          0.5));
        mEntity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(mEntity);
        Registry().AddComponent<Audio>(mEntity);
        Audio& audio = AudioOf();
        audio.mAudioUsed = 2;
        for (int slot : {0, 1})
        {
            audio.mSounds[static_cast<size_t>(slot)] = "Sounds\\tone.wav";
            audio.mSoundType[static_cast<size_t>(slot)].mSelectedIndex = kSfx2D;
        }
        Layer().SetGroupVolume(System().mChannelGroups[kSfx2D], 1.0f);
    }

    void TearDown() override
    {
        Registry().ClearEntities();
        mCwd.reset();
        System().Restart();
        Platform::SetFocusOverride(std::nullopt);
    }

    static AudioSystem& System() { return AudioSystem::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static Sound::SoundSystem& Layer() { return System().mSystem; }
    Audio& AudioOf() { return Registry().GetComponent<Audio>(mEntity); }
    // Looks the handle up anew on each call, through the row in mChannelSlotID, so a test sees the
    // channel the slot holds now and not one from before a restart. Neither index is checked here,
    // so the row must exist.
    Sound::Channel ChannelOf(int slot)
    {
        return System()
            .mChannels[static_cast<size_t>(AudioOf().mChannelSlotID)][static_cast<size_t>(slot)];
    }

    // Sound time moves on only as frames are rendered, so the tests advance playback by calling
    // this and need no sleeping. For 0.1 s it takes 4800 frames, which is 9600 interleaved
    // samples.
    static TolvekTest::SampleBlock Render(double seconds)
    {
        TolvekTest::SampleBlock block;
        block.mSampleRate = kRate;
        const int frames = static_cast<int>(seconds * kRate);
        block.mSamples.resize(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(Layer().RenderLoopback(block.mSamples.data(), frames));
        return block;
    }

    TolvekTest::TempDir mDir;
    // Declared after mDir so that it is destroyed first: the process leaves the folder before the
    // folder goes.
    std::unique_ptr<TolvekTest::ScopedWorkingDirectory> mCwd;
    int mEntity = -1;
};

TEST_F(SlotOperations, PlayingStopsAtTheSoundsEndOrWhenStopped)
{
    EXPECT_FALSE(System().IsSlotPlaying(AudioOf(), 0));
    System().PlaySlot(AudioOf(), 0);
    System().PlaySlot(AudioOf(), 1);
    EXPECT_TRUE(System().IsSlotPlaying(AudioOf(), 0));
    EXPECT_GT(Render(0.1).Rms(0, 0.0, 0.1), 0.05);
    System().StopSlot(AudioOf(), 0);
    EXPECT_FALSE(System().IsSlotPlaying(AudioOf(), 0));
    EXPECT_TRUE(System().IsSlotPlaying(AudioOf(), 1)) << "only its own channel";
    // Slot 1 has already played 0.1 s, so 0.4 s is left and this runs well past its end.
    Render(0.6);
    EXPECT_FALSE(System().IsSlotPlaying(AudioOf(), 1)) << "ended after its 0.5 s";
    EXPECT_LT(Render(0.1).Rms(0, 0.0, 0.1), 1e-4);
}

TEST_F(SlotOperations, RestartPlaysAPlayingSlotFromItsStart)
{
    System().PlaySlot(AudioOf(), 0);
    // Puts the position past 0.25 s yet leaves 0.2 s of the tone, so the slot is still playing
    // when PlaySlot is called again.
    Render(0.3);
    double seconds = 0.0;
    ASSERT_TRUE(Layer().GetPosition(ChannelOf(0), seconds));
    EXPECT_GT(seconds, 0.25);
    System().PlaySlot(AudioOf(), 0);
    ASSERT_TRUE(Layer().GetPosition(ChannelOf(0), seconds));
    EXPECT_GT(seconds, 0.25) << "a plain play leaves a playing channel alone";
    System().RestartSlot(AudioOf(), 0);
    ASSERT_TRUE(System().IsSlotPlaying(AudioOf(), 0));
    ASSERT_TRUE(Layer().GetPosition(ChannelOf(0), seconds));
    EXPECT_LT(seconds, 0.05);
    // From the start again, the half second is heard whole: still sounding at 0.4 s.
    EXPECT_GT(Render(0.45).Rms(0, 0.35, 0.45), 0.05);
}

TEST_F(SlotOperations, APausedSlotIsSilentButStillPlaying)
{
    System().PlaySlot(AudioOf(), 0);
    Render(0.1);
    System().PauseSlot(AudioOf(), 0, true);
    EXPECT_TRUE(System().IsSlotPlaying(AudioOf(), 0));
    // The window skips the first 20 ms, where a remainder of the tone could still sound after the
    // change.
    EXPECT_LT(Render(0.1).Rms(0, 0.02, 0.1), 1e-4);
    System().PauseSlot(AudioOf(), 0, false);
    EXPECT_GT(Render(0.1).Rms(0, 0.02, 0.1), 0.05);
}

TEST_F(SlotOperations, SlotVolumeIsStoredAndHeard)
{
    System().PlaySlot(AudioOf(), 0);
    // Later levels are taken as a ratio to this one, so the device's own scaling cancels out. This
    // render and the next take 0.4 s together, within the 0.5 s tone.
    const double full = Render(0.2).Rms(0, 0.05, 0.2);
    System().SetSlotVolume(AudioOf(), 0, 0.25f);
    EXPECT_EQ(AudioOf().mPersonalVol[0], 0.25f);
    EXPECT_NEAR(Render(0.2).Rms(0, 0.05, 0.2) / full, 0.25, 0.02);
    // The next play of the slot keeps the stored volume.
    System().RestartSlot(AudioOf(), 0);
    EXPECT_NEAR(Render(0.2).Rms(0, 0.05, 0.2) / full, 0.25, 0.02);
}

TEST_F(SlotOperations, OutOfRangeSlotsAndMissingRowsAreHarmless)
{
    Audio& audio = AudioOf();
    // One index below the slots and two past them. The last four calls return nothing that is
    // compared; they only have to come back.
    for (int slot : {-1, 10, 11})
    {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(System().IsSlotPlaying(audio, slot));
        System().StopSlot(audio, slot);
        System().RestartSlot(audio, slot);
        System().PauseSlot(audio, slot, true);
        System().SetSlotVolume(audio, slot, 0.5f);
    }
    // A component outside the table (the shared default has no row): the entry is stored,
    // nothing else happens.
    Audio loose;
    loose.mChannelSlotID = -1;
    System().SetSlotVolume(loose, 2, 0.4f);
    EXPECT_EQ(loose.mPersonalVol[2], 0.4f);
    EXPECT_FALSE(System().IsSlotPlaying(loose, 2));
    loose.mChannelSlotID = 100000;
    System().StopSlot(loose, 0);
    EXPECT_FALSE(System().IsSlotPlaying(loose, 0));
    System().SetSlotVolume(audio, 0, std::numeric_limits<float>::quiet_NaN());
    // Still the default of 1, which also shows that the out-of-range calls above did not write
    // their 0.5 here.
    EXPECT_EQ(audio.mPersonalVol[0], 1.0f) << "a NaN volume is refused";
    // A slot whose sound type names no group has no channel.
    audio.mSoundType[0].mSelectedIndex = 9;
    EXPECT_FALSE(System().IsSlotPlaying(audio, 0));
}

} // namespace
