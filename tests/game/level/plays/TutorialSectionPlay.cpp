// The tutorial played through its mechanisms as a user plays it: recruit the three red cells,
// throw two onto switch A and walk through the gate it opens, throw the third onto switch B
// from the platform and ride it up to ledge 1, walk into the air vent and reach the end point
// on ledge 2. Input goes through the platform layer only; places are found by entity name.

#include "engine/core/InputSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/math/VectorOps.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/PlatformScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/SwitchScript.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <string>

namespace TolvekTest
{
namespace
{

namespace VK = TolvekEngine::Platform::VK;

constexpr int kFollow = 1;
constexpr int kDeployed = 4;

class TutorialSection : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        auto& input = TolvekEngine::InputSystem::GetInstance();
        input.mMenuCursor = false;
        input.mCursorLocked = false;
        H().MouseMotion(kGameWidth / 2, kGameHeight / 2);
        H().Frames(2);
        ASSERT_TRUE(H().StartLevel("Tutorial"));
        mPlayer = H().FindEntity("Player");
        mHud = H().FindEntity("HUD");
        ASSERT_NE(Controller(), nullptr);
        ASSERT_NE(GameHarness::Script<GUIScript>(mHud), nullptr);
    }

    void TearDown() override
    {
        for (const int key : {int('W'), int('E')})
            if (TolvekEngine::Platform::IsVirtualKeyDown(key))
                H().KeyUp(key);
        for (const int button : {VK::LButton, VK::RButton})
            if (TolvekEngine::Platform::IsVirtualKeyDown(button))
                Button(button, false);
        H().Frames(2);
        GameTest::TearDown();
    }

    PlayerControllerScript* Controller()
    {
        return GameHarness::Script<PlayerControllerScript>(mPlayer);
    }
    void Button(int virtualKey, bool down)
    {
        int x = 0, y = 0;
        TolvekEngine::Platform::GetCursorClientPosition(x, y);
        H().MouseButton(virtualKey, down, x, y);
    }
    void MoveMouse(int dx, int dy)
    {
        int x = 0, y = 0;
        TolvekEngine::Platform::GetCursorClientPosition(x, y);
        H().MouseMotion(x + dx, y + dy);
    }
    float3 At(const char* entity) { return GameHarness::Position(H().FindEntity(entity)); }
    std::string RedText()
    {
        const GUIScript& hud = *GameHarness::Script<GUIScript>(mHud);
        return GameHarness::Component<TextComponent>(hud.mRBCTextIndex)->text.ToString();
    }
    int RedFollowers()
    {
        int count = 0;
        for (const char* cell : {"RBC_1", "RBC_2", "RBC_3"})
            count += GameHarness::AIState(H().FindEntity(cell)) == kFollow;
        return count;
    }

    // Aims at the target from where the player stands: faces it, holds the right button until
    // the aim camera is reached, sets the throw distance by mouse motion (10 pixels up a unit
    // further), throws one cell with a left click and lets the aim go.
    void ThrowAt(const float3& target)
    {
        ASSERT_TRUE(H().TurnTowards(target));
        Button(VK::RButton, true);
        H().Frame();
        ASSERT_TRUE(H().FramesUntil([&] { return !Controller()->mCameraBlending; }, 120));
        const float3 from = GameHarness::Position(mPlayer);
        const float distance = std::hypot(target.x - from.x, target.z - from.z);
        for (int frame = 0; frame < 60; ++frame)
        {
            const float error = distance - Controller()->mAimDistance;
            if (std::fabs(error) < 0.15f)
                break;
            MoveMouse(0, -static_cast<int>(std::lround(error * 10.0f)));
            H().Frame();
        }
        ASSERT_NEAR(Controller()->mAimDistance, distance, 0.15f);
        Button(VK::LButton, true);
        H().Frame();
        Button(VK::LButton, false);
        H().Frames(2);
        Button(VK::RButton, false);
        H().Frames(30);
    }

    int mPlayer = -1;
    int mHud = -1;
};

TEST_F(TutorialSection, FromTheStartThroughTheGateUpThePlatformAndTheVentToTheEnd)
{
    // Recruit the three red cells by walking into them.
    for (const char* cell : {"RBC_1", "RBC_2", "RBC_3"})
    {
        ASSERT_TRUE(H().WalkTo(At(cell), 600, 0.8f)) << cell;
        ASSERT_TRUE(H().FramesUntil(
            [&] { return GameHarness::AIState(H().FindEntity(cell)) == kFollow; }, 240))
            << cell << " state " << GameHarness::AIState(H().FindEntity(cell)) << " at "
            << At(cell).x << " " << At(cell).y << " " << At(cell).z << " player "
            << GameHarness::Position(mPlayer).x << " " << GameHarness::Position(mPlayer).y << " "
            << GameHarness::Position(mPlayer).z;
    }
    H().Frames(30);
    EXPECT_EQ(RedFollowers(), 3);
    EXPECT_EQ(RedText(), "03");

    // Two onto switch A, from 8 in front of it.
    const int switchA = H().FindEntity("Switch_A");
    const float3 a = At("Switch_A");
    ASSERT_TRUE(H().WalkTo(float3{a.x, 0.0f, a.z - 8.0f}, 900));
    H().Frames(60);
    ThrowAt(a);
    ThrowAt(a);
    const auto cells = [&]
    {
        std::string text;
        for (const char* cell : {"RBC_1", "RBC_2", "RBC_3"})
        {
            const float3 p = At(cell);
            text += std::string(cell) + " state " +
                    std::to_string(GameHarness::AIState(H().FindEntity(cell))) + " at " +
                    std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                    "; ";
        }
        return text;
    };
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<SwitchScript>(switchA)->mActivated; }, 240))
        << cells() << " switch at " << a.x << ", " << a.z << " player at "
        << GameHarness::Position(mPlayer).x << ", " << GameHarness::Position(mPlayer).z
        << " aim point " << Controller()->mAimPoint.x << ", " << Controller()->mAimPoint.z;
    EXPECT_EQ(RedText(), "01");
    int onA = 0;
    for (const char* cell : {"RBC_1", "RBC_2", "RBC_3"})
    {
        const int e = H().FindEntity(cell);
        onA += GameHarness::AIState(e) == kDeployed &&
               GameHarness::Component<AIStateComponent>(e)->mDeployedSwitchID == switchA;
    }
    EXPECT_EQ(onA, 2);

    // The gate opens; walk through its doorway to the platform.
    const int gate = H().FindEntity("Gate_A");
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<GateScript>(gate)->mTravelLeft < 0.0f; }, 240));
    const float3 left = At("Gate_A");
    const float3 right = At("Gate_B");
    EXPECT_NEAR(right.x - left.x, 6.0f, 0.1f);
    const float3 doorway{(left.x + right.x) / 2, 0.0f, left.z};
    ASSERT_TRUE(H().WalkTo(float3{doorway.x, 0.0f, doorway.z - 3.0f}, 900));
    ASSERT_TRUE(H().WalkTo(float3{doorway.x, 0.0f, doorway.z + 3.0f}, 600))
        << "player " << GameHarness::Position(mPlayer).x << ", " << GameHarness::Position(mPlayer).z
        << " gate bodies " << GameHarness::BodyPosition(gate).x << ", "
        << GameHarness::BodyPosition(H().FindEntity("Gate_B")).x;
    const float3 lift = At("Platform");
    ASSERT_TRUE(H().WalkTo(lift, 600, 0.6f));
    H().Frames(60);

    // From the platform the last red cell onto switch B, which raises the platform.
    ThrowAt(At("Switch_B"));
    const int platform = H().FindEntity("Platform");
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<PlatformScript>(platform)->mDelayTimer > 0.0f; }, 600));
    EXPECT_EQ(RedText(), "00");
    EXPECT_GT(GameHarness::Position(mPlayer).y, 4.5f) << "carried up to ledge 1";

    // Off the platform onto ledge 1 and into the vent, which lifts the player to ledge 2.
    const float3 vent = At("Airvent");
    ASSERT_TRUE(H().WalkTo(vent, 600, 0.8f));
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::Position(mPlayer).y > 13.0f; }, 600));
    EXPECT_TRUE(Controller()->mLaunched);
    const float3 end = At("EndPoint");
    ASSERT_TRUE(H().WalkTo(end, 900, 1.0f));
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            const float3 p = GameHarness::Position(mPlayer);
            return std::fabs(p.y - (end.y)) < 0.6f && !Controller()->mLaunched;
        },
        300));
    ExpectNoProblems();
}

} // namespace
} // namespace TolvekTest
