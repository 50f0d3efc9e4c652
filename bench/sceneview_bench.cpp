// The scene view's per-frame selection work at the largest selection (6000 entities): the
// selection listed and a manipulator delta applied to every selected Transform, against a bare
// loop that adds the same delta to the same Transforms. Reported per entity ("ns/entity").
#include "RatioReporter.h"
#include "editor/GizmoManager.h"
#include "editor/gizmo/MatrixParts.h"
#include "engine/core/Logger.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/PhysicsSystem.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kEntities = 6000;

void PerEntity(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kEntities);
    state.counters["per_entity"] = benchmark::Counter(
        kEntities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The world's registry full of selected entities with Transforms, emptied again at the end.
struct SelectedWorld
{
    SelectedWorld()
    {
        auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
        if (!registry.GetComponentList<Transform>())
            registry.RegisterComponentList<Transform>();
        if (!registry.GetComponentList<SelectedEntityComponent>())
            registry.RegisterComponentList<SelectedEntityComponent>();
        for (int i = 0; i < kEntities; ++i)
        {
            const int entity = registry.CreateEntity();
            registry.AddComponent<Transform>(entity);
            registry.AddComponent<SelectedEntityComponent>(entity);
        }
    }
    ~SelectedWorld() { TolvekEngine::ECSWorld::GetInstance().mRegistry.ClearEntities(); }
};

// What the manipulator gives for a drag: a matrix to decompose, a delta for every selected
// entity (each synchronised into the physics world, which holds no bodies here).
void BM_SelectionDelta(benchmark::State& state)
{
    TolvekEngine::PhysicsSystem::GetInstance().Init();
    SelectedWorld world;
    auto& gizmos = TolvekEditor::GizmoManager::GetInstance();
    float matrix[16];
    TolvekEditor::RecomposeMatrix({0.01f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
                                  matrix);
    for (auto _ : state)
    {
        float3 translation, rotation, scale;
        TolvekEditor::DecomposeMatrix(matrix, translation, rotation, scale);
        for (int entity : gizmos.GetSelectedEntities())
            gizmos.ApplyTransformDelta(entity, translation, rotation, {});
        benchmark::ClobberMemory();
    }
    PerEntity(state);
}
BENCHMARK(BM_SelectionDelta);

// The anchor: the same position and rotation change written straight into the Transforms.
void BM_BareDelta(benchmark::State& state)
{
    SelectedWorld world;
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    const auto list = registry.GetComponentList<Transform>();
    Quaternion turn;
    EulerDegreesToQuat({0.0f, 1.0f, 0.0f}, turn);
    for (auto _ : state)
    {
        for (int slot = 0; slot < list->mCount; ++slot)
        {
            Transform& transform = registry.GetComponent<Transform>(list->mDense[slot]);
            transform.mPosition.x += 0.01f;
            Quaternion q = turn;
            q *= transform.mQuat;
            transform.mQuat = q;
            transform.mDirty = true;
        }
        benchmark::ClobberMemory();
    }
    PerEntity(state);
}
BENCHMARK(BM_BareDelta);

} // namespace

int main(int argc, char** argv)
{
    TolvekEngine::Logger::GetInstance().Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TolvekBench::RatioReporter reporter(
        {{"BM_SelectionDelta", "BM_BareDelta", "selection delta over a bare Transform loop"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
