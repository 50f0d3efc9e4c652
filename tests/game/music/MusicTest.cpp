// Background music, heartbeat and the test script on fixture levels: the two-track cross-fade
// on the frame clock (running on through a pause), random tracks after the current one ends,
// the music group silenced when play stops, bad slots refused, and the hook lines printed.

#include "engine/core/GUITool.h"
#include "engine/core/components/Audio.h"
#include "game/scripts/BGMScript.h"
#include "tests/game/support/GameHarness.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;

// Each test starts with its tones on disk and ends with the play flags put back, so a test body
// may pause or stop play and leave it so. One frame is 1/60 s, and the frame counts in the tests
// are worked out from that.
class Music : public GameTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as the harness root is asked for right after it. The tones are
        // written before the test body loads its level, so they are there when play starts.
        GameTest::SetUp();
        const std::filesystem::path folder = H().Root() / "Assets/Fixtures";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(
            WriteSine(folder / "calm.wav", SoundFileKind::Wav16, 1, 44100, 1.0, 220.0, 0.3));
        ASSERT_TRUE(
            WriteSine(folder / "fight.wav", SoundFileKind::Wav16, 1, 44100, 1.0, 440.0, 0.3));
        // short0 lasts 0.2 s at 300 Hz, short1 0.3 s at 400 Hz and short2 0.4 s at 500 Hz.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WriteSine(folder / ("short" + std::to_string(i) + ".wav"),
                                  SoundFileKind::Wav16, 1, 44100, 0.2 + 0.1 * i, 300.0 + 100.0 * i,
                                  0.3));
    }
    void TearDown() override
    {
        // GUITool is a single instance shared by the tests in this process, so a flag left changed
        // would reach the next one. GoogleTest calls TearDown even after a failed ASSERT in the
        // body, so the flags are restored then too.
        auto& gui = TolvekEditor::GUITool::GetInstance();
        gui.mPlaying = true;
        gui.mPaused = false;
        GameTest::TearDown();
    }

    // Reads the live component at each call, so the value is current after a frame. The slot is
    // not range-checked: the cast would turn -1 into a huge index.
    static float Volume(int entity, int slot)
    {
        return GameHarness::Component<Audio>(entity)->mPersonalVol[static_cast<size_t>(slot)];
    }
};

TEST_F(Music, ACrossFadeRunsInWholeSecondsThenTheTracksSwap)
{
    ASSERT_TRUE(H().LoadFixture("bgm_TwoTrack.scene"));
    const int music = GameHarness::FindEntity("Music");
    BGMScript* bgm = GameHarness::Script<BGMScript>(music);
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(H().SlotPlaying(music, 0));
    EXPECT_TRUE(H().SlotPlaying(music, 1)) << "the second track runs silently from the start";
    EXPECT_FLOAT_EQ(Volume(music, 1), 0.0f);
    EXPECT_FLOAT_EQ(bgm->mBaseVolume, 1.0f);
    H().Frames(3);

    bgm->RequestCrossFade(1);
    // Whole seconds left: (0.5, 0.5) through the first second, (0, 1) through the second.
    for (int frame = 1; frame <= 122; ++frame)
    {
        H().Frame();
        bgm = GameHarness::Script<BGMScript>(music);
        // The volumes step near frame 60 and the swap comes near frame 120. Frames 59 to 61 and
        // 119 to 122 go unchecked in the loop, so a frame of rounding in the clock does not
        // matter.
        if (frame <= 58)
        {
            ASSERT_FLOAT_EQ(Volume(music, 0), 0.5f) << "frame " << frame;
            ASSERT_FLOAT_EQ(Volume(music, 1), 0.5f) << "frame " << frame;
        }
        else if (frame >= 62 && frame <= 118)
        {
            ASSERT_FLOAT_EQ(Volume(music, 0), 0.0f) << "frame " << frame;
            ASSERT_FLOAT_EQ(Volume(music, 1), 1.0f) << "frame " << frame;
            ASSERT_TRUE(bgm->mFading);
        }
    }
    EXPECT_FALSE(bgm->mFading);
    // The two slot numbers have changed places while the volumes stay with their slots, so the way
    // back is a request for slot 0.
    EXPECT_EQ(bgm->mCurrentlyPlaying, 1);
    EXPECT_EQ(bgm->mCurrentlyPlaying2, 0);
    EXPECT_FLOAT_EQ(Volume(music, 0), 0.0f);
    EXPECT_FLOAT_EQ(Volume(music, 1), 1.0f);

    // And back, with a second request half way through that restarts the fade toward track 1
    // again from that moment.
    bgm->RequestCrossFade(0);
    // 90 frames are 1.5 s into the 2 s fade. Restarted there, it ends 120 frames later: still
    // running after 100, over after 125. Were the second request ignored, the fade would end after
    // 30 and the check at 100 would fail.
    H().Frames(60 + 30);
    bgm = GameHarness::Script<BGMScript>(music);
    ASSERT_TRUE(bgm->mFading);
    bgm->RequestCrossFade(0);
    H().Frames(100);
    EXPECT_TRUE(GameHarness::Script<BGMScript>(music)->mFading) << "2 s from the second request";
    H().Frames(25);
    bgm = GameHarness::Script<BGMScript>(music);
    EXPECT_FALSE(bgm->mFading);
    EXPECT_EQ(bgm->mCurrentlyPlaying, 0);
    ExpectNoProblems();
}

TEST_F(Music, TheFadeTimeRunsOnWhilePlayIsPaused)
{
    ASSERT_TRUE(H().LoadFixture("bgm_TwoTrack.scene"));
    const int music = GameHarness::FindEntity("Music");
    GameHarness::Script<BGMScript>(music)->RequestCrossFade(1);
    H().Frame();
    auto& gui = TolvekEditor::GUITool::GetInstance();
    gui.mPaused = true;
    // 150 frames are 2.5 s, longer than the whole fade. A fade that counted its own updates would
    // still have almost 2 s left after the pause and fail the check that follows.
    H().Frames(150);
    EXPECT_TRUE(GameHarness::Script<BGMScript>(music)->mFading) << "no update while paused";
    gui.mPaused = false;
    H().Frame();
    const BGMScript* bgm = GameHarness::Script<BGMScript>(music);
    EXPECT_FALSE(bgm->mFading) << "the first update after the end swaps at once";
    EXPECT_EQ(bgm->mCurrentlyPlaying, 1);
    EXPECT_FLOAT_EQ(Volume(music, 1), 1.0f);
    ExpectNoProblems();
}

TEST_F(Music, StoppingPlaySilencesTheMusicGroup)
{
    ASSERT_TRUE(H().LoadFixture("bgm_TwoTrack.scene"));
    const int music = GameHarness::FindEntity("Music");
    H().Frames(2);
    ASSERT_TRUE(H().SlotPlaying(music, 0));
    TolvekEditor::GUITool::GetInstance().mPlaying = false;
    // The stop is acted on in the frame after the flag is cleared. Both slots are checked, since
    // the second track plays at volume zero and could otherwise run on unnoticed.
    H().Frame();
    EXPECT_FALSE(H().SlotPlaying(music, 0));
    EXPECT_FALSE(H().SlotPlaying(music, 1));
    ExpectNoProblems();
}

TEST_F(Music, RandomTracksChangeOnlyOnceTheCurrentOneHasEnded)
{
    ASSERT_TRUE(H().LoadFixture("bgm_Random.scene"));
    const int jukebox = GameHarness::FindEntity("Jukebox");
    const int looper = GameHarness::FindEntity("Looper");
    std::vector<int> picks{GameHarness::Script<BGMScript>(jukebox)->mCurrentlyPlaying};
    // 240 frames are 4 s. Even if the longest track, 24 frames, came up each time and its change
    // took one more, nine changes would fit; with the pick made at the start that gives the ten
    // asked for at the end.
    for (int frame = 0; frame < 240; ++frame)
    {
        const int current = GameHarness::Script<BGMScript>(jukebox)->mCurrentlyPlaying;
        // Sampled before the frame, because one frame may both find a track ended and start the
        // next; asked afterwards, the slot would seem to have been playing all along.
        const bool wasPlaying = H().SlotPlaying(jukebox, current);
        H().Frame();
        const BGMScript* bgm = GameHarness::Script<BGMScript>(jukebox);
        ASSERT_TRUE(bgm->mCurrentlyPlaying >= 0 && bgm->mCurrentlyPlaying < 3);
        if (wasPlaying)
        {
            ASSERT_EQ(bgm->mCurrentlyPlaying, current) << "replaced while playing, frame " << frame;
        }
        // A pick is counted whenever the old track had ended, without comparing numbers, because
        // the same track may be drawn twice running.
        if (!wasPlaying)
        {
            picks.push_back(bgm->mCurrentlyPlaying);
            EXPECT_TRUE(H().SlotPlaying(jukebox, bgm->mCurrentlyPlaying));
        }
        ASSERT_EQ(GameHarness::Script<BGMScript>(looper)->mCurrentlyPlaying, 0)
            << "a looping track is never replaced";
    }
    // Tracks of 0.2 to 0.4 s over four seconds: a new pick every few tenths.
    EXPECT_GE(picks.size(), 10u);
    ExpectNoProblems();
}

TEST_F(Music, BadSlotsAndRequestsAreRefusedWithOneWarningEach)
{
    ASSERT_TRUE(H().LoadFixture("bgm_Bad.scene"));
    const int empty = GameHarness::FindEntity("Empty");
    const int far = GameHarness::FindEntity("FarSlot");
    const int negative = GameHarness::FindEntity("Negative");
    // Five frames give a warning that is repeated on each update the chance to show up as a count
    // above one.
    H().Frames(5);
    EXPECT_EQ(mClientLog->Count("no sound slot to play"), 1) << "an empty jukebox, once";
    EXPECT_EQ(mClientLog->Count("track 12 is no sound slot"), 1);
    EXPECT_EQ(mClientLog->Count("track -1 is no sound slot"), 1);
    EXPECT_TRUE(H().SlotPlaying(far, 0)) << "the good first track still plays";
    EXPECT_FALSE(H().SlotPlaying(empty, 0));
    // The negative slot was refused; the random pick put a real one in its place.
    EXPECT_EQ(GameHarness::Script<BGMScript>(negative)->mCurrentlyPlaying, 0);

    BGMScript* bgm = GameHarness::Script<BGMScript>(far);
    bgm->RequestCrossFade(10);
    EXPECT_FALSE(bgm->mFading);
    EXPECT_EQ(bgm->mCurrentlyPlaying2, 12) << "left as it was";

    // A request to an entity without the script reaches nothing, and says so.
    const int speakerless = far + 100;
    // The result is null here, so a caller has to test it before asking for a fade.
    EXPECT_EQ(BGMScript::Find(GameHarness::Registry(), speakerless), nullptr);
    EXPECT_EQ(mClientLog->Count("has no BGMScript"), 1);
}

} // namespace

namespace
{

using namespace TolvekTest;

TEST_F(Music, TheTestScriptPrintsEachHook)
{
    std::string text;

    {
        // The capture opens before the load because Init and the first Update print during it. The
        // text is taken while the capture is still alive, at the end of this block.
        StdoutCapture out;
        ASSERT_TRUE(H().LoadFixture("bgm_Hooks.scene"));

        H().Frames(2);
        TolvekEditor::GUITool::GetInstance().mPlaying = false;
        H().Frame();
        text = out.Text();
    }
    const auto count = [&](const std::string& line)
    {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    // The owner line is part of the pattern, so a hook that ran with another owner is not counted.
    EXPECT_EQ(count("Init TestScript\nmOwner 12\n"), 1);
    // The load frame's update and the two after it.
    EXPECT_EQ(count("Update TestScript\nmOwner 12\n"), 3);
    // The frame that stops play runs Exit and no further Update, which is why the count above
    // stays at three.
    EXPECT_EQ(count("Exit TestScript\nmOwner 12\n"), 1);
    EXPECT_LT(text.find("Init TestScript"), text.find("Update TestScript"));
    EXPECT_LT(text.rfind("Update TestScript"), text.find("Exit TestScript"));
}

TEST_F(Music, TheHeartbeatLoopsFromTheStartOfPlay)
{
    // The level's test script prints every frame; kept off the test's output.
    StdoutCapture quiet;
    ASSERT_TRUE(H().LoadFixture("bgm_Hooks.scene"));
    const int heart = GameHarness::FindEntity("Heart");
    EXPECT_TRUE(H().SlotPlaying(heart, 0));
    // Its 0.2 s sound loops: still playing a second later.
    H().Frames(60);
    // One second is five lengths of the sound, so one played a single time would have ended long
    // before.
    EXPECT_TRUE(H().SlotPlaying(heart, 0));
    ExpectNoProblems();
}

} // namespace
