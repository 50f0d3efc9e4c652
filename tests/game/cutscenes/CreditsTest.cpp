// The credits roll played in the real program: speeds from the window height, five times as fast
// with Space held, the stops, and the scene change two seconds after the last line stops.

#include "engine/core/Application.h"
#include "engine/core/components/RigidBody.h"
#include "game/scripts/CreditScript.h"
#include "game/scripts/UI_ChangeScene.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <string>

namespace
{

using namespace TolvekTest;

// Each test loads a scene with a credits roll, advances it by frames and reads back velocities and
// positions. The expected 2D values are fractions of the running application's window height, so
// no resolution is assumed; the 3D element is held to plain numbers.
class Credits : public GameTest
{
protected:
    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        // Reports a missing name without stopping the test, since gtest's ASSERT macros need a
        // function returning void; the caller goes on with -1.
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    static float Rising(const std::string& name)
    {
        return GameHarness::Registry().GetComponent<RigidBody>(E(name)).GetVelocity().y;
    }
};

TEST_F(Credits, SpeedsFromTheWindowHeightFiveTimesWithSpaceAndTheStops)
{
    H().InstallFixture("menu_target.scene");
    ASSERT_TRUE(H().LoadFixture("cut_Credits.scene"));
    const int h = TolvekEngine::TolvekApplication::GetInstance().mHeight;
    const CreditScript& line = *GameHarness::Script<CreditScript>(E("Line"));
    const CreditScript& last = *GameHarness::Script<CreditScript>(E("LastLine"));
    // At a height of 720 the line rises 43.2 units a second and ends at 360 + 720 = 1080, the last
    // line at 360. The integer h / 2 rounds an odd height down.
    EXPECT_FLOAT_EQ(line.m2DSpeed, h * 0.06f);
    EXPECT_FLOAT_EQ(line.mEndPoint, static_cast<float>(h / 2 + h));
    EXPECT_FLOAT_EQ(last.mEndPoint, static_cast<float>(h / 2));
    H().Frame();
    EXPECT_NEAR(Rising("Element3D"), 2.0f, 1e-4f);
    EXPECT_NEAR(Rising("Line"), h * 0.06f, 1e-3f);

    H().KeyDown(TolvekEngine::Platform::VK::Space);
    H().Frames(2);
    EXPECT_NEAR(Rising("Element3D"), 10.0f, 1e-4f);
    EXPECT_NEAR(Rising("Line"), h * 0.3f, 1e-3f);
    H().KeyUp(TolvekEngine::Platform::VK::Space);
    H().Frames(2);
    EXPECT_NEAR(Rising("Element3D"), 2.0f, 1e-4f);

    // The last line stops at the middle and arms its scene change.
    ASSERT_TRUE(H().FramesUntil([&] { return Rising("LastLine") == 0.0f; }, 2000));
    // The line is found past its end point when it stops, so this asks for above the middle, not
    // equal to it.
    EXPECT_GT(GameHarness::Position(E("LastLine")).y, h / 2.0f);
    const UI_ChangeScene& change = *GameHarness::Script<UI_ChangeScene>(E("LastLine"));
    EXPECT_TRUE(change.mAutoChangeScene);
    ASSERT_TRUE(H().FramesUntil(
        []
        {
            return TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mSceneName ==
                   "menu_target.scene";
        },
        1200));
}

} // namespace

namespace
{

TEST_F(Credits, TheShippedRollRisesCleanly)
{
    ASSERT_TRUE(H().LoadScene("Credits.scene"));
    const int title = E("CreditLine0");
    const float start = GameHarness::Position(title).y;
    H().Frames(60);
    const int h = TolvekEngine::TolvekApplication::GetInstance().mHeight;
    // Sixty frames make one second, so at a height of 720 the title climbs 43.2; the slack of 7.2
    // is worth ten frames of travel.
    EXPECT_NEAR(GameHarness::Position(title).y - start, h * 0.06f, h * 0.01f);
    EXPECT_GT(GameHarness::Position(E("RisingCell")).y, -12.0f);
    const UI_ChangeScene& change = *GameHarness::Script<UI_ChangeScene>(E("LastLine"));
    EXPECT_EQ(change.mKey.GetSelectedString().ToString(), "Enter");
    ExpectNoProblems();
}

} // namespace
