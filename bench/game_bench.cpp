// The cell script list's Update over 300 cells, half of them following the player from 10 to
// 30 units away (sprinting toward it) and half recalled behind a wall, walking a navigation path
// (goal: within 1.3 times the bare loop), next to a bare loop over packed arrays that makes the
// same ray casts, the same velocity writes and the same turns. Nothing steps the world, so every
// iteration sees the same frame. At the end the program prints the ratio.

#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/core/math/VectorOps.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/PipeScript.h"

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

// The level objects' script step: one frame of the pipes, broken objects, bridges, clots and a
// bacterium of a level at rest (the player away, fifty cells following), against a bare loop
// doing the same trigger-volume queries and tag comparisons on the same world (goal: within 2
// times). And the pipe's stray walk over 6000 tagged cells against a bare loop over the same
// view (goal: within 1.5 times).

// The level's scripted kinds, in the order their lists run.
const char* const kLevelScripts[] = {"class PipeScript", "class BrokenObjectScript",
                                     "class BrokenBridgeScript", "class BloodClotScript",
                                     "class BacteriaScript"};

std::vector<int> gScripted;

int Place(EntityRegistry& registry, const float3& position)
{
    const int entity = registry.CreateEntity();
    registry.AddComponent<Transform>(entity);
    registry.GetComponent<Transform>(entity).mPosition = position;
    return entity;
}

void AddBody(EntityRegistry& registry, int entity, float mass, const float3& half)
{
    registry.AddComponent<RigidBody>(entity);
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    body.mMass = mass;
    body.mHalfExtent = half;
    body.Create(registry.GetComponent<Transform>(entity), float3{}, float3{});
}

void AddGhost(EntityRegistry& registry, int entity, const float3& half)
{
    registry.AddComponent<GhostObject>(entity);
    GhostObject& ghost = registry.GetComponent<GhostObject>(entity);
    ghost.HalfExtent = half;
    ghost.Create(registry.GetComponent<Transform>(entity));
}

void Tag(EntityRegistry& registry, int entity, const char* tag)
{
    registry.AddComponent<Tags>(entity);
    registry.mTagManager.GetOrCreateTagId(tag);
    registry.mTagManager.SetTag(registry.GetComponent<Tags>(entity), tag, entity);
}

// The level objects go beside the cell benchmark's world (its registrations, physics and
// player), 500 units off, where its cells and player never reach.
void BuildLevel()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    (void)TheWorld();
    EntityRegistry& registry = Registry();
    const int floor = Place(registry, float3{500.0f, -0.5f, 0.0f});
    AddBody(registry, floor, 0.0f, float3{60.0f, 0.5f, 60.0f});

    // Two of each object in a row, with cells following through them.
    int column = 0;
    for (const char* kind : kLevelScripts)
    {
        for (int copy = 0; copy < 2; ++copy, ++column)
        {
            const float3 at{460.0f + 8.0f * static_cast<float>(column), 1.0f, 0.0f};
            const int object = Place(registry, at);
            AddBody(registry, object, 0.0f, float3{0.5f, 0.5f, 0.5f});
            AddGhost(registry, object, float3{3.0f, 2.0f, 3.0f});
            registry.mScriptSection.FindListByName(kind)->Add(object);
            gScripted.push_back(object);
            for (int c = 0; c < 5; ++c)
            {
                const int cell = Place(registry, at + float3{-2.0f + c, -0.5f, 1.0f});
                AddBody(registry, cell, 1.0f, float3{0.25f, 0.25f, 0.25f});
                Tag(registry, cell, c % 3 == 0 ? "WBC" : (c % 3 == 1 ? "Platelet" : "RBC"));
                registry.AddComponent<AIStateComponent>(cell);
                registry.GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
            }
        }
    }
    for (const char* kind : {"class PipeScript", "class BloodClotScript", "class BacteriaScript"})
        registry.mScriptSection.FindListByName(kind)->Init(&registry);
    // The volumes' overlaps, without moving anything.
    PhysicsSystem::GetInstance().mWorld->performDiscreteCollisionDetection();
}

void BM_LevelScriptStep(benchmark::State& state)
{
    BuildLevel();
    EntityRegistry& registry = Registry();
    std::vector<IScriptList*> lists;
    for (const char* kind : kLevelScripts)
        lists.push_back(registry.mScriptSection.FindListByName(kind));
    for (auto _ : state)
        for (IScriptList* list : lists)
            list->Update(&registry);
}

// Per scripted object: the tag ids by name, one volume query and a tag comparison for each
// entity in it.
void BM_BareOverlapsAndTags(benchmark::State& state)
{
    BuildLevel();
    EntityRegistry& registry = Registry();
    int seen = 0;
    for (auto _ : state)
    {
        seen = 0;
        int matches = 0;
        for (const int object : gScripted)
        {
            const int player = registry.GetTagId("Player");
            const int cell = registry.GetTagId("Platelet");
            for (const int entity : registry.GetComponent<GhostObject>(object).GetOverlappingEntities())
            {
                ++seen;
                if (!registry.HasComponent<Tags>(entity))
                    continue;
                const int tag = registry.GetComponent<Tags>(entity).mTagId;
                matches += (tag == player) + (tag == cell);
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    // The entities the volumes held, so that a run shows the queries found something.
    state.counters["in volumes"] = seen;
}

constexpr int kStrayCells = 6000;

EntityRegistry& StrayWorld()
{
    static EntityRegistry* registry = []
    {
        auto* world = new EntityRegistry();
        world->RegisterComponentList<Tags>();
        world->RegisterComponentList<AIStateComponent>();
        world->mTagManager.GetOrCreateTagId("RBC");
        for (int i = 0; i < kStrayCells; ++i)
        {
            const int cell = world->CreateEntity();
            world->AddComponent<Tags>(cell);
            world->mTagManager.SetTag(world->GetComponent<Tags>(cell), "RBC", cell);
            world->AddComponent<AIStateComponent>(cell);
            // Followers all: the walk finds nothing to take, every frame the player is in.
            world->GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
        }
        return world;
    }();
    return *registry;
}

void BM_StrayWalk(benchmark::State& state)
{
    EntityRegistry& registry = StrayWorld();
    for (auto _ : state)
        PipeScript::CollectStrays(registry);
}

void BM_BareStrayView(benchmark::State& state)
{
    EntityRegistry& registry = StrayWorld();
    for (auto _ : state)
    {
        int strays = 0;
        const auto view = registry.GetView<Tags, AIStateComponent>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            const AIStateComponent& cell = it.Get<AIStateComponent>();
            const int now = cell.mAIState.GetSelectedIndex();
            const int before = cell.mAIPrevState.GetSelectedIndex();
            strays += (now == kCellOrphan && before == kCellRecall) ||
                      (now == kCellRecall && before == kCellOrphan);
        }
        benchmark::DoNotOptimize(strays);
    }
}

BENCHMARK(BM_LevelScriptStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOverlapsAndTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrayWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStrayView)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv)
{
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_CellScriptUpdate", "BM_BareLoop",
             "300 following and recalled cells / bare loop, us (goal 1.3x)"},
            {"BM_LevelScriptStep", "BM_BareOverlapsAndTags",
             "level script step / bare overlaps and tags, us (goal 2x)"},
            {"BM_StrayWalk", "BM_BareStrayView",
             "stray walk / bare view over 6000 cells, us (goal 1.5x)"},
        });
}
