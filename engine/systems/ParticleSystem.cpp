/*
 * Runs emitters and the particles they release, both of which are ordinary entities in the
 * registry. Each Update first ages the emitters and lets those that are due spawn a burst, then
 * ages every particle, scales it and removes it when its time is up. Emit creates a particle
 * through SpawnParticle, gives it a start and a direction from the emitter's shape, and pushes its
 * rigid body once; from there physics moves it. mParticleCount limits how many exist, and
 * component references must be fetched anew after each spawn.
 */
#include "engine/systems/ParticleSystem.h"

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"

#include <cmath>
#include <string>

namespace TolvekEngine
{

namespace
{

constexpr float kTwoPi = 6.28318f;
constexpr float kHalfPi = 1.570795f;
constexpr float kParticleMass = 5.0f;
constexpr float kParticleDamping = 0.1f;
const float4 kGizmoColour{0.5f, 0.0f, 0.5f, 1.0f};

// The values are compared with the selected index of the emitter's typeEnum, so they have to keep
// the order of that list.
enum EmitterShape
{
    kShapeSphere = 0,
    kShapeCylinderRandom = 1,
    kShapeCylinderLinear = 2,
    kShapeRectangle = 3,
};

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

float FrameSeconds()
{
    const auto& timings = TimeSystem::GetInstance().mTimings;
    const auto found = timings.find(0);
    // Without a measured frame time nothing ages and no timer runs down.
    if (found == timings.end())
        return 0.0f;
    // The timing is in nanoseconds: 16,000,000 becomes 0.016 seconds. The product is formed in
    // double to keep its precision.
    return static_cast<float>(static_cast<double>(found->second) * 1e-9);
}

// The direction is not a unit vector; its length carries over into the force of the push.
struct Launch
{
    float3 mPosition;
    float3 mDirection;
};

// A point on the disc of the given radius across the emitter's axis, turned with the emitter.
float3 DiscPoint(const float3& angles, float radius, float height)
{
    const float angle = RandomFloat(0.0f, kTwoPi);
    // The radius itself is uniform, so points lie denser towards the middle of the disc.
    const float r = RandomFloat(0.0f, 1.0f) * radius;
    return RotateByEmitterAngles(angles, float3{std::cos(angle) * r, std::sin(angle) * r, height});
}

// Picks where a particle starts and which way it goes. isSphere is tested before the selected
// index and overrides it.
Launch ShapeLaunch(const EmitterComponent& emitter, const float3& centre, const float3& angles)
{
    const float d = emitter.particleDist;
    // The slight sideways tilt of the straight shapes.
    const float3 axis = RotateByEmitterAngles(angles, float3{0.01f, 0.01f, d});
    if (emitter.isSphere)
    {
        // Two angles give a direction of length d on a sphere. The emitter's rotation plays no
        // part here.
        const float alpha = RandomFloat(0.0f, kTwoPi);
        const float beta = RandomFloat(-kHalfPi, kHalfPi);
        return {centre, float3{std::sin(alpha) * d * std::cos(beta), std::sin(beta) * d,
                               std::cos(alpha) * d * std::cos(beta)}};
    }
    if (emitter.typeEnum.mSelectedIndex == kShapeRectangle)
    {
        const float v = RandomFloat(-1.0f, 1.0f);
        const float u = RandomFloat(-1.0f, 1.0f);
        // u and v run from -1 to 1, so the area is twice spawnLength by twice spawnWidth, laid
        // along the world's x and z. The axis already holds d and is scaled by it once more: d = 3
        // gives a z of 9 before rotation.
        return {centre + float3{u * emitter.spawnLength, 0.0f, v * emitter.spawnWidth}, axis * d};
    }
    // Start and target are both drawn before the shape is checked, so either cylinder uses up four
    // random numbers.
    const float3 start = centre + DiscPoint(angles, emitter.startSpawnRadius, 0.0f);
    const float3 target = centre + DiscPoint(angles, emitter.endSpawnRadius, d);
    if (emitter.typeEnum.mSelectedIndex == kShapeCylinderLinear)
        return {start, axis};
    // The random cylinder, also for "Sphere" without isSphere and for an unknown index.
    return {start, target - start};
}

} // namespace

// Turns about z first, then y, then x; another order gives another result. A quarter turn about x
// alone takes (0, 0, 1) to (0, -1, 0).
float3 RotateByEmitterAngles(const float3& angles, const float3& v)
{
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    const float3 z{cz * v.x - sz * v.y, sz * v.x + cz * v.y, v.z};
    const float3 y{cy * z.x + sy * z.z, z.y, -sy * z.x + cy * z.z};
    return float3{y.x, cx * y.y - sx * y.z, sx * y.y + cx * y.z};
}

ParticleSystem::ParticleSystem()
{
    // Made first, the render engine outlives this system, which hands its models back to it.
    RenderEngine::GetInstance();
}

ParticleSystem::~ParticleSystem()
{
    ReleaseModels();
}

void ParticleSystem::ReleaseModels()
{
    RenderEngine& render = RenderEngine::GetInstance();
    for (ModelInstance<ParticleRenderer>& model : mParticleModels)
    {
        // The render engine was given the address of this element, so it has to let go before the
        // list is cleared.
        render.RemoveExternalModel(&model);
        // Destroying GL objects needs the context, which is there only while the render engine is
        // initialised.
        if (render.mInitialised)
            model.Destroy();
    }
    mParticleModels.clear();
}

void ParticleSystem::Init()
{
    // Makes a repeated Init possible: the earlier models are handed back before new ones are
    // loaded.
    ReleaseModels();
    ModelInstance<ParticleRenderer> model;
    if (!model.Load("sphere", kParticleModelPath, ""))
        TV_ENGINE_LOG()->error("ParticleSystem::Init (PARTICLE MODEL NOT LOADED): {0}",
                               kParticleModelPath);
    // A model that failed to load is logged and still added.
    mParticleModels.push_back(std::move(model));
    RenderEngine& render = RenderEngine::GetInstance();
    // Without a running render engine there is no context to make GL objects in.
    if (render.mInitialised)
    {
        // Runs after the list is filled, because a later push_back could move the elements whose
        // addresses are registered here.
        for (ModelInstance<ParticleRenderer>& loaded : mParticleModels)
        {
            loaded.Init();
            render.AddExternalModel(&loaded);
        }
    }

    EmitterComponent test;
    test.isStatic = true;
    test.lifeTime = 5.0f;
    test.lifeRemaining = 5.0f;
    test.particleLifeTimeLow = 5.0f;
    test.particleLifeTimeHigh = 6.0f;
    test.particleName = "pTest";
    test.spawnInterval = 0.5f;
    // insert_or_assign replaces a preset of the same name, so calling Init again resets it.
    mEmitterPresets.insert_or_assign(FixedString128("test"), test);
    AddParticlePresets();
}

void ParticleSystem::AddParticlePresets()
{
    // Drawn in a loop so that each number has a fixed place in the random sequence; the order in
    // which call arguments are evaluated is not fixed.
    float draws[6];
    for (float& draw : draws)
        draw = RandomFloat(0.0f, 1.0f);
    const auto [a, b, c, d, e, f] = draws;

    auto preset = [this](const char* name, float begin, float end, const float4& colourBegin,
                         const float4& colourEnd, bool additive, int kind)
    {
        ParticleComponent particle;
        particle.scaleBegin = float3{begin, begin, begin};
        particle.scaleEnd = float3{end, end, end};
        particle.colorBegin = colourBegin;
        particle.colorEnd = colourEnd;
        particle.isActive = true;
        particle.isAdditive = additive;
        particle.mPresetKind = kind;
        mParticlePresets.insert_or_assign(FixedString128(name), particle);
    };
    const float4 half{0.5f, 0.5f, 0.5f, 0.5f};
    const float4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const float4 grey{0.4f, 0.4f, 0.4f, 1.0f};
    const float4 dark{0.2f, 0.2f, 0.2f, 1.0f};
    preset("pTest", 0.01f, 0.5f, float4{c, b, a, 1.0f}, float4{f, e, d, 1.0f}, false, 0);
    preset("pAdd", 0.5f, 0.5f, half, half, true, 0);
    preset("pWhite", 0.5f, 0.5f, white, white, false, 0);
    preset("pWhite2", 0.1f, 0.1f, grey, dark, true, 0);
    preset("pWhite3", 0.1f, 0.1f, grey, dark, false, 1);
}

void ParticleSystem::Update()
{
    EntityRegistry& registry = Registry();
    const float dt = FrameSeconds();
    // Particles also leave by a script's destroy or a scene clear, which this system never
    // sees: the count starts every frame from the particles that are there.
    if (const auto list = registry.GetComponentList<ParticleComponent>())
        mParticleCount = list->mCount;

    // This pass comes before the particle pass, so particles spawned now are also aged and scaled
    // in this frame.
    const auto emitters = registry.GetView<EmitterComponent, Transform>();
    for (auto it = emitters.begin(); it != emitters.end(); ++it)
    {
        const int entity = it.GetEntity();
        EmitterComponent& emitter = it.Get<EmitterComponent>();
        if (!emitter.isActive)
            continue;
        // An endless emitter does not lose time, but its lifeRemaining must still be above zero or
        // it is switched off below.
        float left = emitter.lifeRemaining;
        if (!emitter.infiniteLifeTime)
        {
            left -= dt;
            emitter.lifeRemaining = left;
        }
        if (left <= 0.0f)
        {
            emitter.isActive = false;
            // Deferred, because the view over the emitters is still being walked.
            if (emitter.destroyWhenLifeTimeIsUp)
                registry.DestroyEntityDeferred(entity);
            continue;
        }
        // The burst grows the component lists these references point into.
        EmitterComponent settings = emitter;
        const Transform transform = it.Get<Transform>();
        const float timer = Emit(settings, transform, dt);
        // Emit changes nothing but the timer in its copy. The component is looked up again since
        // the burst may have moved the list.
        registry.GetComponent<EmitterComponent>(entity).mSpawnTimer = timer;
    }

    const auto particles = registry.GetView<ParticleComponent, RenderComponent, Transform>();
    for (auto it = particles.begin(); it != particles.end(); ++it)
        StepParticle(it.GetEntity(), it.Get<ParticleComponent>(), it.Get<Transform>(), dt);
}

void ParticleSystem::StepParticle(int entity, ParticleComponent& particle, Transform& transform,
                                  float dt)
{
    particle.mLifeRemaining -= dt;
    // The negated comparison also ends a particle whose remaining life is NaN.
    if (!(particle.mLifeRemaining > 0.0f))
    {
        particle.isActive = false;
        if (mParticleCount > 0)
            --mParticleCount;
        Registry().DestroyEntityDeferred(entity);
        return;
    }
    const float life = particle.mLifeTime;
    // The share of life already used: with a life of 5 and 4 left it is 0.2, so a scale from 1 to
    // 3 stands at 1.4. A zero, negative or infinite life cannot be divided by and goes straight to
    // the end scale.
    const float f = (life > 0.0f && std::isfinite(life))
                        ? (life - particle.mLifeRemaining) / life + 1e-7f
                        : 1.0f;
    const float3& a = particle.scaleBegin;
    const float3& b = particle.scaleEnd;
    transform.mScale = float3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
    transform.mDirty = true;
}

// Counts the timer down and releases at most one burst per call, however long the frame was. The
// return value is the timer the caller has to store.
float ParticleSystem::Emit(EmitterComponent& emitter, const Transform& transform, float dt)
{
    emitter.mSpawnTimer -= dt;
    if (emitter.mSpawnTimer > 0.0f)
        return emitter.mSpawnTimer;

    const float3 centre = transform.mPosition + emitter.offset;
    const float3 angles = transform.mRotation;
    EntityRegistry& registry = Registry();
    for (int i = 0; i < emitter.numOfParticlesPerInterval; ++i)
    {
        const int id = SpawnParticle(emitter);
        // The timer is still at or below zero here, so the emitter tries again in the next frame
        // instead of waiting a full interval.
        if (id < 0)
            return emitter.mSpawnTimer;

        // Fetched after the spawn, and anew for each particle, because adding components can move
        // the lists.
        ParticleComponent& particle = registry.GetComponent<ParticleComponent>(id);
        Transform& placed = registry.GetComponent<Transform>(id);
        RigidBody& body = registry.GetComponent<RigidBody>(id);
        body.mIsParticle = true;

        const float life = particle.mLifeTime;
        const Launch launch = ShapeLaunch(emitter, centre, angles);
        const bool pushable = life > 0.0f && std::isfinite(life);
        // With no usable lifetime there is no speed to work out; zero remaining life lets
        // StepParticle remove the particle.
        if (!pushable)
            particle.mLifeRemaining = 0.0f;
        // A direction of length 10 and a life of 5 give a velocity of length 2. With a forceStr of
        // 3 and a mass of 5 the push below is 2 * 3 * 5 = 30.
        particle.mVelocity = pushable ? launch.mDirection * (1.0f / life) : float3{};
        placed.mPosition = launch.mPosition;
        placed.mDirty = true;

        body.mDamping = kParticleDamping;
        body.mGravity = emitter.gravity;
        body.Create(placed, float3{}, float3{});
        // Comes after Create, so that there is a body to push.
        if (pushable)
            body.ApplyForce(particle.mVelocity * (emitter.forceStr * body.mMass));
        particle.isActive = true;
    }
    // Set, not added to, so any overshoot is lost: a timer that reached -0.02 restarts at 0.5, not
    // at 0.48.
    emitter.mSpawnTimer = emitter.spawnInterval;
    return emitter.mSpawnTimer;
}

// Returns the new entity's id, or -1 when the limit is reached or the registry has no entity to
// give. The caller still has to place the particle and create its body.
int ParticleSystem::SpawnParticle(const EmitterComponent& emitter)
{
    if (mParticleCount >= kMaxParticles)
        return -1;
    EntityRegistry& registry = Registry();
    const int id = registry.CreateEntity();
    if (id < 0)
        return -1;
    registry.AddComponent<Transform>(id);
    registry.AddComponent<RenderComponent>(id);
    registry.AddComponent<ParticleComponent>(id);
    registry.AddComponent<EntityNameComponent>(id);
    registry.AddComponent<RigidBody>(id);

    RenderComponent& render = registry.GetComponent<RenderComponent>(id);
    render.mName = emitter.particleName;
    render.mMaterialName = emitter.particleMaterialName;

    ParticleComponent& particle = registry.GetComponent<ParticleComponent>(id);
    const float start = emitter.particleScaleStart;
    const float end = emitter.particleScaleEnd;
    particle.scaleBegin = float3{start, start, start};
    particle.scaleEnd = float3{end, end, end};

    // The number is the current count, so names can repeat after particles have died.
    registry.GetComponent<EntityNameComponent>(id).mName =
        "Particle " + std::to_string(mParticleCount);

    const float low = emitter.particleLifeTimeLow;
    // With limits of 5 and 6, a draw of 0.25 gives a life of 5.25 seconds.
    const float life = low + RandomFloat(0.0f, 1.0f) * (emitter.particleLifeTimeHigh - low);
    particle.mLifeTime = life;
    particle.mLifeRemaining = life;

    registry.GetComponent<RigidBody>(id).mMass = kParticleMass;
    // Counted at once, so the limit also holds within a burst, before the next Update counts
    // afresh.
    ++mParticleCount;
    return id;
}

int ParticleSystem::SpawnEmitter(const float3& position, const EmitterComponent& settings,
                                 const float3& rotation)
{
    // The arguments may live in the lists this adds to (a script passes its own emitter and
    // position): copied before the first add, whose growth would leave them dangling.
    const float3 place = position;
    const float3 degrees = rotation;
    const EmitterComponent preset = settings;
    EntityRegistry& registry = Registry();
    const int id = registry.CreateEntity();
    if (id < 0)
        return -1;
    registry.AddComponent<Transform>(id);
    registry.AddComponent<EmitterComponent>(id);
    registry.AddComponent<EntityNameComponent>(id);

    Transform& transform = registry.GetComponent<Transform>(id);
    transform.mPosition = place;
    transform.mRotation = degrees;
    EulerDegreesToQuat(degrees, transform.mQuat);
    transform.mDirty = true;

    // The whole component is taken over, including its remaining life and spawn timer, so a copy
    // of a running emitter continues from that state.
    registry.GetComponent<EmitterComponent>(id) = preset;
    registry.GetComponent<EntityNameComponent>(id).mName = "Emitter type 1";
    return id;
}

// Inactive emitters are drawn too, since isActive is not checked.
void ParticleSystem::DrawEmitterGizmos()
{
    DebugLineRenderer& lines = RenderEngine::GetInstance().mDebugLines;
    const auto emitters = Registry().GetView<EmitterComponent, Transform>();
    for (auto it = emitters.begin(); it != emitters.end(); ++it)
    {
        const EmitterComponent& emitter = it.Get<EmitterComponent>();
        const Transform& transform = it.Get<Transform>();
        DebugDrawPoint(lines, transform.mPosition, kGizmoColour);
        // A sphere sends particles in all directions, so only its point is drawn.
        if (emitter.isSphere)
            continue;
        const float3 axis =
            RotateByEmitterAngles(transform.mRotation, float3{0.01f, 0.01f, emitter.particleDist});
        // The axis is worked out as in ShapeLaunch, so the ray shows where the straight shapes
        // send their particles.
        DebugDrawRay(lines, DebugRay{transform.mPosition, axis}, 1.0f, kGizmoColour);
    }
}

} // namespace TolvekEngine
