#include "engine/graphics/Culling.h"

#include "engine/core/Logger.h"
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace TolvekEngine
{

namespace
{

// Row r of m as a plane: the first three entries as the normal, the fourth as the offset.
CullingPlane Row(const float4x4& m, int r)
{
    return CullingPlane{btVector3(m.At(r, 0), m.At(r, 1), m.At(r, 2)), m.At(r, 3)};
}

CullingPlane Sum(const CullingPlane& a, const CullingPlane& b, float sign)
{
    return CullingPlane{a.mNormal + b.mNormal * sign, a.mOffset + b.mOffset * sign};
}

// The entity's value in the list, or null when the entity has none. The lists are looked up
// once per cull: a cull visits thousands of entities.
template <typename T> T* ValueOf(ComponentList<T>* list, int entity)
{
    if (list == nullptr || !list->Has(entity))
        return nullptr;
    return &list->mData[static_cast<size_t>(list->mSparse[static_cast<size_t>(entity)])];
}

// Every render component hidden, except those whose entity owns no collision object: the walk
// could never find those, and an entity made in code without colliders would vanish for good.
void HideCullableRenderables()
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    const auto renderables = registry.GetComponentList<RenderComponent>();
    if (renderables == nullptr)
        return;
    ComponentList<RigidBody>* bodies = registry.GetComponentList<RigidBody>().get();
    ComponentList<GhostObject>* ghosts = registry.GetComponentList<GhostObject>().get();
    ComponentList<PickingComponent>* pickings = registry.GetComponentList<PickingComponent>().get();
    for (int slot = 0; slot < renderables->mCount; ++slot)
    {
        const int entity = renderables->mDense[static_cast<size_t>(slot)];
        // Nearly every scene entity has a picking box, so it is asked first.
        const PickingComponent* picking = ValueOf(pickings, entity);
        const RigidBody* body = ValueOf(bodies, entity);
        const GhostObject* ghost = ValueOf(ghosts, entity);
        const bool ownsObject = (picking != nullptr && picking->OwnObject() != nullptr) ||
                                (body != nullptr && body->OwnBody() != nullptr) ||
                                (ghost != nullptr && ghost->OwnGhost() != nullptr);
        renderables->mData[static_cast<size_t>(slot)].mIsVisible = !ownsObject;
    }
}

} // namespace

FrustumSides FrustumSidePlanes(const float4x4& view, const float4x4& projection)
{
    const float4x4 m = projection * view;
    const CullingPlane x = Row(m, 0);
    const CullingPlane y = Row(m, 1);
    const CullingPlane w = Row(m, 3);
    // In clip space a point is inside where -w <= x <= w and -w <= y <= w.
    return FrustumSides{Sum(w, x, -1.0f), Sum(w, x, 1.0f), Sum(w, y, -1.0f), Sum(w, y, 1.0f)};
}

void CullingCollector::Process(const btDbvtNode* leaf)
{
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    if (proxy == nullptr || (proxy->m_collisionFilterGroup & mMask) == 0)
        return;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || object == mExcluded)
        return;
    mObjects.push_back(object);
}

void CollectInsidePlanes(const btDbvtBroadphase& broadphase, const FrustumSides& planes,
                         CullingCollector& collector)
{
    btVector3 normals[4];
    btScalar offsets[4];
    for (size_t i = 0; i < planes.size(); ++i)
    {
        normals[i] = planes[i].mNormal;
        offsets[i] = planes[i].mOffset;
    }
    // m_sets[1] holds the proxies that stopped moving, m_sets[0] the moving ones.
    btDbvt::collideKDOP(broadphase.m_sets[1].m_root, normals, offsets, 4, collector);
    btDbvt::collideKDOP(broadphase.m_sets[0].m_root, normals, offsets, 4, collector);
}

void RenderEngine::CullRenderables(const float4x4& view, const float4x4& projection)
{
    const btDbvtBroadphase* broadphase = PhysicsSystem::GetInstance().mBroadphase;
    if (broadphase == nullptr)
    {
        TV_ENGINE_LOG()->error("Culling: Broadphase invalid. Skipping....");
        return;
    }
    CullingCollector collector;
    CollectInsidePlanes(*broadphase, FrustumSidePlanes(view, projection), collector);

    HideCullableRenderables();
    AnimationSystem::GetInstance().ResetVisibility();

    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    ComponentList<RenderComponent>* renderables =
        registry.GetComponentList<RenderComponent>().get();
    ComponentList<SkeletalAnimationComponent>* skinned =
        registry.GetComponentList<SkeletalAnimationComponent>().get();
    ComponentList<AnimationComponent>* framed =
        registry.GetComponentList<AnimationComponent>().get();
    for (int i = 0; i < collector.mObjects.size(); ++i)
    {
        const int entity = collector.mObjects[i]->getUserIndex();
        if (RenderComponent* renderable = ValueOf(renderables, entity))
            renderable->mIsVisible = true;
        else if (SkeletalAnimationComponent* skeletal = ValueOf(skinned, entity))
            skeletal->mIsVisible = true;
        // The reset above hid every frame animation; nothing else would show one again.
        if (AnimationComponent* frames = ValueOf(framed, entity))
            frames->mIsVisible = true;
    }

    // The dynamic instances are added again for what is visible now.
    ClearInstanceModels();
    UpdateRenderables();
}

void RenderEngine::CullToGhost(const GhostObject& ghost)
{
    HideCullableRenderables();
    ComponentList<RenderComponent>* renderables =
        ECSWorld::GetInstance().mRegistry.GetComponentList<RenderComponent>().get();
    for (const int entity : ghost.GetOverlappingEntities())
    {
        if (RenderComponent* renderable = ValueOf(renderables, entity))
            renderable->mIsVisible = true;
    }
    ClearInstanceModels();
    UpdateRenderables();
}

} // namespace TolvekEngine
