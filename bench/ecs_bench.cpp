// Costs of the ECS core at a full world of 6000 entities, reported per entity ("ns/entity").
#include "engine/core/Logger.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"

#include <benchmark/benchmark.h>
#include <memory>

using TolvekEngine::EntityRegistry;

namespace
{

constexpr int kEntities = 6000;

void PerEntity(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kEntities);
    // Seconds per entity, printed with an SI prefix ("4.5n" is 4.5 ns).
    state.counters["per_entity"] = benchmark::Counter(
        kEntities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every registry publishes its entities into the one editor entity list; a benchmark's registry
// takes its ids out of it again when it is dropped, so that no later benchmark (or repetition)
// finds thousands of stale ids there.
struct DropEntities
{
    void operator()(EntityRegistry* registry) const
    {
        registry->ClearEntities();
        delete registry;
    }
};
using World = std::unique_ptr<EntityRegistry, DropEntities>;

World MakeWorld(bool withEntities)
{
    World registry(new EntityRegistry());
    registry->RegisterComponentList<Transform>();
    registry->RegisterComponentList<RenderComponent>();
    registry->RegisterComponentList<ParticleComponent>();
    registry->RegisterComponentList<ButtonComponent>();
    if (withEntities)
    {
        for (int i = 0; i < kEntities; ++i)
        {
            registry->CreateEntity();
        }
    }
    return registry;
}

void BM_CreateDestroy(benchmark::State& state)
{
    auto registry = MakeWorld(false);
    for (auto _ : state)
    {
        for (int i = 0; i < kEntities; ++i)
        {
            benchmark::DoNotOptimize(registry->CreateEntity());
        }
        // Newest first, as particles and spawned cells die.
        for (int e = kEntities - 1; e >= 0; --e)
        {
            registry->DestroyEntity(e);
        }
    }
    PerEntity(state);
}
BENCHMARK(BM_CreateDestroy);

void BM_CreateDestroyOldestFirst(benchmark::State& state)
{
    auto registry = MakeWorld(false);
    for (auto _ : state)
    {
        for (int i = 0; i < kEntities; ++i)
        {
            benchmark::DoNotOptimize(registry->CreateEntity());
        }
        // Oldest first, as a scene's entities die when it is left; the freed ids come back in
        // the same order on the next pass.
        for (int e = 0; e < kEntities; ++e)
        {
            registry->DestroyEntity(e);
        }
    }
    PerEntity(state);
}
BENCHMARK(BM_CreateDestroyOldestFirst);

void BM_AddComponent(benchmark::State& state)
{
    auto registry = MakeWorld(true);
    auto list = registry->GetComponentList<Transform>();
    for (auto _ : state)
    {
        for (int e = 0; e < kEntities; ++e)
        {
            registry->AddComponent<Transform>(e);
        }
        state.PauseTiming();
        list->Clear();
        state.ResumeTiming();
    }
    PerEntity(state);
}
BENCHMARK(BM_AddComponent);

void BM_GetComponent(benchmark::State& state)
{
    auto registry = MakeWorld(true);
    for (int e = 0; e < kEntities; ++e)
    {
        registry->AddComponent<Transform>(e);
    }
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int e = 0; e < kEntities; ++e)
        {
            sum += registry->GetComponent<Transform>(e).mPosition.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_GetComponent);

// Fills one list, then removes oldest first: every removal but the last moves the last value
// into the hole and resets the freed slot to the default value.
template <typename T> void RemoveOldestFirst(benchmark::State& state)
{
    auto registry = MakeWorld(true);
    auto list = registry->GetComponentList<T>();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int e = 0; e < kEntities; ++e)
        {
            list->Add(e);
        }
        state.ResumeTiming();
        for (int e = 0; e < kEntities; ++e)
        {
            list->Remove(e);
        }
    }
    PerEntity(state);
}

void BM_RemoveComponent(benchmark::State& state)
{
    RemoveOldestFirst<Transform>(state);
}
BENCHMARK(BM_RemoveComponent);

// The largest record the renderer keeps.
void BM_RemoveRenderComponent(benchmark::State& state)
{
    RemoveOldestFirst<RenderComponent>(state);
}
BENCHMARK(BM_RemoveRenderComponent);

// Views over the types the renderer and the particle system walk. "Walk" visits the entities
// only (the cost of the view itself); "Read" also reads a member of every component, which for
// RenderComponent (two inline names and an option list, several cache lines a value) means
// fetching one cache line per value from a 2 MB array.
World MakeViewWorld(bool withParticles)
{
    auto registry = MakeWorld(true);
    for (int e = 0; e < kEntities; ++e)
    {
        registry->AddComponent<Transform>(e);
        registry->AddComponent<RenderComponent>(e);
        if (withParticles)
        {
            registry->AddComponent<ParticleComponent>(e);
        }
    }
    return registry;
}

void BM_View2Walk(benchmark::State& state)
{
    auto registry = MakeViewWorld(false);
    for (auto _ : state)
    {
        const auto view = registry->GetView<RenderComponent, Transform>();
        int sum = 0;
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            sum += *it;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_View2Walk);

void BM_View2Read(benchmark::State& state)
{
    auto registry = MakeViewWorld(false);
    for (auto _ : state)
    {
        const auto view = registry->GetView<RenderComponent, Transform>();
        float sum = 0.0f;
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            sum += it.Get<Transform>().mPosition.y + it.Get<RenderComponent>().mAlpha;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_View2Read);

// Writes a member of one type from a member of the other, as a system's update does.
void BM_View2Update(benchmark::State& state)
{
    auto registry = MakeViewWorld(false);
    for (auto _ : state)
    {
        const auto view = registry->GetView<RenderComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            it.Get<Transform>().mPosition.y += it.Get<RenderComponent>().mAlpha;
        }
        benchmark::ClobberMemory();
    }
    PerEntity(state);
}
BENCHMARK(BM_View2Update);

// The same read over two small types, whose values stay close in the cache.
void BM_View2ReadSmall(benchmark::State& state)
{
    auto registry = MakeWorld(true);
    for (int e = 0; e < kEntities; ++e)
    {
        registry->AddComponent<Transform>(e);
        registry->AddComponent<ButtonComponent>(e);
    }
    for (auto _ : state)
    {
        const auto view = registry->GetView<ButtonComponent, Transform>();
        float sum = 0.0f;
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            sum +=
                it.Get<Transform>().mPosition.y + (it.Get<ButtonComponent>().mActive ? 1.0f : 0.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_View2ReadSmall);

void BM_View3Walk(benchmark::State& state)
{
    auto registry = MakeViewWorld(true);
    for (auto _ : state)
    {
        const auto view = registry->GetView<ParticleComponent, RenderComponent, Transform>();
        int sum = 0;
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            sum += *it;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_View3Walk);

void BM_View3Read(benchmark::State& state)
{
    auto registry = MakeViewWorld(true);
    for (auto _ : state)
    {
        const auto view = registry->GetView<ParticleComponent, RenderComponent, Transform>();
        float sum = 0.0f;
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            sum += it.Get<Transform>().mPosition.y + it.Get<RenderComponent>().mAlpha +
                   it.Get<ParticleComponent>().mLifeRemaining;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state);
}
BENCHMARK(BM_View3Read);

void BM_View3Update(benchmark::State& state)
{
    auto registry = MakeViewWorld(true);
    for (auto _ : state)
    {
        const auto view = registry->GetView<ParticleComponent, RenderComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            ParticleComponent& particle = it.Get<ParticleComponent>();
            particle.mLifeRemaining -= it.Get<RenderComponent>().mAlpha;
            it.Get<Transform>().mPosition.y += particle.mLifeRemaining;
        }
        benchmark::ClobberMemory();
    }
    PerEntity(state);
}
BENCHMARK(BM_View3Update);

} // namespace

int main(int argc, char** argv)
{
    TolvekEngine::Logger::GetInstance().Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
