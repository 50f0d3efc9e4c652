// The physics block of a playing frame (SyncToPhysics, one step, SyncFromPhysics) in a world
// of 6000 objects built from components, next to the bare stepSimulation of the same world, so
// that the share of the Transform passes is visible (goal: the frame within 1.25 times the bare
// step, the "ratio" counter); and the engine's ray cast next to a bare rayTest with the same
// filter, whose ratio the program prints at the end.
//
// The world: a floor, 1000 static boxes, 200 dynamic cells resting on the floor, 50 ghost
// volumes, and picking boxes on the remaining 4749 entities, in a 200 x 200 area.

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/PhysicsSystem.h"

#include "bench/RatioReporter.h"
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr float kStep = 0.016666668f;
constexpr float kArea = 200.0f;

float Coordinate()
{
    return (static_cast<float>(Rand()) / kRandMax - 0.5f) * kArea;
}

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
}

// Builds the world once; the physics frames of the warm-up let the cells settle on the floor.
void BuildWorld()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    RegisterComponents();
    PhysicsSystem::GetInstance().Init();
    SeedRand(1);
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    std::vector<int> entities;
    const int floor = Place(registry, float3{0.0f, -0.5f, 0.0f});
    AddBody(registry, floor, 0.0f, float3{kArea, 0.5f, kArea});
    entities.push_back(floor);
    for (int i = 0; i < 1000; ++i)
    {
        const int box = Place(registry, float3{Coordinate(), 1.0f, Coordinate()});
        AddBody(registry, box, 0.0f, float3{0.5f, 1.0f, 0.5f});
        entities.push_back(box);
    }
    for (int i = 0; i < 200; ++i)
    {
        const int cell = Place(registry, float3{Coordinate(), 3.0f + 0.1f * i, Coordinate()});
        AddBody(registry, cell, 1.0f, float3{0.3f, 0.3f, 0.3f});
        entities.push_back(cell);
    }
    for (int i = 0; i < 50; ++i)
    {
        const int volume = Place(registry, float3{Coordinate(), 1.0f, Coordinate()});
        registry.AddComponent<GhostObject>(volume);
        registry.GetComponent<GhostObject>(volume).HalfExtent = float3{3.0f, 2.0f, 3.0f};
        entities.push_back(volume);
    }
    // Only the 4749 remaining entities get picking boxes, so the world holds 6000 objects.
    for (const int entity : entities)
    {
        if (registry.HasComponent<RigidBody>(entity))
            registry.GetComponent<RigidBody>(entity).Create(
                registry.GetComponent<Transform>(entity), float3{}, float3{});
        if (registry.HasComponent<GhostObject>(entity))
            registry.GetComponent<GhostObject>(entity).Create(
                registry.GetComponent<Transform>(entity));
    }
    while (registry.GetLiveCount() < 6000)
    {
        const int entity = Place(registry, float3{Coordinate(), 0.5f, Coordinate()});
        registry.AddComponent<PickingComponent>(entity);
        registry.GetComponent<PickingComponent>(entity).Create(
            registry.GetComponent<Transform>(entity), float3{0.5f, 0.5f, 0.5f});
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    for (int i = 0; i < 300; ++i)
    {
        physics.SyncToPhysics();
        physics.StepSimulation(kStep, 10, kStep);
        physics.SyncFromPhysics();
    }
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Each iteration runs one physics frame (SyncToPhysics, step, SyncFromPhysics) and then one
// bare step of the same world with the passes around it untimed, so both see the world in the
// state the frame keeps it in (the passes wake the bodies they turn), and a machine whose load
// drifts during the run weighs on both alike. Reports the median of each, in milliseconds.
void BM_FrameBesideBareStep(benchmark::State& state)
{
    BuildWorld();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    btDiscreteDynamicsWorld* world = physics.mWorld;
    std::vector<double> frames;
    std::vector<double> steps;
    std::vector<double> toPhysics;
    std::vector<double> fromPhysics;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        physics.SyncToPhysics();
        const auto synced = Clock::now();
        physics.StepSimulation(kStep, 10, kStep);
        const auto stepped = Clock::now();
        physics.SyncFromPhysics();
        const auto framed = Clock::now();
        toPhysics.push_back(std::chrono::duration<double, std::milli>(synced - start).count());
        fromPhysics.push_back(std::chrono::duration<double, std::milli>(framed - stepped).count());
        physics.SyncToPhysics();
        const auto bareStart = Clock::now();
        world->stepSimulation(kStep, 10, kStep);
        const auto bareEnd = Clock::now();
        physics.SyncFromPhysics();
        frames.push_back(std::chrono::duration<double, std::milli>(framed - start).count());
        steps.push_back(std::chrono::duration<double, std::milli>(bareEnd - bareStart).count());
    }
    const double frame = Median(frames);
    const double step = Median(steps);
    state.counters["frame_ms"] = frame;
    state.counters["bare_step_ms"] = step;
    state.counters["ratio"] = step > 0.0 ? frame / step : 0.0;
    state.counters["sync_to_ms"] = Median(toPhysics);
    state.counters["sync_from_ms"] = Median(fromPhysics);
}

// Random vertical rays over the area, the same sequence for both.
std::vector<std::pair<float3, float3>> Rays()
{
    std::vector<std::pair<float3, float3>> rays;
    SeedRand(7);
    for (int i = 0; i < 1024; ++i)
    {
        const float x = Coordinate();
        const float z = Coordinate();
        rays.emplace_back(float3{x, 20.0f, z}, float3{x + Coordinate() * 0.1f, -5.0f, z});
    }
    return rays;
}

void BM_RayCast(benchmark::State& state)
{
    BuildWorld();
    const auto rays = Rays();
    size_t i = 0;
    for (auto _ : state)
    {
        float3 hit;
        const auto& ray = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(PhysicsSystem::GetInstance().RayCast(ray.first, ray.second, hit));
    }
}

void BM_BareRayTest(benchmark::State& state)
{
    BuildWorld();
    const auto rays = Rays();
    btDiscreteDynamicsWorld* world = PhysicsSystem::GetInstance().mWorld;
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& ray = rays[i++ % rays.size()];
        const btVector3 from(ray.first.x, ray.first.y, ray.first.z);
        const btVector3 to(ray.second.x, ray.second.y, ray.second.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        callback.m_collisionFilterGroup = 32;
        callback.m_collisionFilterMask = 2;
        world->rayTest(from, to, callback);
        benchmark::DoNotOptimize(callback.m_collisionObject);
    }
}

BENCHMARK(BM_FrameBesideBareStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RayCast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRayTest)->Unit(benchmark::kMicrosecond);

// Prints the ray ratio once every benchmark has run (with --benchmark_repetitions the medians

} // namespace

int main(int argc, char** argv)
{
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_RayCast", "BM_BareRayTest", "ray cast / bare rayTest, us"},
        });
}
