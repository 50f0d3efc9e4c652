// Each short level played along its route as a user plays it: past the opening, recruit the
// three red cells, throw two onto the switch, walk through the gate it opens and into the
// checkpoint, which leads to the next scene. Input goes through the platform layer only;
// places are found by entity name.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/Components.h"
#include "game/scripts/GateScript.h"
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

struct Route
{
    const char* mFile;
    const char* mNext;
};

void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.mFile;
}

class ShortLevelRoute : public GameTest, public ::testing::WithParamInterface<Route>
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
        ASSERT_TRUE(H().StartLevel(GetParam().mFile));
        mPlayer = H().FindEntity("Player");
        ASSERT_NE(Controller(), nullptr);
    }
    void TearDown() override
    {
        if (TolvekEngine::Platform::IsVirtualKeyDown('W'))
            H().KeyUp('W');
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

    // Faces the target, holds the right button until the aim camera is reached, sets the throw
    // distance by mouse motion, throws one cell with a left click and lets the aim go.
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
};

TEST_P(ShortLevelRoute, FromTheStartThroughTheGateToTheCheckpoint)
{
    const std::int64_t begin = H().FrameCount();
    for (const char* cell : {"RBC_1", "RBC_2", "RBC_3"})
    {
        ASSERT_TRUE(H().WalkTo(At(cell), 600, 0.8f)) << cell;
        ASSERT_TRUE(H().FramesUntil(
            [&] { return GameHarness::AIState(H().FindEntity(cell)) == kFollow; }, 240))
            << cell;
    }
    H().Frames(30);

    const int switchA = H().FindEntity("Switch_A");
    const float3 a = At("Switch_A");
    ASSERT_TRUE(H().WalkTo(float3{a.x, 0.0f, a.z - 8.0f}, 900));
    H().Frames(60);
    ThrowAt(a);
    ThrowAt(a);
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<SwitchScript>(switchA)->mActivated; }, 240));

    const int gate = H().FindEntity("Gate_A");
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<GateScript>(gate)->mTravelLeft < 0.0f; }, 240));
    const float3 left = At("Gate_A");
    const float3 right = At("Gate_B");
    const float3 doorway{(left.x + right.x) / 2, 0.0f, left.z};
    ASSERT_TRUE(H().WalkTo(float3{doorway.x, 0.0f, doorway.z - 3.0f}, 900));
    ASSERT_TRUE(H().WalkTo(float3{doorway.x, 0.0f, doorway.z + 3.0f}, 600));
    const float3 end = At("LevelEnd");
    ASSERT_TRUE(H().WalkTo(float3{end.x, 0.0f, end.z}, 600, 1.0f));
    const std::string next = GetParam().mNext;
    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    ASSERT_TRUE(H().FramesUntil([&] { return scenes.mSceneName == next; }, 200))
        << scenes.mSceneName;
    // The whole route, opening skipped, in a few thousand frames at most.
    EXPECT_LT(H().FrameCount() - begin, 3000);
    ExpectNoProblems();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShortLevelRoute,
                         ::testing::Values(Route{"Lungs.scene", "intermission_4_toLevel2.scene"},
                                           Route{"Level2.scene", "Credits.scene"}),
                         [](const ::testing::TestParamInfo<Route>& info)
                         {
                             std::string name = info.param.mFile;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace TolvekTest
