// The interact key in a switch's volume, pressed as a user presses it: the deployed red cells
// there come back to the player, the digit counts them missing again and the gate closes.

#include "engine/core/components/Components.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/SwitchScript.h"
#include "tests/game/support/GameHarness.h"

namespace TolvekTest
{
namespace
{

constexpr int kFollow = 1;
constexpr int kDeployed = 4;

class SwitchRecall : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        H().FreeMouseAtCentre();
        ASSERT_TRUE(H().StartLevel("Tutorial"));
    }
    void TearDown() override
    {
        if (TolvekEngine::Platform::IsVirtualKeyDown('W'))
            H().KeyUp('W');
        H().Frames(2);
        GameTest::TearDown();
    }
};

TEST_F(SwitchRecall, PressingEInTheVolumeCallsTheDeployedCellsBack)
{
    const int entity = H().FindEntity("Switch_A");
    const float3 centre = GameHarness::Position(entity);
    // Two red cells stand deployed on the switch, put there as a throw would leave them.
    int cells[2] = {H().FindEntity("RBC_1"), H().FindEntity("RBC_2")};
    for (int i = 0; i < 2; ++i)
    {
        H().FrameWithCall(
            TolvekEngine::FrameStep::PlayScripts,
            [&]
            {
                const int cell = cells[i];
                RigidBody& body = *GameHarness::Component<RigidBody>(cell);
                const float3 at{centre.x + (i == 0 ? -1.0f : 1.0f), 0.5f, centre.z};
                GameHarness::Component<Transform>(cell)->mPosition = at;
                body.SetWorldOrigin(
                    float3{at.x + body.mOffset.x, at.y + body.mOffset.y, at.z + body.mOffset.z});
                AIStateComponent& ai = *GameHarness::Component<AIStateComponent>(cell);
                ai.mAIState.Select(kDeployed);
                ai.mSavedPosition = at;
            });
    }
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::Script<SwitchScript>(entity)->mActivated; }, 60))
        << "state " << GameHarness::AIState(cells[0]) << " at " << GameHarness::Position(cells[0]).x
        << ", " << GameHarness::Position(cells[0]).y << ", " << GameHarness::Position(cells[0]).z;
    EXPECT_EQ(GameHarness::Script<NumberScript>(entity)->mNumber, 0u);
    for (const int cell : cells)
    {
        EXPECT_EQ(GameHarness::AIState(cell), kDeployed);
        EXPECT_EQ(GameHarness::Component<AIStateComponent>(cell)->mDeployedSwitchID, entity);
    }

    ASSERT_TRUE(H().WalkTo(centre, 900, 1.0f));
    H().TapKey('E');
    for (const int cell : cells)
        EXPECT_EQ(GameHarness::AIState(cell), kFollow);
    // Nothing deployed is left: the digit shows both missing and the gate closes again.
    ASSERT_TRUE(H().FramesUntil(
        [&] { return !GameHarness::Script<SwitchScript>(entity)->mActivated; }, 60));
    EXPECT_EQ(GameHarness::Script<NumberScript>(entity)->mNumber, 2u);
    EXPECT_FALSE(GameHarness::Script<GateScript>(H().FindEntity("Gate_A"))->mOpen);
    ExpectNoProblems();
}

} // namespace
} // namespace TolvekTest
