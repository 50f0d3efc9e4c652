// The level objects' script step: one frame of the pipes, broken objects, bridges, clots and a
// bacterium of a level at rest (the player away, fifty cells following), against a bare loop
// doing the same trigger-volume queries and tag comparisons on the same world (goal: within 2
// times). And the pipe's stray walk over 6000 tagged cells against a bare loop over the same
// view (goal: within 1.5 times). At the end the program prints both ratios.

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

#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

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

void BuildLevel()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    RegisterComponents();
    RegisterScripts();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    physics.Init();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    const int floor = Place(registry, float3{0.0f, -0.5f, 0.0f});
    AddBody(registry, floor, 0.0f, float3{60.0f, 0.5f, 60.0f});
    const int player = Place(registry, float3{50.0f, 1.0f, 50.0f});
    AddBody(registry, player, 10.0f, float3{0.5f, 1.0f, 0.5f});
    Tag(registry, player, "Player");

    // Two of each object in a row, with cells following through them.
    int column = 0;
    for (const char* kind : kLevelScripts)
    {
        for (int copy = 0; copy < 2; ++copy, ++column)
        {
            const float3 at{-40.0f + 8.0f * static_cast<float>(column), 1.0f, 0.0f};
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
    // One step makes the volumes' overlaps.
    physics.SyncToPhysics();
    physics.StepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    physics.SyncFromPhysics();
}

void BM_LevelScriptStep(benchmark::State& state)
{
    BuildLevel();
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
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
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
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
            {"BM_LevelScriptStep", "BM_BareOverlapsAndTags",
             "level script step / bare overlaps and tags, us (goal 2x)"},
            {"BM_StrayWalk", "BM_BareStrayView", "stray walk / bare view over 6000 cells, us (goal 1.5x)"},
        });
}
