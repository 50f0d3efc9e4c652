/*
 * Plays a level by sending input through the harness and checks the game's own scripts, components
 * and HUD text after each step. A section looks up its places by entity name, walks there, then
 * waits under a frame limit for the state that the next step needs. The sections depend on the
 * order of play: gathering leaves three followers, the gate uses two of them and the platform the
 * last. ThrowAt does the aiming and throwing for both switches, with MoveMouse and Button turning
 * relative steps into the absolute cursor positions that the harness takes.
 */
#include "tests/game/support/LevelRoute.h"

#include "engine/core/InputSystem.h"
#include "engine/core/components/Components.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/PlatformScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/SwitchScript.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>

namespace TolvekTest
{

namespace
{

namespace VK = TolvekEngine::Platform::VK;

// Compared with what GameHarness::AIState returns, so both numbers must follow the game's own
// order of states.
constexpr int kFollow = 1;
constexpr int kDeployed = 4;
constexpr const char* kRedCells[] = {"RBC_1", "RBC_2", "RBC_3"};

std::string Place(const float3& p)
{
    return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
}

} // namespace

// The ids are looked up once, so the level has to be loaded before the route is built. A
// constructor cannot use the fatal assertions, so a missing player is only recorded here and
// ThrowAt checks for it again.
LevelRoute::LevelRoute(GameHarness& harness)
    : mHarness(harness), mPlayer(GameHarness::FindEntity("Player")),
      mHud(GameHarness::FindEntity("HUD"))
{
    EXPECT_NE(Controller(), nullptr) << "no player controller in the level";
    EXPECT_NE(GameHarness::Script<GUIScript>(mHud), nullptr) << "no HUD in the level";
}

// Looked up anew on each call instead of being kept, because reaching the end may take the level
// away while a route still runs.
PlayerControllerScript* LevelRoute::Controller() const
{
    return GameHarness::Script<PlayerControllerScript>(mPlayer);
}

std::string LevelRoute::RedText() const
{
    const GUIScript* hud = GameHarness::Script<GUIScript>(mHud);
    const TextComponent* text =
        hud != nullptr ? GameHarness::Component<TextComponent>(hud->mRBCTextIndex) : nullptr;
    // The fallback text matches no expected count, so a missing HUD shows up as a readable
    // mismatch.
    return text != nullptr ? text->text.ToString() : std::string("(no counter)");
}

int LevelRoute::RedFollowers() const
{
    int count = 0;
    // Each comparison adds 0 or 1: states 1, 4 and 4 give one follower.
    for (const char* cell : kRedCells)
        count += GameHarness::AIState(GameHarness::FindEntity(cell)) == kFollow;
    return count;
}

float3 LevelRoute::At(const char* entity) const
{
    return GameHarness::Position(GameHarness::FindEntity(entity));
}

// Sends the cursor's present position along with the button, so that a click made while aiming
// asks for no motion.
void LevelRoute::Button(int virtualKey, bool down)
{
    int x = 0, y = 0;
    TolvekEngine::Platform::GetCursorClientPosition(x, y);
    mHarness.MouseButton(virtualKey, down, x, y);
}

void LevelRoute::MoveMouse(int dx, int dy)
{
    int x = 0, y = 0;
    TolvekEngine::Platform::GetCursorClientPosition(x, y);
    if (!TolvekEngine::InputSystem::GetInstance().mCursorLocked)
    {
        mHarness.MouseMotion(x + dx, y + dy);
        return;
    }
    // A locked cursor wraps at the window's top and bottom, and the frame of a wrap reports no
    // motion: wrap first when the step would leave the window, then step on from the far side.
    const int height = mHarness.App().mHeight;
    // In a window 720 high, y 5 and dy -20 would end at -15: the cursor goes to 0, a frame takes
    // the wrap, and the step goes on from 720 to 700.
    if (y + dy < 1)
    {
        mHarness.MouseMotion(x, 0);
        mHarness.Frame();
        y = height;
    }
    else if (y + dy > height - 1)
    {
        mHarness.MouseMotion(x, height);
        mHarness.Frame();
        y = 0;
    }
    // The clamp keeps the target off the two edge rows, where another wrap would swallow the
    // motion. A step longer than the window is therefore cut short.
    mHarness.MouseMotion(x + dx, std::clamp(y + dy, 1, height - 1));
}

std::string LevelRoute::Cells() const
{
    std::string text;
    for (const char* cell : kRedCells)
        text += std::string(cell) + " state " +
                std::to_string(GameHarness::AIState(GameHarness::FindEntity(cell))) + " at " +
                Place(At(cell)) + "; ";
    return text + "player at " + Place(GameHarness::Position(mPlayer));
}

void LevelRoute::ThrowAt(const float3& target, int settle)
{
    ASSERT_NE(Controller(), nullptr) << "no player to throw";
    ASSERT_TRUE(mHarness.TurnTowards(target));
    Button(VK::RButton, true);
    // The press needs a frame to reach the game; without it the wait below could find no blend
    // under way yet and end at once.
    mHarness.Frame();
    ASSERT_TRUE(mHarness.FramesUntil([&] { return !Controller()->mCameraBlending; }, 120));
    const float3 from = GameHarness::Position(mPlayer);
    // Measured over the ground only; a difference in height does not count.
    const float distance = std::hypot(target.x - from.x, target.z - from.z);
    // Steers by feedback: each round reads the aim distance the last motion led to and corrects
    // the rest. With 12 wanted and 10.5 reached, the error of 1.5 becomes 15 pixels up. An error
    // outside the tolerance is worth more than one pixel, so no round stalls on a motion of zero.
    for (int frame = 0; frame < 60; ++frame)
    {
        const float error = distance - Controller()->mAimDistance;
        if (std::fabs(error) < 0.15f)
            break;
        MoveMouse(0, -static_cast<int>(std::lround(error * 10.0f)));
        mHarness.Frame();
    }
    // The loop also ends when its 60 rounds are used up, so the result is checked before a cell is
    // spent.
    ASSERT_NEAR(Controller()->mAimDistance, distance, 0.15f);
    Button(VK::LButton, true);
    // Press and release fall in different frames so that the game can see the button down. The
    // right button stays held until the throw is over.
    mHarness.Frame();
    Button(VK::LButton, false);
    mHarness.Frames(2);
    Button(VK::RButton, false);
    mHarness.Frames(settle);
}

// A fatal failure in the middle of ThrowAt leaves the right button down. Only what the platform
// reports as down is released, and two frames let the game take that in.
void LevelRoute::ReleaseInput()
{
    for (const int key : {int('W'), int('E')})
        if (TolvekEngine::Platform::IsVirtualKeyDown(key))
            mHarness.KeyUp(key);
    for (const int button : {VK::LButton, VK::RButton})
        if (TolvekEngine::Platform::IsVirtualKeyDown(button))
            Button(button, false);
    mHarness.Frames(2);
}

void LevelRoute::GatherRedCells()
{
    for (const char* cell : kRedCells)
    {
        ASSERT_TRUE(mHarness.WalkTo(At(cell), 600, 0.8f)) << cell;
        ASSERT_TRUE(mHarness.FramesUntil(
            [&] { return GameHarness::AIState(GameHarness::FindEntity(cell)) == kFollow; }, 240))
            << cell << " does not follow: " << Cells();
    }
    mHarness.Frames(30);
    // The loop saw each cell follow at one moment only; this checks that all three still do.
    EXPECT_EQ(RedFollowers(), 3);
    EXPECT_EQ(RedText(), "03");
}

void LevelRoute::OpenGateA()
{
    const int switchA = GameHarness::FindEntity("Switch_A");
    const float3 a = At("Switch_A");
    ASSERT_NE(GameHarness::Script<SwitchScript>(switchA), nullptr) << "no Switch_A";
    ASSERT_TRUE(mHarness.WalkTo(float3{a.x, 0.0f, a.z - 8.0f}, 900));
    mHarness.Frames(60);
    // Each throw uses up one follower, which takes the counter from "03" to "01".
    ASSERT_NO_FATAL_FAILURE(ThrowAt(a));
    ASSERT_NO_FATAL_FAILURE(ThrowAt(a));
    ASSERT_TRUE(mHarness.FramesUntil(
        [&] { return GameHarness::Script<SwitchScript>(switchA)->mActivated; }, 240))
        << Cells() << "; switch at " << a.x << ", " << a.z << ", aim point "
        << Place(Controller()->mAimPoint);
    EXPECT_EQ(RedText(), "01");
    int onA = 0;
    for (const char* cell : kRedCells)
    {
        const int e = GameHarness::FindEntity(cell);
        // The switch id is read only for a deployed cell, and it keeps a cell deployed on another
        // switch out of the count.
        onA += GameHarness::AIState(e) == kDeployed &&
               GameHarness::Component<AIStateComponent>(e)->mDeployedSwitchID == switchA;
    }
    EXPECT_EQ(onA, 2);

    const int gate = GameHarness::FindEntity("Gate_A");
    ASSERT_NE(GameHarness::Script<GateScript>(gate), nullptr) << "no Gate_A";
    // Negative travel only says that the gate holds still, open or closed; the spacing checked
    // below tells which.
    ASSERT_TRUE(mHarness.FramesUntil(
        [&] { return GameHarness::Script<GateScript>(gate)->mTravelLeft < 0.0f; }, 240));
    EXPECT_NEAR(At("Gate_B").x - At("Gate_A").x, 6.0f, 0.1f);
}

void LevelRoute::ThroughTheGate()
{
    const float3 left = At("Gate_A");
    const float3 right = At("Gate_B");
    // Panels at x -3 and 3 put the middle of the doorway at 0.
    const float3 doorway{(left.x + right.x) / 2, 0.0f, left.z};
    ASSERT_TRUE(mHarness.WalkTo(float3{doorway.x, 0.0f, doorway.z - 3.0f}, 900));
    ASSERT_TRUE(mHarness.WalkTo(float3{doorway.x, 0.0f, doorway.z + 3.0f}, 600))
        << "player at " << Place(GameHarness::Position(mPlayer)) << ", gate bodies at "
        << GameHarness::BodyPosition(GameHarness::FindEntity("Gate_A")).x << " and "
        << GameHarness::BodyPosition(GameHarness::FindEntity("Gate_B")).x;
}

void LevelRoute::RideThePlatform()
{
    ASSERT_TRUE(mHarness.WalkTo(At("Platform"), 600, 0.6f));
    mHarness.Frames(60);

    ASSERT_NO_FATAL_FAILURE(ThrowAt(At("Switch_B")));
    const int platform = GameHarness::FindEntity("Platform");
    ASSERT_NE(GameHarness::Script<PlatformScript>(platform), nullptr) << "no Platform";
    ASSERT_TRUE(mHarness.FramesUntil(
        [&] { return GameHarness::Script<PlatformScript>(platform)->mDelayTimer > 0.0f; }, 600));
    EXPECT_EQ(RedText(), "00");
    // The timer tells about the platform alone; the height shows that the player rode along.
    EXPECT_GT(GameHarness::Position(mPlayer).y, 4.5f) << "carried up to ledge 1";
}

void LevelRoute::VentToTheEnd()
{
    ASSERT_TRUE(mHarness.WalkTo(At("Airvent"), 600, 0.8f));
    ASSERT_TRUE(
        mHarness.FramesUntil([&] { return GameHarness::Position(mPlayer).y > 13.0f; }, 600));
    ASSERT_NE(Controller(), nullptr) << "no player";
    EXPECT_TRUE(Controller()->mLaunched);
    // Read before the walk, since the entity may be gone by the time its height is compared below.
    const float3 end = At("EndPoint");
    ASSERT_TRUE(mHarness.WalkTo(end, 900, 1.0f));
    ASSERT_TRUE(mHarness.FramesUntil(
        [&]
        {
            // The end's checkpoint may already have taken the level away.
            const PlayerControllerScript* controller = Controller();
            const float3 p = GameHarness::Position(mPlayer);
            // A vanished controller counts as arrival. Otherwise the player must be within 0.6 of
            // the end's height and no longer launched, so passing that height in flight is not
            // enough.
            return controller == nullptr ||
                   (std::fabs(p.y - end.y) < 0.6f && !controller->mLaunched);
        },
        300));
}

void LevelRoute::WalkInto(const char* entity)
{
    const float3 place = At(entity);
    ASSERT_TRUE(mHarness.WalkTo(float3{place.x, 0.0f, place.z}, 600, 1.0f)) << entity;
}

} // namespace TolvekTest
