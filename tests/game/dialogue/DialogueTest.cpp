// Dialogue boxes and their trigger volumes, played in the real program: typing, going on with
// Space or the pad, voices read back from the audio layer, the pause and the scene change.

#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/TextComponent.h"
#include "game/scripts/DialogueScript.h"
#include "game/scripts/TriggerDialogueScript.h"
#include "platform/KeyCodes.h"
#include "tests/game/scenes/SceneSupport.h"

#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace VK = TolvekEngine::Platform::VK;
using Pad = TolvekEngine::Platform::PadState;

// Plays a fixture scene of dialogue boxes frame by frame and checks, after each step, which box is
// current, what is drawn and what is heard. Start switches a box on during the script step,
// TypeOut runs frames until its text is out, and then a key, a pad button or a countdown moves it
// on. The boxes share the static DialogueScript::sCurrentDialogue, which holds the entity id of
// the current box, or -1 when there is none. The trigger test reaches the same state by moving
// bodies through a volume, and the last test parses id lists without a scene.
class Dialogue : public GameTest
{
protected:
    // The pad is connected with no button down and one frame is run, so a later press is a change
    // from up to down.
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(H().LoadFixture("dlg_conversation.scene"));
        Pad pad;
        pad.mConnected = true;
        H().Pad(pad);
        H().Frame();
    }
    // The pad state is withdrawn and the world cleaned while the harness is still set up; the base
    // class goes last.
    void TearDown() override
    {
        H().Pad(std::nullopt);
        LeaveCleanWorld(H());
        GameTest::TearDown();
    }

    static int Id(const char* name) { return GameHarness::FindEntity(name); }
    // Looked up again at each use, so no test keeps a reference across a scene load.
    static DialogueScript& Box(const char* name)
    {
        return GameHarness::Registry().GetScript<DialogueScript>(Id(name));
    }
    static bool TextOn(const char* name)
    {
        return GameHarness::Component<TextComponent>(Id(name))->isActive;
    }
    static bool BackgroundOn()
    {
        return GameHarness::Component<Render2DComponent>(Id("Background"))->mIsActive;
    }
    bool VoicePlaying(const char* name) { return H().SlotPlaying(Id(name), 0); }
    // Starts the box inside the script step, as a cutscene's camera does.
    void Start(const char* name)
    {
        // This runs a whole frame, so the checks after Start see the state at that frame's end.
        H().FrameWithCall(FrameStep::PlayScripts,
                          [name] { Box(name).SetActive(&GameHarness::Registry(), true); });
    }
    // Frames until the box's whole text is out.
    bool TypeOut(const char* name)
    {
        // The comparison is strict: a text of 10 characters counts as out once mRevealed has
        // passed 10. After 200 frames the wait gives up and returns false, which is why callers
        // assert the result.
        return H().FramesUntil(
            [name]
            {
                const auto& text = GameHarness::Component<TextComponent>(Id(name))->text;
                return Box(name).mRevealed > static_cast<float>(text.size());
            },
            200);
    }
    // Only sets the state, which then holds until the next call. A full press therefore takes a
    // call with true, a frame, a call with false and another frame.
    void PadButton(Pad::Button button, bool down)
    {
        Pad pad;
        pad.mConnected = true;
        pad.mButtons[button] = down;
        H().Pad(pad);
    }
};

TEST_F(Dialogue, AConversationGoesOnWithSpaceAndEnds)
{
    Start("Box1");
    EXPECT_EQ(DialogueScript::sCurrentDialogue, Id("Box1"));
    EXPECT_TRUE(TextOn("Box1"));
    EXPECT_TRUE(BackgroundOn());
    EXPECT_TRUE(VoicePlaying("Box1"));
    const char* boxes[] = {"Box1", "Box2", "Box3"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(boxes[i]);
        ASSERT_TRUE(TypeOut(boxes[i]));
        // mRevealed has run past the text's size by now, so this checks that mEnd stops exactly at
        // the length.
        EXPECT_EQ(
            GameHarness::Component<TextComponent>(Id(boxes[i]))->mEnd,
            static_cast<int>(GameHarness::Component<TextComponent>(Id(boxes[i]))->text.size()));
        // One tap has to close this box and start the next, since no further frame runs before the
        // checks below.
        H().TapKey(VK::Space);
        EXPECT_FALSE(Box(boxes[i]).mShowing);
        EXPECT_FALSE(TextOn(boxes[i]));
        EXPECT_FALSE(VoicePlaying(boxes[i])) << "its voice stopped";
        // The third box has no successor; after it the current id falls back to -1.
        if (i < 2)
        {
            EXPECT_EQ(DialogueScript::sCurrentDialogue, Id(boxes[i + 1]));
            EXPECT_TRUE(Box(boxes[i + 1]).mShowing);
            EXPECT_TRUE(VoicePlaying(boxes[i + 1]));
            // Reached with Space: the keyboard prompt shows.
            EXPECT_TRUE(TextOn("KeyPrompt"));
            EXPECT_FALSE(TextOn("PadPrompt"));
        }
    }
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1);
    EXPECT_FALSE(BackgroundOn());
    EXPECT_FALSE(TextOn("KeyPrompt"));
    EXPECT_FALSE(TextOn("PadPrompt"));
}

TEST_F(Dialogue, SpaceWaitsForTheFirstCharacterThePadDoesNot)
{
    Start("Box1");
    H().TapKey(VK::Space);
    EXPECT_LT(Box("Box1").mRevealed, 2.0f) << "Space does not reveal the rest yet";
    PadButton(Pad::ButtonA, true);
    H().Frame();
    // The release gets its own frame, or the second press below would look like the same one still
    // held.
    PadButton(Pad::ButtonA, false);
    H().Frame();
    const int length =
        static_cast<int>(GameHarness::Component<TextComponent>(Id("Box1"))->text.size());
    EXPECT_GT(Box("Box1").mRevealed, static_cast<float>(length)) << "A reveals it all";
    // The first press only completes the text; it must not also close the box.
    EXPECT_TRUE(Box("Box1").mShowing);
    // A again goes on; the next box shows the pad's prompt.
    PadButton(Pad::ButtonA, true);
    H().Frame();
    PadButton(Pad::ButtonA, false);
    H().Frame();
    EXPECT_EQ(DialogueScript::sCurrentDialogue, Id("Box2"));
    EXPECT_TRUE(TextOn("PadPrompt"));
    EXPECT_FALSE(TextOn("KeyPrompt"));
}

TEST_F(Dialogue, ANoDelayBoxGoesOnAfterItsCountdown)
{
    Start("AutoBox");
    ASSERT_TRUE(TypeOut("AutoBox"));
    int frames = 0;
    // The limit of 400 makes a box that never closes fail the check below instead of hanging the
    // test.
    while (Box("AutoBox").mShowing && frames < 400)
    {
        H().Frame();
        ++frames;
    }
    // At 60 frames a second three seconds are 180 frames; with one more for the closing frame, 179
    // to 183 pass.
    EXPECT_NEAR(frames, 181, 2) << "three seconds without input";
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1);
    EXPECT_FALSE(VoicePlaying("AutoBox"));
}

TEST_F(Dialogue, StartingABoxEndsTheCurrentOne)
{
    Start("Box1");
    // Box1 gets a few frames, so it is interrupted after it has begun.
    H().Frames(5);
    Start("AutoBox");
    EXPECT_FALSE(Box("Box1").mShowing);
    EXPECT_FALSE(TextOn("Box1"));
    EXPECT_FALSE(VoicePlaying("Box1"));
    EXPECT_TRUE(VoicePlaying("AutoBox"));
    EXPECT_EQ(DialogueScript::sCurrentDialogue, Id("AutoBox"));
    // Ending a box turns the background off, so the switch must leave it on for the new box.
    EXPECT_TRUE(BackgroundOn());
}

TEST_F(Dialogue, APauseHidesTheBoxAndHoldsItsVoice)
{
    Start("Box1");
    H().Frames(8);
    // Read before the frame that hides the box; the tolerance of 1.01 below leaves room for about
    // one character typed in that frame.
    const float revealed = Box("Box1").mRevealed;
    H().FrameWithCall(FrameStep::PlayScripts,
                      [] { DialogueScript::SetCurrentVisible(&GameHarness::Registry(), false); });
    EXPECT_FALSE(TextOn("Box1"));
    EXPECT_FALSE(BackgroundOn());
    EXPECT_FALSE(TextOn("KeyPrompt"));
    EXPECT_FALSE(TextOn("PadPrompt"));
    // The voice is paused rather than stopped, so that showing the box again can resume it.
    EXPECT_TRUE(H().SlotPaused(Id("Box1"), 0));
    H().Frames(20);
    EXPECT_NEAR(Box("Box1").mRevealed, revealed, 1.01f) << "no typing while hidden";

    H().FrameWithCall(FrameStep::PlayScripts,
                      [] { DialogueScript::SetCurrentVisible(&GameHarness::Registry(), true); });
    EXPECT_TRUE(TextOn("Box1"));
    EXPECT_TRUE(BackgroundOn());
    EXPECT_FALSE(H().SlotPaused(Id("Box1"), 0));
    EXPECT_TRUE(VoicePlaying("Box1"));
    H().Frames(10);
    EXPECT_GT(Box("Box1").mRevealed, revealed + 2.0f) << "typing goes on where it stopped";
}

TEST_F(Dialogue, ASceneChangeLeavesNoCurrentBox)
{
    Start("Box1");
    H().Frames(3);
    ASSERT_TRUE(H().LoadFixture("scene_target.scene"));
    // A static outlives the scene, and an old id kept here could name an unrelated entity in the
    // new one.
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1);
}

TEST_F(Dialogue, TheTriggerStartsItsDialogueOnceForAListedEntity)
{
    TriggerDialogueScript* trigger = GameHarness::Script<TriggerDialogueScript>(Id("Trigger"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->mTriggerEntities, (std::vector<int>{12, 15, 7}));
    // Flown along +x through the volume at x = 0 (a teleport is not seen by the broadphase
    // until the body moves).
    const auto fly = [&](const char* name)
    {
        H().FrameWithCall(FrameStep::Audio,
                          [&]
                          {
                              GameHarness::Registry().GetComponent<RigidBody>(Id(name)).SetVelocity(
                                  float3{10.0f, 0.0f, 0.0f});
                          });
    };
    // The trigger lists numeric ids, so the walker only counts as listed if the fixture gives it
    // id 12.
    ASSERT_EQ(Id("Walker"), 12);
    for (int frame = 0; frame < 120; ++frame)
        fly("Stranger");
    // Shows that the stranger really crossed the volume; had it stopped short, the next check
    // would prove nothing.
    EXPECT_GT(GameHarness::BodyPosition(Id("Stranger")).x, 5.0f);
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1) << "an unlisted entity";
    const bool started = H().FramesUntil(
        [&]
        {
            // Runs a frame of its own, so the walker's velocity is renewed at each check.
            fly("Walker");
            return DialogueScript::sCurrentDialogue == Id("Box1");
        },
        120);
    EXPECT_TRUE(started);
    EXPECT_TRUE(trigger->mTriggered);
    // Between -3 and -1: the dialogue starts on the near side, before the walker reaches the
    // volume's centre.
    EXPECT_NEAR(GameHarness::BodyPosition(Id("Walker")).x, -2.0f, 1.0f);

    // Once only: the box ended, the walker still inside, nothing starts it again.
    H().FrameWithCall(FrameStep::PlayScripts,
                      [] { Box("Box1").SetActive(&GameHarness::Registry(), false); });
    // Puts the static back to no current box, whatever the call above left in it.
    DialogueScript::sCurrentDialogue = -1;
    H().Frames(2);
    EXPECT_FALSE(Box("Box1").mShowing);
}

TEST_F(Dialogue, MembersNamingNothingAreSkipped)
{
    auto& registry = GameHarness::Registry();
    // Id -1 still yields a component that can be read. Its flags are saved here to show later that
    // a box whose members name nothing did not write to it.
    const bool defaultText = registry.GetComponent<TextComponent>(-1).isActive;
    const bool defaultImage = registry.GetComponent<Render2DComponent>(-1).mIsActive;
    Start("LooseBox");
    EXPECT_TRUE(Box("LooseBox").mShowing);
    EXPECT_TRUE(TextOn("LooseBox"));
    EXPECT_FALSE(VoicePlaying("LooseBox")) << "a missing voice file is silent";
    ASSERT_TRUE(TypeOut("LooseBox"));
    H().TapKey(VK::Space);
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1);
    EXPECT_EQ(registry.GetComponent<TextComponent>(-1).isActive, defaultText);
    EXPECT_EQ(registry.GetComponent<Render2DComponent>(-1).mIsActive, defaultImage);
    EXPECT_FALSE(registry.HasComponent<TextComponent>(Id("MainCamera")));
}

TEST(TriggerDialogueEntities, PiecesAreReadLikeStringToInt)
{
    struct Case
    {
        const char* mText;
        std::vector<int> mIds;
    };
    // Leading blanks and a sign are accepted and reading stops at the first non-digit, so "4abc"
    // gives 4. Pieces with no leading number are dropped, and so are those outside int: 2147483647
    // stays, 2147483648 goes.
    const Case cases[] = {
        {"12, 15,x,7", {12, 15, 7}},
        {"", {}},
        {",,3,", {3}},
        {"  4abc, -2, +6", {4, -2, 6}},
        {"2147483647,2147483648,-2147483649,9", {2147483647, 9}},
        {"x1, ,", {}},
    };
    for (const Case& c : cases)
    {
        // A new script for each case, or ids from earlier cases would pile up in its list.
        TriggerDialogueScript trigger(0);
        trigger.mEntitiesString = c.mText;
        trigger.ParseEntities();
        EXPECT_EQ(trigger.mTriggerEntities, c.mIds) << '"' << c.mText << '"';
    }
    // Appended, never emptied first.
    TriggerDialogueScript trigger(0);
    trigger.mEntitiesString = "1,2";
    trigger.ParseEntities();
    trigger.ParseEntities();
    EXPECT_EQ(trigger.mTriggerEntities, (std::vector<int>{1, 2, 1, 2}));
}

} // namespace
