// The cell script list's Update over 300 cells, half of them following the player from 10 to
// 30 units away (sprinting toward it) and half recalled behind a wall, walking a navigation path
// (goal: within 1.3 times the bare loop), next to a bare loop over packed arrays that makes the
// same ray casts, the same velocity writes and the same turns. Nothing steps the world, so every
// iteration sees the same frame. At the end the program prints the ratio.

#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/math/VectorOps.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/CellBehaviourScript.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr int kCells = 300;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

int StaticBox(const float3& centre, const float3& half)
{
    EntityRegistry& registry = Registry();
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    registry.GetComponent<Transform>(entity).mPosition = centre;
    registry.AddComponent<RigidBody>(entity);
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.mHalfExtent = half;
    body.Create(registry.GetComponent<Transform>(entity), float3{}, float3{});
    return entity;
}

struct World
{
    int mPlayer = -1;
    std::vector<int> mCells;
};

// A floor, a wall along z = -20, the player at the origin, followers in front of the wall and
// recalled cells behind it, each with a long path whose second point lies ahead of it.
const World& TheWorld()
{
    static const World world = []
    {
        World w;
        RegisterComponents();
        RegisterScripts();
        PhysicsSystem::GetInstance().Init();
        EntityRegistry& registry = Registry();
        StaticBox(float3{0.0f, -0.5f, 0.0f}, float3{60.0f, 0.5f, 60.0f});
        StaticBox(float3{0.0f, 3.0f, -20.0f}, float3{60.0f, 3.0f, 0.5f});

        w.mPlayer = registry.CreateEntity();
        registry.AddComponent<Transform>(w.mPlayer);
        registry.GetComponent<Transform>(w.mPlayer).mPosition = float3{0.0f, 1.0f, 0.0f};
        registry.AddComponent<RigidBody>(w.mPlayer);
        RigidBody& player = registry.GetComponent<RigidBody>(w.mPlayer);
        player.mMass = 70.0f;
        player.Create(registry.GetComponent<Transform>(w.mPlayer), float3{}, float3{});
        registry.AddComponent<Tags>(w.mPlayer);
        registry.mTagManager.GetOrCreateTagId("Player");
        registry.mTagManager.SetTag(registry.GetComponent<Tags>(w.mPlayer), "Player", w.mPlayer);
        registry.mTagManager.GetOrCreateTagId("RBC");

        SeedRand(5);
        auto* list = registry.mScriptSection.GetList<CellBehaviourScript>().get();
        for (int i = 0; i < kCells; ++i)
        {
            const bool follows = i % 2 == 0;
            const float angle = static_cast<float>(Rand()) / kRandMax * 3.0f + 0.07f;
            const float distance = 10.0f + static_cast<float>(Rand()) / kRandMax * 20.0f;
            const float3 place =
                follows ? float3{std::cos(angle) * distance, 0.5f, std::sin(angle) * distance}
                        : float3{(static_cast<float>(i) - 150.0f) * 0.3f, 0.5f,
                                 -25.0f - static_cast<float>(i % 7)};
            const int cell = registry.CreateEntity();
            registry.AddComponent<Transform>(cell);
            registry.GetComponent<Transform>(cell).mPosition = place;
            registry.AddComponent<RigidBody>(cell);
            RigidBody& body = registry.GetComponent<RigidBody>(cell);
            body.mMass = 1.0f;
            body.mShapeType.mSelectedIndex = 1;
            body.mRadius = 0.5f;
            body.mGravity = false;
            body.Create(registry.GetComponent<Transform>(cell), float3{}, float3{});
            registry.AddComponent<Tags>(cell);
            registry.mTagManager.SetTag(registry.GetComponent<Tags>(cell), "RBC", cell);
            registry.AddComponent<AIStateComponent>(cell);
            registry.AddComponent<Flock>(cell);
            list->Add(cell);
            CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
            script.Init(&registry);
            AIStateComponent& state = registry.GetComponent<AIStateComponent>(cell);
            if (follows)
            {
                state.mAIState.Select(kCellFollow);
            }
            else
            {
                state.mAIState.Select(kCellRecall);
                script.mWaitTimer = 5.0f;
                script.mPathReady = true;
                script.mPath = {float3{place.x, 0.0f, place.z + 1.0f},
                                float3{place.x + 20.0f, 0.0f, place.z - 10.0f},
                                float3{0.0f, 0.0f, 0.0f}};
            }
            w.mCells.push_back(cell);
        }
        // The broadphase knows every object before the first ray.
        PhysicsSystem::GetInstance().mWorld->updateAabbs();
        return w;
    }();
    return world;
}

void BM_CellScriptUpdate(benchmark::State& state)
{
    const World& world = TheWorld();
    (void)world;
    EntityRegistry& registry = Registry();
    auto list = registry.mScriptSection.GetList<CellBehaviourScript>();
    for (auto _ : state)
    {
        list->Update(&registry);
        benchmark::ClobberMemory();
    }
}

// What the cells do this frame, as plain arrays: the body, the centre, whether it follows, the
// point it runs to, its facing and its Transform.
struct BareCell
{
    btRigidBody* mBody;
    float3 mCentre;
    bool mFollows;
    float3 mGoal;
    float3 mFacing;
    Transform* mTransform;
};

void BM_BareLoop(benchmark::State& state)
{
    const World& world = TheWorld();
    EntityRegistry& registry = Registry();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    const float3 player = registry.GetComponent<RigidBody>(world.mPlayer).GetPosition();
    std::vector<BareCell> cells;
    for (const int cell : world.mCells)
    {
        const CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
        const bool follows =
            registry.GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex() ==
            kCellFollow;
        cells.push_back({registry.GetComponent<RigidBody>(cell).OwnBody(),
                         registry.GetComponent<RigidBody>(cell).GetPosition(), follows,
                         follows ? player : script.mPath[1], script.mFacingDirection,
                         &registry.GetComponent<Transform>(cell)});
    }
    for (auto _ : state)
    {
        for (BareCell& cell : cells)
        {
            float3 hit;
            benchmark::DoNotOptimize(physics.RayCast(cell.mCentre, player, hit));
            const float3 d = cell.mGoal - cell.mCentre;
            const float length = Length(d);
            const float3 m = d * (1.0f / length);
            const btVector3 v = cell.mBody->getLinearVelocity();
            cell.mBody->setLinearVelocity(btVector3(m.x * 10.0f, v.y(), m.z * 10.0f));
            const float angle = std::atan2(m.x * cell.mFacing.z - m.z * cell.mFacing.x,
                                           m.x * cell.mFacing.x + m.z * cell.mFacing.z) *
                                57.295826f;
            Quaternion turn;
            EulerDegreesToQuat(float3{0.0f, angle, 0.0f}, turn);
            cell.mTransform->mRotation.y += angle;
            cell.mTransform->mQuat *= turn;
            cell.mTransform->mDirty = true;
            cell.mFacing = m;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CellScriptUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_CellScriptUpdate", "BM_BareLoop",
             "300 following and recalled cells / bare loop, us (goal 1.3x)"},
        });
}
