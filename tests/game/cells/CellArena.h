#pragma once

// The cells' play fixture: "CellArena.scene" loaded in the real program. A floor with its top at
// y = 0 spanning x and z from -15 to 15 (open beyond x = 15), a step 2 high at x -13..-7,
// z 7..13, a wall 4 high at x -4..4, z -6.5..-5.5, a navigation volume over the floor, the
// "Player" (a capsule without a controller, centre 1 above the floor) at the origin, and three
// idle cells "Red", "White" and "Platelet" (spheres of radius 0.5) parked at z = 12.

#include "engine/core/components/Components.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "tests/game/support/GameHarness.h"

namespace TolvekTest
{

class CellArenaTest : public GameTest
{
protected:
    void SetUp() override;

    static CellBehaviourScript& Cell(int entity)
    {
        return GameHarness::Registry().GetScript<CellBehaviourScript>(entity);
    }
    static RigidBody& Body(int entity)
    {
        return GameHarness::Registry().GetComponent<RigidBody>(entity);
    }
    static AIStateComponent& Ai(int entity)
    {
        return GameHarness::Registry().GetComponent<AIStateComponent>(entity);
    }
    static Flock& FlockOf(int entity)
    {
        return GameHarness::Registry().GetComponent<Flock>(entity);
    }
    static float3 Velocity(int entity) { return Body(entity).GetVelocity(); }
    // The Transform and the body moved to the position (the body centre at position + offset),
    // at rest.
    static void Put(int entity, const float3& position);
    // The state as another script would set it.
    static void SetState(int entity, int state);
    static TolvekEngine::NavMeshSystem& Nav() { return TolvekEngine::NavMeshSystem::GetInstance(); }

    int mPlayer = -1;
    int mRed = -1;
    int mWhite = -1;
    int mPlatelet = -1;
};

} // namespace TolvekTest
