// The camera cull of a level-sized scene: 6000 entities with render components, each with the
// picking box the scene reader gives it (and 1000 of them with a static body, 200 with a
// dynamic one), spread over a 400 x 400 area, seen from above by a camera whose view holds
// about a sixth of them. RenderEngine::CullRenderables (the walk, then every component hidden
// or kept by whether its entity owns a collider, then the flags of what was found) runs next to
//   - the bare walk: the same collideKDOP over both trees into a flag per entity, the part
//     that any cull by the broadphase pays;
//   - every box tested: the same planes against every collision object's box one by one,
//     which is what the tree walk spares.
// Both ratios are figures to watch, not goals: a cull costs well under a millisecond either
// way, against tens of milliseconds for drawing such a scene. The render engine is not started,
// so the resolution pass after the cull does nothing.

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Culling.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/PhysicsSystem.h"

#include "bench/RatioReporter.h"
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr float kArea = 400.0f;
constexpr int kEntities = 6000;

float Coordinate()
{
    return (static_cast<float>(Rand()) / kRandMax - 0.5f) * kArea;
}

struct CameraMatrices
{
    float4x4 mView;
    float4x4 mProjection;
};

// 150 units above the middle of the area, looking straight down: about a sixth of it.
const CameraMatrices& Camera()
{
    static const CameraMatrices matrices = []
    {
        CameraMatrices m;
        m.mView = LookAtMatrix(float3{0.0f, 150.0f, 0.0f}, float3{0.0f, -1.0f, 0.0f},
                               float3{0.0f, 0.0f, -1.0f});
        PerspectiveMatrix(45.0f, 1280, 720, 0.1f, 1000.0f, m.mProjection);
        return m;
    }();
    return matrices;
}

void BuildWorldOnce()
{
    static const bool built = []
    {
        RegisterComponents();
        PhysicsSystem::GetInstance().Init();
        EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
        for (int n = 0; n < kEntities; ++n)
        {
            const int entity = registry.CreateEntity();
            registry.AddComponent<Transform>(entity);
            registry.GetComponent<Transform>(entity).mPosition =
                float3{Coordinate(), 0.0f, Coordinate()};
            registry.AddComponent<RenderComponent>(entity);
            registry.GetComponent<RenderComponent>(entity).mName = "cube";
            if (n < 1200)
            {
                registry.AddComponent<RigidBody>(entity);
                RigidBody& body = registry.GetComponent<RigidBody>(entity);
                body.mMass = n < 1000 ? 0.0f : 1.0f;
                body.mGravity = false;
            }
            CreateEntityColliders(registry, entity);
        }
        PhysicsSystem::GetInstance().mWorld->computeOverlappingPairs();
        return true;
    }();
    (void)built;
}

void BM_CullRenderables(benchmark::State& state)
{
    BuildWorldOnce();
    RenderEngine& render = RenderEngine::GetInstance();
    for (auto _ : state)
        render.CullRenderables(Camera().mView, Camera().mProjection);
    int visible = 0;
    const auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<RenderComponent>();
    for (int slot = 0; slot < list->mCount; ++slot)
        visible += list->mData[slot].mIsVisible ? 1 : 0;
    state.counters["visible"] = visible;
}

// A flag per entity from the leaves the walk hands over.
struct FlagCollector : btDbvt::ICollide
{
    void Process(const btDbvtNode* leaf) override
    {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const int entity =
            static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
        if (entity >= 0 && entity < static_cast<int>(mFlags.size()))
            mFlags[static_cast<size_t>(entity)] = 1;
    }
    std::vector<char> mFlags;
};

void BM_BareTreeWalk(benchmark::State& state)
{
    BuildWorldOnce();
    const btDbvtBroadphase& broadphase = *PhysicsSystem::GetInstance().mBroadphase;
    FlagCollector collector;
    collector.mFlags.resize(kEntities);
    for (auto _ : state)
    {
        const FrustumSides planes = FrustumSidePlanes(Camera().mView, Camera().mProjection);
        btVector3 normals[4];
        btScalar offsets[4];
        for (size_t i = 0; i < 4; ++i)
        {
            normals[i] = planes[i].mNormal;
            offsets[i] = planes[i].mOffset;
        }
        std::fill(collector.mFlags.begin(), collector.mFlags.end(), 0);
        btDbvt::collideKDOP(broadphase.m_sets[1].m_root, normals, offsets, 4, collector);
        btDbvt::collideKDOP(broadphase.m_sets[0].m_root, normals, offsets, 4, collector);
        benchmark::DoNotOptimize(collector.mFlags.data());
    }
}

void BM_EveryBoxTested(benchmark::State& state)
{
    BuildWorldOnce();
    const btCollisionObjectArray& objects =
        PhysicsSystem::GetInstance().mWorld->getCollisionObjectArray();
    std::vector<char> flags(kEntities);
    for (auto _ : state)
    {
        const FrustumSides planes = FrustumSidePlanes(Camera().mView, Camera().mProjection);
        std::fill(flags.begin(), flags.end(), 0);
        for (int i = 0; i < objects.size(); ++i)
        {
            const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
            bool inside = true;
            for (const CullingPlane& plane : planes)
            {
                // The box corner farthest along the normal decides.
                const btVector3 corner(
                    plane.mNormal.x() >= 0 ? proxy->m_aabbMax.x() : proxy->m_aabbMin.x(),
                    plane.mNormal.y() >= 0 ? proxy->m_aabbMax.y() : proxy->m_aabbMin.y(),
                    plane.mNormal.z() >= 0 ? proxy->m_aabbMax.z() : proxy->m_aabbMin.z());
                inside = inside && plane.mNormal.dot(corner) + plane.mOffset >= 0;
            }
            if (inside)
                flags[static_cast<size_t>(objects[i]->getUserIndex())] = 1;
        }
        benchmark::DoNotOptimize(flags.data());
    }
}

BENCHMARK(BM_CullRenderables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTreeWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryBoxTested)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Logger::GetInstance().Init();
    TV_ENGINE_LOG()->set_level(spdlog::level::warn);
    return TolvekBench::RunWithRatios(
        argc, argv,
        {{"BM_CullRenderables", "BM_BareTreeWalk", "cull / bare walk, us"},
         {"BM_CullRenderables", "BM_EveryBoxTested", "cull / every box tested, us"}});
}
