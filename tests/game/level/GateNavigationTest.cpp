// The tutorial's gate and the navigation mesh: shut, it leaves no way from behind the wall to
// the player; once it has slid open, the mesh re-baked around it routes a cell through the
// doorway.

#include "engine/core/components/Components.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/GateScript.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <vector>

namespace TolvekTest
{
namespace
{

class GateNavigation : public GameTest
{
};

TEST_F(GateNavigation, TheOpenedGateIsReBakedIntoAWayThroughTheDoorway)
{
    ASSERT_TRUE(H().StartLevel("Tutorial"));
    TolvekEngine::NavMeshSystem& navigation = TolvekEngine::NavMeshSystem::GetInstance();
    ASSERT_TRUE(H().FramesUntil([&] { return navigation.mCreated; }, 120));
    const int gate = H().FindEntity("Gate_A");
    const int cell = H().FindEntity("RBC_1");
    const float3 panel = GameHarness::Position(gate);
    // Behind the wall, between it and ledge 1; the goal is where the player starts.
    const float3 behind{panel.x - 5.0f, 0.4f, panel.z + 3.5f};
    const float3 goal = GameHarness::Position(H().FindEntity("Player"));

    std::vector<float3> path;
    EXPECT_FALSE(navigation.FindPath(cell, behind, goal, path)) << "no way past the shut gate";

    GameHarness::Script<GateScript>(gate)->SetOpen(&GameHarness::Registry(), true);
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<GateScript>(gate)->mTravelLeft < 0.0f; }, 200));
    // The periodic re-bake (once a second) takes in the panels' last move.
    H().Frames(130);
    path.clear();
    ASSERT_TRUE(navigation.FindPath(cell, behind, goal, path));
    bool crossed = false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const float3& a = path[i - 1];
        const float3& b = path[i];
        if ((a.z - panel.z) * (b.z - panel.z) > 0.0f || a.z == b.z)
            continue;
        const float x = a.x + (b.x - a.x) * (panel.z - a.z) / (b.z - a.z);
        EXPECT_LT(std::fabs(x), 2.0f) << "crosses the wall at x " << x;
        crossed = true;
    }
    EXPECT_TRUE(crossed);
}

} // namespace
} // namespace TolvekTest
