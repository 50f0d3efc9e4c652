// Path movers and cannons on fixture levels: a mover patrols a box floor and turns at each end,
// a mover with no way to its goal stays still and keeps asking; a cannon places its entity at
// the start of play.

#include "engine/core/components/RigidBody.h"
#include "engine/core/math/VectorOps.h"
#include "game/scripts/CannonScript.h"
#include "game/scripts/PathfindingMoveScript.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <vector>

namespace
{

using namespace TolvekTest;

class Movers : public GameTest
{
};

TEST_F(Movers, APatrolTurnsRoundAtEachEnd)
{
    ASSERT_TRUE(H().LoadFixture("mover_Patrol.scene"));
    const int mover = GameHarness::FindEntity("Patroller");
    const auto script = [&] { return GameHarness::Script<PathfindingMoveScript>(mover); };
    const auto turnedAt = [&](bool towardPoint2, float endX)
    {
        const bool turned =
            H().FramesUntil([&] { return script()->mToPoint2 == towardPoint2; }, 900);
        EXPECT_TRUE(turned) << "no turn toward " << (towardPoint2 ? "Point2" : "Point1");
        EXPECT_NEAR(GameHarness::Position(mover).x, endX, 1.5f);
        EXPECT_NEAR(GameHarness::Position(mover).z, 0.0f, 1.0f);
        EXPECT_TRUE(script()->mNeedPath || script()->mPatrolPath.size() >= 2);
    };
    turnedAt(false, 10.0f);
    turnedAt(true, -10.0f);
    turnedAt(false, 10.0f);
    ExpectNoProblems();
}

TEST_F(Movers, AMoverWithNoWayStaysStillAndKeepsSearching)
{
    ASSERT_TRUE(H().LoadFixture("mover_Patrol.scene"));
    const int mover = GameHarness::FindEntity("Stranded");
    H().Frames(30);
    const float3 start = GameHarness::Position(mover);
    for (int i = 0; i < 60; ++i)
    {
        H().Frame();
        const PathfindingMoveScript* script = GameHarness::Script<PathfindingMoveScript>(mover);
        ASSERT_TRUE(script->mNeedPath) << "frame " << i;
        ASSERT_TRUE(script->mPatrolPath.empty());
        ASSERT_TRUE(script->mToPoint2) << "no turn without a path";
    }
    const float3 end = GameHarness::Position(mover);
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    ExpectNoProblems();
}

TEST_F(Movers, DegeneratePathsPushNothingAndNeverGoNaN)
{
    ASSERT_TRUE(H().LoadFixture("mover_Patrol.scene"));
    const int mover = GameHarness::FindEntity("Stranded");
    H().Frames(10);
    const float3 at = GameHarness::Position(mover);
    struct Row
    {
        const char* mName;
        std::vector<float3> mPath;
        size_t mLeft;
    };
    const Row rows[] = {
        // Both ends of the first segment at one x and z: passed at once.
        {"a segment without length", {at, at, at + float3{3.0f, 0.0f, 0.0f}}, 2},
        // Standing on the next point: no direction to push in.
        {"standing on the point",
         {at - float3{3.0f, 0.0f, 0.0f}, at, at + float3{3.0f, 0.0f, 0.0f}},
         3},
    };
    for (const Row& row : rows)
    {
        PathfindingMoveScript* script = GameHarness::Script<PathfindingMoveScript>(mover);
        script->mNeedPath = false;
        script->mPatrolPath = row.mPath;
        GameHarness::Component<RigidBody>(mover)->Stop();
        H().Frame();
        script = GameHarness::Script<PathfindingMoveScript>(mover);
        EXPECT_EQ(script->mPatrolPath.size(), row.mLeft) << row.mName;
        const float3 velocity = GameHarness::Component<RigidBody>(mover)->GetVelocity();
        EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.z)) << row.mName;
        EXPECT_NEAR(velocity.x, 0.0f, 1e-3f) << row.mName;
        const float3 position = GameHarness::Position(mover);
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z)) << row.mName;
    }
    ExpectNoProblems();
}

TEST_F(Movers, ACannonPlacesItsEntityAtTheStartOfPlay)
{
    ASSERT_TRUE(H().LoadFixture("mover_Cannon.scene"));
    const int player = GameHarness::FindEntity("Player");
    const int crate = GameHarness::FindEntity("Crate");
    const int ball = GameHarness::FindEntity("Ball");
    const int cannon = GameHarness::FindEntity("Cannon");
    // Unset start: the cannon's own centre; the player stands still there.
    EXPECT_NEAR(GameHarness::Position(player).x, 0.0f, 1e-4f);
    EXPECT_NEAR(GameHarness::Position(player).y, 4.0f, 0.1f);
    EXPECT_NEAR(GameHarness::Position(player).z, 0.0f, 1e-4f);
    EXPECT_NEAR(GameHarness::BodyPosition(player).x, 0.0f, 1e-4f);
    const CannonScript* launcher = GameHarness::Script<CannonScript>(cannon);
    EXPECT_EQ(launcher->EntityToLaunch, player);
    // An unset target is where the player was to start, its spawn point.
    EXPECT_FLOAT_EQ(launcher->TargetPos.x, 5.0f);
    EXPECT_FLOAT_EQ(launcher->TargetPos.z, 5.0f);
    EXPECT_TRUE(GameHarness::Component<RigidBody>(cannon)->HasNoContactResponse())
        << "the player passes through its cannon";
    // A given start, for another entity.
    EXPECT_NEAR(GameHarness::Position(ball).x, 20.0f, 1e-4f);
    EXPECT_NEAR(GameHarness::Position(ball).y, 8.0f, 0.1f);
    EXPECT_NEAR(GameHarness::Position(ball).z, 3.0f, 1e-4f);
    const CannonScript* aimed = GameHarness::Script<CannonScript>(GameHarness::FindEntity("Aimed"));
    EXPECT_FLOAT_EQ(aimed->TargetPos.x, 1.0f) << "a set target stays";
    EXPECT_FALSE(aimed->mLaunched);
    // A disabled cannon does nothing at all.
    const int idle = GameHarness::FindEntity("Idle");
    EXPECT_NEAR(GameHarness::Position(crate).x, -5.0f, 1e-3f);
    EXPECT_NEAR(GameHarness::Position(crate).z, -5.0f, 1e-3f);
    EXPECT_FALSE(GameHarness::Component<RigidBody>(idle)->HasNoContactResponse());
    const CannonScript* off = GameHarness::Script<CannonScript>(idle);
    EXPECT_FLOAT_EQ(off->StartPos.x, 0.0f);
    ExpectNoProblems();
}

} // namespace
