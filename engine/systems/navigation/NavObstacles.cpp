// The builder's obstacle stage: box-shaped rigid bodies to world-space meshes.
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/navigation/NavMeshBuilder.h"

// The box shape of a body and its broadphase box.
#include <btBulletDynamicsCommon.h>

namespace TolvekEngine
{

namespace
{

// Treats v as a column vector with w = 1: column 3 of m supplies the translation, and the bottom
// row is never read, so m has to be affine.
float3 Transformed(const float4x4& m, const float3& v)
{
    return {m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z + m.At(0, 3),
            m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z + m.At(1, 3),
            m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z + m.At(2, 3)};
}

constexpr int32_t kBoxShape = 0; // "Box", the first option of mShapeType

} // namespace

// Gives each box obstacle its own copy of the first input mesh, moved to world space. Results are
// appended and nothing here empties mObstacleMeshes, so a second call would add the same obstacles
// again.
void NavMeshBuilder::CollectObstacleMeshes()
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    for (const int32_t obstacle : mRecord.mObstacles)
    {
        const RigidBody& body = registry.GetComponent<RigidBody>(obstacle);
        const Transform& transform = registry.GetComponent<Transform>(obstacle);
        if (body.mShapeType.GetSelectedIndex() != kBoxShape || mInputMeshes.empty())
        {
            continue;
        }
        // A copy, because the vertices are overwritten below and the next obstacle needs the
        // untouched template.
        NavInputMesh mesh = mInputMeshes.front();

        float3 scale;
        const btRigidBody* bullet = body.OwnBody();
        // The selected option does not prove what shape the live body has; the cast below relies
        // on Bullet's own type tag.
        if (bullet != nullptr && bullet->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            const auto* box = static_cast<const btBoxShape*>(bullet->getCollisionShape());
            // The box's own half extents with its margin: the size the body collides with.
            const btVector3 half = box->getHalfExtentsWithoutMargin() +
                                   btVector3(box->getMargin(), box->getMargin(), box->getMargin());
            // Half extents become full edge lengths: 0.46 plus a margin of 0.04 gives 0.5, so a
            // scale of 1.
            scale = {2.0f * half.x(), 2.0f * half.y(), 2.0f * half.z()};
        }
        float4x4 model;
        ComputeModelMatrix(transform.mPosition, transform.mQuat, scale, model);
        const float3 origin = body.GetPosition();
        const float3 centre{origin.x + body.mOffset.x, origin.y + body.mOffset.y,
                            origin.z + body.mOffset.z};
        // Swaps the transform's position for the body's plus its offset, keeping scale and
        // rotation. With the transform at x = 5, the body at 5.2 and an offset of 1, a vertex at
        // 5.5 lands at 6.7. The offset is added along the world axes, unrotated.
        for (float3& v : mesh.mVertices)
        {
            const float3 p = Transformed(model, v);
            v = {p.x - transform.mPosition.x + centre.x, p.y - transform.mPosition.y + centre.y,
                 p.z - transform.mPosition.z + centre.z};
        }
        mesh.mBoundsMin = {};
        mesh.mBoundsMax = {};
        if (bullet != nullptr && bullet->getBroadphaseHandle() != nullptr)
        {
            const btVector3& min = bullet->getBroadphaseHandle()->m_aabbMin;
            const btVector3& max = bullet->getBroadphaseHandle()->m_aabbMax;
            mesh.mBoundsMin = {min.x(), min.y(), min.z()};
            mesh.mBoundsMax = {max.x(), max.y(), max.z()};
        }
        mObstacleMeshes.push_back(std::move(mesh));
    }
}

} // namespace TolvekEngine
