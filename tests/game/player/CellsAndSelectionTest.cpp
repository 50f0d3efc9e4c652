/*
 * Drives the player with simulated keys, mouse wheel, pad and touch, and checks which cell type is
 * selected, which cells follow and which voice is heard. Input is set on the harness and takes
 * effect in the next frame, while a cell's state and place are written straight into its
 * components. Results are read back from the player controller, the HUD script and the cells' own
 * components. A voice on the player is recognised by the controller's last voice slot, a white
 * cell's by slots 2 and 3 of its own Audio. The order is the same throughout: write, run a frame,
 * then read.
 */
#include "tests/game/player/PlayerFixture.h"

#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "game/scripts/GUIScript.h"

#include <functional>
#include <string>

using namespace TolvekTest;
using Pad = TolvekEngine::Platform::PadState;

namespace
{

// The Windows virtual-key code of F6. Digits and capital letters have codes equal to their
// characters, so '1' or 'E' can be passed as they are.
constexpr int kF6 = 0x75;

class CellsAndSelection : public PlayerTest
{
protected:
    GUIScript& Hud() { return *GameHarness::Script<GUIScript>(mHud); }

    // Overwrites only the current state; the previous state, which the AI component holds
    // separately, is left as it was.
    void SetState(int cell, int state)
    {
        GameHarness::Component<AIStateComponent>(cell)->mAIState.Select(
            static_cast<std::uint32_t>(state));
    }

    // Puts the cell beside the player, inside its touch volume, at rest.
    void PlaceByPlayer(int cell)
    {
        const float3 p = GameHarness::Position(mPlayer);
        const float3 at{p.x, 0.5f, p.z + 1.0f};
        // Transform and body are both moved, so that drawing and physics agree on the place. The
        // velocity is cleared as well, or the cell could drift out of the touch volume before the
        // contact is seen.
        GameHarness::Component<Transform>(cell)->mPosition = at;
        GameHarness::Component<Transform>(cell)->mDirty = true;
        Body(cell).SetWorldOrigin(at);
        Body(cell).SetVelocity({});
    }
};

// Keys, the wheel and the pad choose the cell type to throw; the HUD is told.
TEST_F(CellsAndSelection, KeysWheelAndPadSelectTheCellType)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    // Each of these helpers returns an action to be run later from the table. The key list is
    // captured by value because the parameter is gone by then; the keys go up only after the
    // frame, so the frame sees them down together.
    const auto keys = [&](std::vector<int> pressed)
    {
        return [&h, pressed]
        {
            for (const int key : pressed)
                h.KeyDown(key);
            h.Frame();
            for (const int key : pressed)
                h.KeyUp(key);
        };
    };
    const auto wheel = [&](int notches)
    { return [&h, notches] { h.MouseWheel(notches), h.Frame(); }; };
    const auto pad = [&](Pad::Button button)
    {
        return [this, &h, button]
        {
            h.Pad(PadWith({}, {button}));
            h.Frame();
            h.Pad(PadWith({}));
        };
    };
    // Types are numbered 0 red, 1 platelet, 2 white. Wheel down and pad Y step up and wrap from 2
    // to 0, wheel up steps down and wraps from 0 to 2. The shoulder buttons stop at the ends
    // instead: L1 at 0 stays 0, R1 at 2 stays 2. With two number keys down, the higher one wins.
    const struct
    {
        const char* mWhat;
        int mFrom;
        std::function<void()> mInput;
        int mTo;
    } cases[] = {
        {"keys 1 and 3", 0, keys({'1', '3'}), 2},
        {"keys 1 and 2", 2, keys({'1', '2'}), 1},
        {"key 2", 0, keys({'2'}), 1},
        {"wheel up from red", 0, wheel(1), 2},
        {"wheel up from platelet", 1, wheel(1), 0},
        {"wheel down from white", 2, wheel(-1), 0},
        {"wheel down from red", 0, wheel(-1), 1},
        {"pad Y from white", 2, pad(Pad::ButtonY), 0},
        {"pad Y from red", 0, pad(Pad::ButtonY), 1},
        {"L1 at red", 0, pad(Pad::ButtonLeftShoulder), 0},
        {"L1 from white", 2, pad(Pad::ButtonLeftShoulder), 1},
        {"R1 at white", 2, pad(Pad::ButtonRightShoulder), 2},
        {"R1 from red", 0, pad(Pad::ButtonRightShoulder), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The start type is set directly, so no case depends on where the one before it ended.
        player.mSelectedCellType = c.mFrom;
        c.mInput();
        EXPECT_EQ(player.mSelectedCellType, c.mTo);
        EXPECT_EQ(Hud().mRequestedSelection, c.mTo);
        EXPECT_EQ(TolvekEngine::InputSystem::GetInstance().mWheelDelta, 0) << "read and reset";
        // This frame runs with the input released; a wheel delta or press that was not used up
        // would move the selection a second time.
        h.Frame();
        EXPECT_EQ(player.mSelectedCellType, c.mTo) << "one step per press";
    }
}

// Holding F6 calls every tagged cell back on every frame it is held: each is warped near the
// player and follows; the HUD counts the followers by type.
TEST_F(CellsAndSelection, HoldingF6WarpsAndRecallsEveryCellOnEveryFrame)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    const std::vector<int> cells{h.FindEntity("Red Cell A"), h.FindEntity("Red Cell B"),
                                 h.FindEntity("White Cell"), h.FindEntity("Platelet")};
    h.KeyDown(kF6);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        std::vector<float3> before;
        for (const int cell : cells)
            before.push_back(h.Position(cell));
        h.Frame();
        const float3 p = h.Position(mPlayer);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const float3 now = h.Position(cells[i]);
            // Distances are taken in x and z only, so a cell that merely falls or settles does not
            // pass for a warped one.
            EXPECT_GT(std::hypot(now.x - before[i].x, now.z - before[i].z), 0.01f) << cells[i];
            EXPECT_LT(std::hypot(now.x - p.x, now.z - p.z), 9.0f) << cells[i];
            EXPECT_EQ(h.AIState(cells[i]), kCellFollow) << cells[i];
        }
    }
    h.KeyUp(kF6);
    // The release gets a frame of its own before the positions are noted. After that a follower
    // may still walk, hence a limit of 0.5 and not zero.
    h.Frame();
    std::vector<float3> before;
    for (const int cell : cells)
        before.push_back(h.Position(cell));
    h.Frame();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_LT(Length(h.Position(cells[i]) - before[i]), 0.5f) << "no warp after the release";
    // The whole list is compared, so the order of the followers is checked as well as their
    // number.
    EXPECT_EQ(player.mFollowers, (std::vector<int>{cells[0], cells[1], cells[2], cells[3]}));
    EXPECT_EQ(Hud().mRBCCount, 2);
    EXPECT_EQ(Hud().mWBCCount, 1);
    EXPECT_EQ(Hud().mPlateletCount, 1);
}

// Touching a cell that is not idle does nothing without E; E (or the pad's A) on a deployed cell
// plays a voice (a white cell's own at 0.25, any other cell's on the player at 0.15) and changes no
// state; E on a follower does nothing at all.
TEST_F(CellsAndSelection, TouchAndEActOnlyAsTheirStatesAllow)
{
    GameHarness& h = H();
    Settle();
    const struct
    {
        const char* mCell;
        int mState;
        bool mVoice;
        bool mOwnAudio;
        float mVolume;
        bool mPadA;
    } cases[] = {{"Red Cell A", kCellFollow, false, false, 0.0f, false},
                 {"Red Cell A", kCellDeployed, true, false, 0.15f, false},
                 {"White Cell", kCellDeployed, true, true, 0.25f, false},
                 {"Platelet", kCellDeployed, true, false, 0.15f, false},
                 {"Red Cell B", kCellDeployed, true, false, 0.15f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mCell) + " " + std::to_string(c.mState));
        const int cell = h.FindEntity(c.mCell);
        SetState(cell, c.mState);
        PlaceByPlayer(cell);
        // Noted before the touch: an unchanged slot afterwards is the sign that the player has not
        // spoken.
        const int lastVoice = Controller()->mLastVoiceSlot;
        h.Frames(3);
        EXPECT_EQ(h.AIState(cell), c.mState) << "touched without E";
        EXPECT_EQ(Controller()->mLastVoiceSlot, lastVoice);

        if (c.mPadA)
        {
            h.Pad(PadWith({}, {Pad::ButtonA}));
            h.Frame();
            h.Pad(PadWith({}));
            h.Frame();
        }
        else
            h.TapKey('E');
        EXPECT_EQ(h.AIState(cell), c.mState);
        if (!c.mVoice)
        {
            EXPECT_EQ(Controller()->mLastVoiceSlot, lastVoice);
        }
        else if (c.mOwnAudio)
        {
            const Audio& audio = *GameHarness::Component<Audio>(cell);
            // Either of the white cell's two voices may be drawn, so the test finds out which one
            // plays and reads the volume of that slot.
            const bool two = h.SlotPlaying(cell, 2), three = h.SlotPlaying(cell, 3);
            EXPECT_TRUE(two || three);
            EXPECT_FLOAT_EQ(audio.mPersonalVol[two ? 2 : 3], c.mVolume);
        }
        else
        {
            const int slot = Controller()->mLastVoiceSlot;
            ASSERT_GE(slot, 5);
            EXPECT_TRUE(h.SlotPlaying(mPlayer, slot));
            EXPECT_FLOAT_EQ(GameHarness::Component<Audio>(mPlayer)->mPersonalVol[slot], c.mVolume);
        }
        // Away again for the next case.
        SetState(cell, kCellIdle);
        // The cell has just been made idle, and an idle cell touching the player is recruited, so
        // it is moved away before another frame runs.
        GameHarness::Component<Transform>(cell)->mPosition = {20.0f, 0.5f, 20.0f};
        Body(cell).SetWorldOrigin({20.0f, 0.5f, 20.0f});
        h.Frames(2);
    }
}

// Recruits' voices: a player voice is never the same slot twice running; red cells and
// platelets speak at 1.2 to 1.6 on the player, white cells at 1.0 to 1.2 on their own Audio.
TEST_F(CellsAndSelection, RecruitVoicesNeverRepeatASlotAndKeepTheirPitchRanges)
{
    GameHarness& h = H();
    Settle();
    const int red = h.FindEntity("Red Cell A");
    const int white = h.FindEntity("White Cell");
    // No voice has this number, so the first recruit passes the comparison with the previous slot.
    int previous = -1;
    for (int recruit = 0; recruit < 50; ++recruit)
    {
        SCOPED_TRACE(recruit);
        SetState(red, kCellIdle);
        PlaceByPlayer(red);
        // The touch shows once the physics has seen the cell where it now is.
        ASSERT_TRUE(h.FramesUntil([&] { return h.AIState(red) != kCellIdle; }, 3))
            << "recruited on contact";
        const int slot = Controller()->mLastVoiceSlot;
        ASSERT_GE(slot, 5);
        ASSERT_LE(slot, 9);
        // Drawn evenly from five slots with repeats allowed, 50 voices would show no repeat only
        // about twice in 100,000 runs, so a pass is hardly luck.
        EXPECT_NE(slot, previous);
        previous = slot;
        const float pitch = GameHarness::Component<Audio>(mPlayer)->mPitch[slot];
        EXPECT_GE(pitch, 1.2f);
        EXPECT_LE(pitch, 1.6f);
        EXPECT_FLOAT_EQ(GameHarness::Component<Audio>(mPlayer)->mPersonalVol[slot], 0.15f);
    }
    // The red cell still stands beside the player. As a follower it is not recruited by touch,
    // which leaves the white cell as the one to speak.
    SetState(red, kCellFollow);
    for (int recruit = 0; recruit < 20; ++recruit)
    {
        SCOPED_TRACE(recruit);
        // A copy, not a reference: the pitches from before the recruit are needed after the
        // component has been written to.
        const Audio before = *GameHarness::Component<Audio>(white);
        SetState(white, kCellIdle);
        PlaceByPlayer(white);
        ASSERT_TRUE(h.FramesUntil([&] { return h.AIState(white) != kCellIdle; }, 3));
        const Audio& after = *GameHarness::Component<Audio>(white);
        // The voice drawn is the slot whose pitch was written.
        const int slot = after.mPitch[2] != before.mPitch[2] ? 2 : 3;
        // Slot 3 is assumed above whenever slot 2 is unchanged; this proves that it really was
        // written and that the cell did speak.
        EXPECT_NE(after.mPitch[slot], before.mPitch[slot]);
        EXPECT_TRUE(h.SlotPlaying(white, slot));
        EXPECT_GE(after.mPitch[slot], 1.0f);
        EXPECT_LE(after.mPitch[slot], 1.2f);
        EXPECT_FLOAT_EQ(after.mPersonalVol[slot], 0.25f);
    }
}

} // namespace
