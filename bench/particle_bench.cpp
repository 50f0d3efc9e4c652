// ParticleSystem::Update over 5000 live particles (goal: at most 1 ms), next to a bare loop that
// ages and rescales 5000 packed records the same way; and one burst of 100 particles, entities
// and pushed physics bodies (goal: at most 1 ms), next to making, adding and pushing 100 bare
// Bullet bodies of the same shape. At the end the program prints both ratios.

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

using namespace TolvekEngine;

namespace
{

// Measures two engine operations beside hand-written loops doing comparable work. Three of the
// four benchmarks share the singleton registry, physics world and particle count, so they start
// the engine, then empty the world, before any work; the packed loop touches none of that state.
// Setup before a timed loop is not measured, and cleanup inside one runs with the timer paused.
// The main function pairs the results by benchmark name.
constexpr int kLive = 5000;
constexpr int kBurst = 100;
constexpr float kDt = 0.016666667f;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

void StartEngine()
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so this flag keeps registration and Init to one run per process.
    static bool started = false;
    if (started)
        return;
    started = true;
    Logger::GetInstance().Init();
    RegisterComponents();
    PhysicsSystem::GetInstance().Init();
    TimeSystem::GetInstance().mTimings[0] = 16666667;
}

void EmptyWorld()
{
    // Entities, bodies and the particle count are reset together, so a following Emit does not
    // start from a count left by particles already cleared.
    Registry().ClearEntities();
    PhysicsSystem::GetInstance().ClearBodies();
    ParticleSystem::GetInstance().mParticleCount = 0;
}

// A sphere emitter whose particles outlive any run.
EmitterComponent LongLived(int count)
{
    EmitterComponent emitter;
    emitter.isSphere = true;
    emitter.numOfParticlesPerInterval = count;
    // Equal low and high bounds leave a lifetime range of one value.
    emitter.particleLifeTimeLow = 1.0e9f;
    emitter.particleLifeTimeHigh = 1.0e9f;
    emitter.particleScaleStart = 1.0f;
    emitter.particleScaleEnd = 0.1f;
    return emitter;
}

void BM_UpdateLiveParticles(benchmark::State& state)
{
    StartEngine();
    EmptyWorld();
    EmitterComponent emitter = LongLived(kLive);
    Transform at;
    ParticleSystem::GetInstance().Emit(emitter, at, 0.0f);
    // A short burst would make the timing look better than it is, so the run is marked as failed
    // and the loop below does not execute.
    if (Registry().GetComponentList<ParticleComponent>()->mCount != kLive)
        state.SkipWithError("the burst did not make every particle");
    for (auto _ : state)
        ParticleSystem::GetInstance().Update();
    EmptyWorld();
}

// The defaults match LongLived: the same lifetime, and a scale going from 1 to 0.1.
struct BareParticle
{
    float mLifeTime = 1.0e9f;
    float mLifeRemaining = 1.0e9f;
    float3 mScaleBegin{1.0f, 1.0f, 1.0f};
    float3 mScaleEnd{0.1f, 0.1f, 0.1f};
    float3 mScale;
    bool mDirty = false;
};

void BM_BareAgeLoop(benchmark::State& state)
{
    std::vector<BareParticle> particles(kLive);
    for (auto _ : state)
    {
        for (BareParticle& p : particles)
        {
            // Near 1.0e9 adjacent floats are 64 apart, so taking off 0.0167 rounds back to the
            // same value and no record expires, however many iterations run.
            p.mLifeRemaining -= kDt;
            if (p.mLifeRemaining <= 0.0f)
                continue;
            // The fraction of life used up: with half the lifetime remaining f is about 0.5, and
            // the scale becomes 1 + (0.1 - 1) * 0.5 = 0.55.
            const float f = (p.mLifeTime - p.mLifeRemaining) / p.mLifeTime + 1e-7f;
            p.mScale = float3{p.mScaleBegin.x + (p.mScaleEnd.x - p.mScaleBegin.x) * f,
                              p.mScaleBegin.y + (p.mScaleEnd.y - p.mScaleBegin.y) * f,
                              p.mScaleBegin.z + (p.mScaleEnd.z - p.mScaleBegin.z) * f};
            p.mDirty = true;
        }
        // Nothing reads the scales afterwards, so these two calls keep the compiler from dropping
        // the stores.
        benchmark::DoNotOptimize(particles.data());
        benchmark::ClobberMemory();
    }
}

void BM_Burst(benchmark::State& state)
{
    StartEngine();
    EmptyWorld();
    Transform at;
    for (auto _ : state)
    {
        EmitterComponent emitter = LongLived(kBurst);
        ParticleSystem::GetInstance().Emit(emitter, at, 0.0f);
        // Clearing is untimed, and without it the bursts would pile up and later iterations would
        // run in a fuller world.
        state.PauseTiming();
        EmptyWorld();
        state.ResumeTiming();
    }
}

void BM_BareBulletBurst(benchmark::State& state)
{
    StartEngine();
    EmptyWorld();
    btDiscreteDynamicsWorld& world = *PhysicsSystem::GetInstance().mWorld;
    // Bullet keeps raw pointers to bodies, shapes and motion states, so these vectors own them
    // until the bodies leave the world.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> states;
    for (auto _ : state)
    {
        for (int i = 0; i < kBurst; ++i)
        {
            auto shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            // Fills inertia for a unit cube of mass 5: 5 / 12 * (1 + 1), about 0.83 on each axis.
            shape->calculateLocalInertia(5.0f, inertia);
            auto motion = std::make_unique<btDefaultMotionState>(btTransform::getIdentity());
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(5.0f, motion.get(), shape.get(), inertia));
            body->setDamping(0.1f, 0.0f);
            // Group 32 is not in mask 16, so under Bullet's default filter these bodies, all at
            // the origin, form no pairs with one another.
            world.addRigidBody(body.get(), 32, 16);
            body->activate();
            // The force is just accumulated, since no simulation step runs here.
            body->applyCentralForce(btVector3(1.0f, 2.0f, 3.0f));
            bodies.push_back(std::move(body));
            shapes.push_back(std::move(shape));
            states.push_back(std::move(motion));
        }
        state.PauseTiming();
        // Bodies must leave the world before they are destroyed, and they are destroyed before the
        // shapes and motion states they point to.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        bodies.clear();
        shapes.clear();
        states.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_UpdateLiveParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareAgeLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Burst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletBurst)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // These strings must match the registered function names, or a ratio has no results to pair.
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_UpdateLiveParticles", "BM_BareAgeLoop",
             "Update of 5000 particles (goal <= 1 ms) / bare loop"},
            {"BM_Burst", "BM_BareBulletBurst", "burst of 100 (goal <= 1 ms) / bare Bullet bodies"},
        });
}
