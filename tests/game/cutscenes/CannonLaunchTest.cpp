// The tutorial's cannon shot: where it puts the entity, the push it gives and the sounds, played
// in the real program.

#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "game/scripts/CannonScript.h"
#include "tests/game/support/GameHarness.h"

#include <string>

namespace
{

using namespace TolvekTest;

class CannonLaunch : public GameTest
{
protected:
    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    static void Launch(const std::string& cannon)
    {
        GameHarness::Script<CannonScript>(E(cannon))->Launch(&GameHarness::Registry());
    }
};

TEST_F(CannonLaunch, TenUnitsAwayGivesSevenPerSecondAcrossAndUpAt45Degrees)
{
    ASSERT_TRUE(H().LoadFixture("cut_Cannon.scene"));
    const int ball = E("Ball");
    H().FrameWithCall(TolvekEngine::FrameStep::PlayScripts, [] { Launch("Cannon"); });
    EXPECT_TRUE(GameHarness::Script<CannonScript>(E("Cannon"))->mLaunched);
    EXPECT_TRUE(H().SlotPlaying(E("Cannon"), 0));
    // The mass (2) is taken into the impulse: the speed does not depend on it.
    const float3 velocity = GameHarness::Registry().GetComponent<RigidBody>(ball).GetVelocity();
    EXPECT_NEAR(velocity.x, 7.0f * 0.6f, 0.05f);
    EXPECT_NEAR(velocity.z, 7.0f * 0.8f, 0.05f);
    EXPECT_NEAR(velocity.y, 7.0f, 0.05f);
    // Started from StartPos: after one frame of flight it is a seventh of a unit on.
    const float3 p = GameHarness::BodyPosition(ball);
    EXPECT_NEAR(p.y, 10.0f, 0.2f);
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    EXPECT_EQ(mEngineLog->Count("10"), 1) << "the distance on the ENGINE log";
}

TEST_F(CannonLaunch, ATargetStraightAboveIsPlacedAndWarnedButNotPushed)
{
    ASSERT_TRUE(H().LoadFixture("cut_Cannon.scene"));
    const int ball = E("HighBall");
    H().FrameWithCall(TolvekEngine::FrameStep::PlayScripts, [] { Launch("StraightUp"); });
    EXPECT_TRUE(H().SlotPlaying(E("StraightUp"), 0));
    const float3 velocity = GameHarness::Registry().GetComponent<RigidBody>(ball).GetVelocity();
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(velocity.z, 0.0f);
    EXPECT_NEAR(GameHarness::BodyPosition(ball).y, 10.0f, 1e-3f);
    EXPECT_NEAR(GameHarness::Position(ball).y, 10.0f, 1e-3f);
    EXPECT_EQ(mClientLog->Count("straight above or below"), 1);

    // An entity member naming nothing: no crash, nothing written.
    H().FrameWithCall(TolvekEngine::FrameStep::PlayScripts, [] { Launch("NoTarget"); });
    EXPECT_FALSE(GameHarness::Registry().IsAlive(150));
}

} // namespace
