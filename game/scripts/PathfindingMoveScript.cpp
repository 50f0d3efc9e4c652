/*
 * Drives the owner back and forth between two points by applying a force along a navigation path.
 * The first two entries of mPatrolPath are the segment being followed; passing its end drops the
 * front entry, and when one entry is left the goal flips and mNeedPath asks the next Update for a
 * new path. The points and the segment are also drawn as debug shapes.
 */
#include "game/scripts/PathfindingMoveScript.h"

#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/NavMeshSystem.h"

#include <cmath>

using TolvekEngine::EntityRegistry;

namespace
{

const float4 kPointColour{1.0f, 0.5f, 0.5f, 1.0f};
const float4 kLineColour{1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

void PathfindingMoveScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const float3 pos = registry->GetComponent<Transform>(mOwner).mPosition;
    if (mNeedPath)
    {
        mPatrolPath.clear();
        if (TolvekEngine::NavMeshSystem::GetInstance().FindPath(
                mOwner, pos, mToPoint2 ? Point2 : Point1, mPatrolPath))
            mNeedPath = false;
    }
    // Following needs a segment, so nothing is pushed while no path has been found.
    if (mPatrolPath.size() < 2)
        return;

    TolvekEngine::DebugLineRenderer& lines = TolvekEngine::RenderEngine::GetInstance().mDebugLines;
    TolvekEngine::DebugDrawSphere(lines, TolvekEngine::DebugSphere{mPatrolPath[0], 0.1f},
                                  kPointColour);
    TolvekEngine::DebugDrawSphere(lines, TolvekEngine::DebugSphere{mPatrolPath[1], 0.1f},
                                  kPointColour);

    const float3 p0 = mPatrolPath[0];
    const float3 p1 = mPatrolPath[1];
    // Height is ignored. The ratio below is the share of the segment still ahead: 1 at p0, 0 at
    // p1, negative beyond. From x 0 to 4 with the owner at 5 it is (4 - 5) * 4 / 16 = -0.25, so
    // the point is passed.
    const float segX = p1.x - p0.x;
    const float segZ = p1.z - p0.z;
    const float segment = segX * segX + segZ * segZ;
    // A segment with no horizontal length is passed at once (the ratio would be NaN).
    const bool passed =
        segment == 0.0f || ((p1.x - pos.x) * segX + (p1.z - pos.z) * segZ) / segment < 0.0f;
    const bool hasBody = registry->HasComponent<RigidBody>(mOwner);
    if (passed)
    {
        // The old p1 becomes the new p0, and the stop takes away the speed gained toward it.
        mPatrolPath.erase(mPatrolPath.begin());
        if (hasBody)
            registry->GetComponent<RigidBody>(mOwner).Stop();
        if (mPatrolPath.size() == 1)
        {
            mPatrolPath.clear();
            mNeedPath = true;
            mToPoint2 = !mToPoint2;
        }
        return;
    }

    TolvekEngine::DebugDrawLine(lines, TolvekEngine::DebugLine{p1, p0, kLineColour});
    const float3 toward = p1 - pos;
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    // Standing on the point: no direction, so no push.
    if (length == 0.0f || !hasBody)
        return;
    // Dividing by the length makes the direction a unit vector, so the force has the size Speed at
    // any distance.
    registry->GetComponent<RigidBody>(mOwner).ApplyForce(toward * (Speed / length));
}
