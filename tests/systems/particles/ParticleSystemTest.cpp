/*
 * Tests the particle system from an emitter's countdown to the end of a particle's life, with real
 * physics bodies. Tests call Emit or SpawnParticle directly to look at a birth, Update to see the
 * state before removal, and PlayFrame to include the end-of-frame flush that destroys expired
 * entities; Frame moves the bodies. The frame delta is fixed in SetUp, so timers can be recomputed
 * here with the same float arithmetic. The particle count lives in the singleton and would leak
 * from one test into the next, so SetUp and TearDown both reset it.
 */
#include "engine/systems/ParticleSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/DebugDraw.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace PhysicsTestSupport;

namespace
{

// One sixtieth of a second, rounded to whole nanoseconds.
constexpr int64_t kFrameNs = 16666667;
// The frame delta as the system reads it.
const float kDt = static_cast<float>(static_cast<double>(kFrameNs) * 1e-9);

// The emitter's orientation written out as a matrix product, Rx * Ry * Rz.
struct Mat3
{
    // Indexed row first and applied to column vectors, so the rightmost factor of a product acts
    // first.
    float m[3][3];
};

Mat3 Mul(const Mat3& a, const Mat3& b)
{
    // The braces zero the matrix, which the summing below relies on.
    Mat3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

Mat3 EmitterMatrix(const float3& angles)
{
    // The angles are taken as radians. In the product, the turn about z reaches a vector first,
    // then y, then x.
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    const Mat3 rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const Mat3 ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    const Mat3 rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    return Mul(Mul(rx, ry), rz);
}

float3 Apply(const Mat3& a, const float3& v)
{
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

// The inverse of a rotation.
float3 ApplyTransposed(const Mat3& a, const float3& v)
{
    return {a.m[0][0] * v.x + a.m[1][0] * v.y + a.m[2][0] * v.z,
            a.m[0][1] * v.x + a.m[1][1] * v.y + a.m[2][1] * v.z,
            a.m[0][2] * v.x + a.m[1][2] * v.y + a.m[2][2] * v.z};
}

void ExpectNear(const float3& actual, const float3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Particles : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the fixed delta written next is the one that stays in
        // force for the test.
        PhysicsTest::SetUp();
        TimeSystem::GetInstance().mTimings[0] = kFrameNs;
        System().mParticleCount = 0;
    }
    void TearDown() override
    {
        System().mParticleCount = 0;
        PhysicsTest::TearDown();
    }

    static ParticleSystem& System() { return ParticleSystem::GetInstance(); }

    // Particles of a fixed life of 2 s (a power of two, so velocity x life gives the direction
    // back exactly).
    static EmitterComponent Settings()
    {
        EmitterComponent emitter;
        emitter.particleLifeTimeLow = 2.0f;
        emitter.particleLifeTimeHigh = 2.0f;
        return emitter;
    }

    static int AddEmitter(const EmitterComponent& settings, const float3& position = float3{},
                          const float3& rotation = float3{})
    {
        // The settings are copied in after the component is added, so they overwrite its defaults,
        // the spawn timer included.
        const int entity = Place(position);
        TransformOf(entity).mRotation = rotation;
        Registry().AddComponent<EmitterComponent>(entity);
        EmitterOf(entity) = settings;
        return entity;
    }

    static EmitterComponent& EmitterOf(int entity)
    {
        // The reference points into the component list, and adding components can move that
        // storage. Fetch it again after anything that spawns.
        return Registry().GetComponent<EmitterComponent>(entity);
    }
    static ParticleComponent& ParticleOf(int entity)
    {
        return Registry().GetComponent<ParticleComponent>(entity);
    }

    // The particle entities in their list's order.
    static std::vector<int> AllParticles()
    {
        // A copy of the ids, so callers can go on spawning or destroying while they walk it.
        std::vector<int> ids;
        const auto list = Registry().GetComponentList<ParticleComponent>();
        for (int i = 0; i < list->mCount; ++i)
            ids.push_back(list->mDense[static_cast<size_t>(i)]);
        return ids;
    }

    // One playing frame of the particle step and the end-of-frame flush.
    static void PlayFrame()
    {
        // Update marks what has expired and the flush removes it. Tests that need to inspect a
        // dying entity call the two separately.
        System().Update();
        Registry().EndFrameFlush();
    }

    static float3 Direction(int particle)
    {
        // A particle's velocity is its direction divided by its life, so multiplying by the life
        // gives the aim back: a direction of length 6 over 2 s is stored as a speed of 3.
        const ParticleComponent& p = ParticleOf(particle);
        return p.mVelocity * p.mLifeTime;
    }
};

// Shapes

enum class Expect
{
    // The geometry a case is checked against, kept apart from the emitter's type index because
    // several indices lead to the same shape.
    Sphere,
    Rectangle,
    RandomCylinder,
    LinearCylinder,
};

struct ShapeCase
{
    const char* mName;
    bool mIsSphere;
    int mType;
    Expect mExpect;
};

// Emits 200 particles per shape and checks where they start and where they aim. Cylinder positions
// are turned back into the emitter's own frame, where the start disc lies at z = 0 and the target
// disc at z = particleDist, so the limits become plain radii.
TEST_F(Particles, EachShapePlacesAndAimsItsParticles)
{
    // The sphere flag beats the type index, and an index without a shape of its own, such as 0 or
    // 9, falls back to the random cylinder.
    const ShapeCase cases[] = {
        {"sphere flag over the rectangle type", true, 3, Expect::Sphere},
        {"rectangle", false, 3, Expect::Rectangle},
        {"random cylinder", false, 1, Expect::RandomCylinder},
        {"type 0 without the sphere flag", false, 0, Expect::RandomCylinder},
        {"an index past the four types", false, 9, Expect::RandomCylinder},
        {"linear cylinder", false, 2, Expect::LinearCylinder},
    };
    const float3 position{2.0f, 3.0f, -4.0f};
    // Three different angles, none of them zero, so a wrong order of the turns or a wrong sign
    // shows up in the results.
    const float3 angles{0.3f, -0.6f, 1.1f};
    const Mat3 m = EmitterMatrix(angles);
    constexpr int kDraws = 200;

    for (const ShapeCase& row : cases)
    {
        SCOPED_TRACE(row.mName);
        Reset();
        EmitterComponent emitter = Settings();
        emitter.offset = float3{0.5f, 0.0f, 0.25f};
        emitter.isSphere = row.mIsSphere;
        emitter.typeEnum.mSelectedIndex = row.mType;
        emitter.numOfParticlesPerInterval = kDraws;
        emitter.particleDist = 6.0f;
        emitter.startSpawnRadius = 1.5f;
        emitter.endSpawnRadius = 4.0f;
        emitter.spawnLength = 2.0f;
        emitter.spawnWidth = 0.5f;
        Transform transform;
        transform.mPosition = position;
        transform.mRotation = angles;
        // With a delta of 0, the timer of a fresh emitter is already due, so the burst comes in
        // this call.
        System().Emit(emitter, transform, 0.0f);

        // The offset is added in world axes; the emitter's rotation does not turn it.
        const float3 centre = position + emitter.offset;
        const float d = emitter.particleDist;
        // The unturned aim is along z with a lean of 0.01 on x and y. The rectangle and the linear
        // cylinder both build on this vector.
        const float3 tilted = Apply(m, float3{0.01f, 0.01f, d});
        const std::vector<int> ids = AllParticles();
        ASSERT_EQ(ids.size(), static_cast<size_t>(kDraws));
        float spreadA = 0.0f;
        float spreadB = 0.0f;
        for (int id : ids)
        {
            const float3 p = TransformOf(id).mPosition;
            const float3 dir = Direction(id);
            switch (row.mExpect)
            {
            case Expect::Sphere:
                EXPECT_EQ(p.x, centre.x);
                EXPECT_EQ(p.y, centre.y);
                EXPECT_EQ(p.z, centre.z);
                // A sphere starts its particles exactly at the centre, so just the direction
                // varies, with length particleDist.
                EXPECT_NEAR(Length(dir), d, 1e-4f);
                // The highest and lowest directions are tracked, so a source that sent particles
                // into one half alone would fail.
                spreadA = std::max(spreadA, dir.y);
                spreadB = std::max(spreadB, -dir.y);
                break;
            case Expect::Rectangle:
                // The rotation turns the direction, never the rectangle.
                EXPECT_EQ(p.y, centre.y);
                EXPECT_LE(std::abs(p.x - centre.x), emitter.spawnLength);
                EXPECT_LE(std::abs(p.z - centre.z), emitter.spawnWidth);
                // The rectangle multiplies by the distance a second time: with a distance of 6 the
                // direction is about 36 long, where the linear cylinder's is about 6.
                ExpectNear(dir, tilted * d, 1e-4f);
                spreadA = std::max(spreadA, std::abs(p.x - centre.x) / emitter.spawnLength);
                spreadB = std::max(spreadB, std::abs(p.z - centre.z) / emitter.spawnWidth);
                break;
            case Expect::RandomCylinder:
            case Expect::LinearCylinder:
            {
                // Turning the offset from the centre back by the inverse rotation undoes the
                // emitter's tilt.
                const float3 start = ApplyTransposed(m, p - centre);
                EXPECT_NEAR(start.z, 0.0f, 1e-5f);
                EXPECT_LE(std::hypot(start.x, start.y), emitter.startSpawnRadius + 1e-5f);
                spreadA =
                    std::max(spreadA, std::hypot(start.x, start.y) / emitter.startSpawnRadius);
                if (row.mExpect == Expect::LinearCylinder)
                {
                    ExpectNear(dir, tilted, 1e-5f);
                    // All directions of a linear cylinder are parallel, so there is no second
                    // spread to measure. The full value satisfies the shared check at the end.
                    spreadB = 1.0f;
                    break;
                }
                // Start plus direction is the point aimed at, which for the random cylinder is
                // drawn on the end disc on its own.
                const float3 target = ApplyTransposed(m, p + dir - centre);
                EXPECT_NEAR(target.z, d, 1e-4f);
                EXPECT_LE(std::hypot(target.x, target.y), emitter.endSpawnRadius + 1e-4f);
                spreadB =
                    std::max(spreadB, std::hypot(target.x, target.y) / emitter.endSpawnRadius);
                break;
            }
            }
        }
        // The draws cover the shape rather than sitting at one point of it.
        EXPECT_GT(spreadA, 0.5f);
        EXPECT_GT(spreadB, 0.5f);
    }
}

TEST_F(Particles, TheRotationIsReadAsRadians)
{
    EmitterComponent emitter = Settings();
    emitter.typeEnum.mSelectedIndex = 2;
    emitter.numOfParticlesPerInterval = 1;
    emitter.particleDist = 10.0f;
    Transform transform;
    transform.mRotation = float3{1.5707963f, 0.0f, 0.0f};
    System().Emit(emitter, transform, 0.0f);
    ASSERT_EQ(AllParticles().size(), 1u);
    // A quarter turn about x sends (0.01, 0.01, 10) to (0.01, -10, 0.01). Read as degrees, 1.57
    // would barely tilt it.
    ExpectNear(Direction(AllParticles()[0]), float3{0.01f, -10.0f, 0.01f}, 1e-5f);
}

// Timers

TEST_F(Particles, BurstsComeOnTheFramesOfTheFloatCountdown)
{
    // The loop repeats the emitter's countdown in float, step by step, instead of dividing the
    // interval by the frame time. Six frames make about 0.1 s, and rounding decides whether a
    // burst falls on the sixth frame or the next.
    EmitterComponent settings = Settings();
    settings.isSphere = true;
    settings.numOfParticlesPerInterval = 1;
    settings.spawnInterval = 0.1f;
    settings.lifeRemaining = 0.5f;
    // Particles live for 5 s while the loop covers about 0.67 s, so none expires and a growing
    // list can just mean a burst.
    settings.particleLifeTimeLow = settings.particleLifeTimeHigh = 5.0f;
    const int emitter = AddEmitter(settings);

    std::vector<int> expected;
    float timer = 0.0f;
    float left = settings.lifeRemaining;
    std::vector<int> seen;
    size_t before = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        // The life is counted down before the timer, so an emitter that runs out in this frame no
        // longer bursts in it.
        left -= kDt;
        if (left > 0.0f)
        {
            timer -= kDt;
            if (timer <= 0.0f)
            {
                expected.push_back(frame);
                // The timer is set to the interval, not increased by it, so the overshoot is lost
                // and the bursts drift slightly later.
                timer = settings.spawnInterval;
            }
        }
        PlayFrame();
        const size_t now = AllParticles().size();
        if (now > before)
            seen.push_back(frame);
        before = now;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(expected.front(), 0);
    // Its life ran out, and it is destroyed with it.
    EXPECT_FALSE(Registry().IsAlive(emitter));
}

struct EndCase
{
    // Life and destroy flag going in, then what one update must leave behind.
    const char* mName;
    bool mInfinite;
    float mLifeRemaining;
    bool mDestroy;
    bool mEmits;
    bool mAliveAfter;
    float mLifeAfter;
};

TEST_F(Particles, AnEmitterEndsWhenItsLifeRunsOut)
{
    // A life of 0.01 is shorter than one frame and ends at about -0.0067. The infinite flag just
    // stops the counting: such an emitter still needs a life above zero to emit.
    const EndCase cases[] = {
        {"finite, destroyed at its end", false, 0.01f, true, false, false, 0.01f - kDt},
        {"finite, kept at its end", false, 0.01f, false, false, true, 0.01f - kDt},
        {"infinite with no life left", true, 0.0f, true, false, false, 0.0f},
        {"infinite with a negative life", true, -1.0f, false, false, true, -1.0f},
        {"infinite with life left is not counted", true, 0.01f, true, true, true, 0.01f},
    };
    for (const EndCase& row : cases)
    {
        SCOPED_TRACE(row.mName);
        Reset();
        EmitterComponent settings = Settings();
        settings.infiniteLifeTime = row.mInfinite;
        settings.lifeRemaining = row.mLifeRemaining;
        settings.destroyWhenLifeTimeIsUp = row.mDestroy;
        const int emitter = AddEmitter(settings);
        System().Update();
        // Checked before the flush, while the emitter's component can still be read even if the
        // emitter is about to be destroyed.
        EXPECT_EQ(!AllParticles().empty(), row.mEmits);
        EXPECT_EQ(EmitterOf(emitter).isActive, row.mEmits);
        EXPECT_FLOAT_EQ(EmitterOf(emitter).lifeRemaining, row.mLifeAfter);
        Registry().EndFrameFlush();
        EXPECT_EQ(Registry().IsAlive(emitter), row.mAliveAfter);
    }
}

TEST_F(Particles, SeveralEmittersBurstFromTheirOwnPlacesInOneFrame)
{
    // Each burst grows the Transform list far past its first capacity.
    const float3 places[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, -9.0f}};
    std::vector<int> emitters;
    for (const float3& place : places)
    {
        EmitterComponent settings = Settings();
        settings.isSphere = true;
        // Three bursts make 900 particles in one update. An emitter or Transform reference held
        // across the spawning would point into storage that has moved, which would show as a wrong
        // timer or a wrong birthplace.
        settings.numOfParticlesPerInterval = 300;
        settings.spawnInterval = 0.3f;
        emitters.push_back(AddEmitter(settings, place));
    }
    System().Update();
    for (size_t i = 0; i < emitters.size(); ++i)
    {
        // An exact comparison works because the timer has just been set to the interval and not
        // yet counted down.
        EXPECT_EQ(EmitterOf(emitters[i]).mSpawnTimer, 0.3f);
        int born = 0;
        for (int id : AllParticles())
            born += Length(TransformOf(id).mPosition - places[i]) == 0.0f ? 1 : 0;
        EXPECT_EQ(born, 300);
    }
}

TEST_F(Particles, AnEmptyBurstStillRearmsTheTimer)
{
    EmitterComponent settings = Settings();
    settings.numOfParticlesPerInterval = 0;
    settings.spawnInterval = 0.25f;
    const int emitter = AddEmitter(settings);
    PlayFrame();
    // The interval starts over even with nothing to spawn. A burst cut short by a full registry
    // behaves differently and leaves the timer due.
    EXPECT_FLOAT_EQ(EmitterOf(emitter).mSpawnTimer, 0.25f);
    EXPECT_TRUE(AllParticles().empty());
    EXPECT_TRUE(EmitterOf(emitter).isActive);
}

TEST_F(Particles, ANewbornIsAgedAndScaledInItsFirstFrame)
{
    EmitterComponent settings = Settings();
    settings.numOfParticlesPerInterval = 3;
    settings.particleScaleStart = 1.0f;
    settings.particleScaleEnd = 3.0f;
    AddEmitter(settings);
    // The emitters run before the particle pass of the same update, so a newborn has already lost
    // one frame of its life.
    System().Update();
    ASSERT_EQ(AllParticles().size(), 3u);
    for (int id : AllParticles())
    {
        EXPECT_FLOAT_EQ(ParticleOf(id).mLifeRemaining, 2.0f - kDt);
        // One frame of 0.0167 s out of 2 s moves the scale from 1 towards 3 by about 0.0167.
        EXPECT_NEAR(TransformOf(id).mScale.x, 1.0f + 2.0f * (kDt / 2.0f), 1e-5f);
        EXPECT_TRUE(TransformOf(id).mDirty);
    }
}

TEST_F(Particles, ScaleRunsFromBeginToEndOverTheLife)
{
    EmitterComponent settings = Settings();
    settings.particleScaleStart = 0.5f;
    settings.particleScaleEnd = 2.5f;
    const int id = System().SpawnParticle(settings);
    ASSERT_GE(id, 0);
    float remaining = 2.0f;
    // 119 frames use about 1.983 s of the 2 s, one short of the end, so the particle still exists
    // when the loop stops. The scale is then about 2.483.
    for (int frame = 1; frame <= 119; ++frame)
    {
        System().Update();
        remaining -= kDt;
        const float f = (2.0f - remaining) / 2.0f;
        ASSERT_NEAR(TransformOf(id).mScale.x, 0.5f + 2.0f * f, 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(TransformOf(id).mScale.y, TransformOf(id).mScale.x);
        EXPECT_FLOAT_EQ(TransformOf(id).mScale.z, TransformOf(id).mScale.x);
    }
    // About halfway through its growth at the middle of its life.
    EXPECT_NEAR(TransformOf(id).mScale.x, 2.5f, 0.05f);
}

TEST_F(Particles, AParticleGoesAtTheEndOfItsLastFrame)
{
    EmitterComponent settings = Settings();
    // Two and a half frames leave 1.5, then 0.5, then -0.5 frames of life, so the third update
    // ends it without rounding playing a part.
    settings.particleLifeTimeLow = settings.particleLifeTimeHigh = 2.5f * kDt;
    const int id = System().SpawnParticle(settings);
    ASSERT_GE(id, 0);
    EXPECT_EQ(System().mParticleCount, 1);
    for (int frame = 0; frame < 2; ++frame)
    {
        PlayFrame();
        ASSERT_TRUE(Registry().IsAlive(id));
        EXPECT_TRUE(ParticleOf(id).isActive);
    }
    System().Update();
    EXPECT_TRUE(Registry().IsAlive(id));
    EXPECT_FALSE(ParticleOf(id).isActive);
    // The count drops as soon as the particle expires, while the entity itself waits for the
    // flush.
    EXPECT_EQ(System().mParticleCount, 0);
    Registry().EndFrameFlush();
    EXPECT_FALSE(Registry().IsAlive(id));
}

TEST_F(Particles, ALifeThatIsNotPositiveAndFiniteGivesNoPushAndEndsAtOnce)
{
    // Velocity is direction over life, so a zero life would divide by zero and a NaN life would
    // poison the body's motion. For all four values the velocity has to be exactly zero instead.
    const float lives[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float life : lives)
    {
        SCOPED_TRACE(life);
        Reset();
        EmitterComponent emitter = Settings();
        emitter.particleLifeTimeLow = emitter.particleLifeTimeHigh = life;
        emitter.numOfParticlesPerInterval = 1;
        emitter.gravity = false;
        Transform transform;
        System().Emit(emitter, transform, 0.0f);
        ASSERT_EQ(AllParticles().size(), 1u);
        const int id = AllParticles()[0];
        const float3 v = ParticleOf(id).mVelocity;
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        ASSERT_NE(BodyOf(id).mBody, nullptr);
        // With gravity off as well, any movement after this step could just come from the push.
        Frame();
        EXPECT_EQ(BodyOf(id).mBody->getLinearVelocity().length(), 0.0f);
        PlayFrame();
        // Even an infinite life ends in the first frame rather than leaving a particle that stays
        // for good.
        EXPECT_FALSE(Registry().IsAlive(id));
    }
}

// Physics

TEST_F(Particles, EachParticleIsADynamicBodyOfTheParticleGroup)
{
    EmitterComponent emitter = Settings();
    emitter.numOfParticlesPerInterval = 2;
    Transform transform;
    System().Emit(emitter, transform, 0.0f);
    ASSERT_EQ(AllParticles().size(), 2u);
    for (int id : AllParticles())
    {
        const RigidBody& body = BodyOf(id);
        ASSERT_NE(body.OwnBody(), nullptr);
        EXPECT_TRUE(body.mIsParticle);
        EXPECT_EQ(body.mMass, 5.0f);
        // An inverse mass of 1 / 5 shows that Bullet really received the mass and treats the body
        // as dynamic, since a static one would have 0.
        EXPECT_FLOAT_EQ(body.mBody->getInvMass(), 0.2f);
        EXPECT_FLOAT_EQ(body.mBody->getLinearDamping(), 0.1f);
        EXPECT_EQ(body.mBody->getBroadphaseHandle()->m_collisionFilterGroup, 32);
        // Under Bullet's default filter a pair needs each body's group in the other's mask. 32 and
        // 16 share no bit, so two particles do not pair.
        EXPECT_EQ(body.mBody->getBroadphaseHandle()->m_collisionFilterMask, 16);
        EXPECT_TRUE(ParticleOf(id).isActive);
        // The first nine characters are the fixed part of the name; a number follows.
        EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(id).mName.View().substr(0, 9),
                  "Particle ");
    }
}

TEST_F(Particles, OnePushSetsTheFirstStepsVelocity)
{
    struct Case
    {
        bool mGravity;
        float mForce;
    };
    // The third case has no force and so isolates gravity: one step of 1/60 s gives -9.8 / 60,
    // about -0.163.
    for (const Case& row : {Case{true, 3.0f}, Case{false, 3.0f}, Case{true, 0.0f}})
    {
        SCOPED_TRACE(row.mGravity);
        Reset();
        EmitterComponent emitter = Settings();
        emitter.typeEnum.mSelectedIndex = 2;
        emitter.numOfParticlesPerInterval = 1;
        emitter.particleDist = 6.0f;
        emitter.forceStr = row.mForce;
        emitter.gravity = row.mGravity;
        Transform transform;
        transform.mRotation = float3{0.4f, 0.9f, 0.0f};
        System().Emit(emitter, transform, 0.0f);
        const int id = AllParticles()[0];
        Frame();
        // With the direction of about 6 over a 2 s life and a force of 3, the push is about 9 and
        // the speed after one step about 0.15. The mass of 5 does not enter the expected value, so
        // the push acts as an acceleration.
        const float3 push = ParticleOf(id).mVelocity * row.mForce;
        const float g = row.mGravity ? -9.8f : 0.0f;
        const btVector3 v = BodyOf(id).mBody->getLinearVelocity();
        EXPECT_NEAR(v.x(), push.x / 60.0f, 1e-6f);
        EXPECT_NEAR(v.y(), (push.y + g) / 60.0f, 1e-6f);
        EXPECT_NEAR(v.z(), push.z / 60.0f, 1e-6f);
    }
}

TEST_F(Particles, ParticlesFallThroughStaticFloorsAndAreSeenByGhosts)
{
    Floor();
    const int volume = Place(float3{0.0f, -3.0f, 0.0f});
    // The ghost reaches from y = -4 to y = -2, on the way of a particle that starts at y = 1.
    AddGhost(volume, float3{2.0f, 1.0f, 2.0f});
    EmitterComponent emitter = Settings();
    emitter.typeEnum.mSelectedIndex = 2;
    emitter.numOfParticlesPerInterval = 1;
    // Gravity alone covers about 4.9 in the 60 frames and would end near -3.9, so the downward
    // push is needed to pass the final limit of -4.5.
    emitter.forceStr = 20.0f;
    Transform transform;
    transform.mPosition = float3{0.0f, 1.0f, 0.0f};
    // Straight down.
    transform.mRotation = float3{1.5707963f, 0.0f, 0.0f};
    System().Emit(emitter, transform, 0.0f);
    const int id = AllParticles()[0];
    bool listed = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
        const std::vector<int> inside =
            Registry().GetComponent<GhostObject>(volume).GetOverlappingEntities();
        // The particle is inside for part of the fall, so one sighting in any frame is remembered.
        listed = listed || std::find(inside.begin(), inside.end(), id) != inside.end();
    }
    EXPECT_TRUE(listed);
    EXPECT_LT(TransformOf(id).mPosition.y, -4.5f);
}

// The count

TEST_F(Particles, TheCountFollowsTheLiveParticlesThroughASceneClear)
{
    EmitterComponent settings = Settings();
    settings.numOfParticlesPerInterval = 5;
    AddEmitter(settings);
    PlayFrame();
    EXPECT_EQ(System().mParticleCount, 5);
    // The particles go here without expiring, so nothing counts them down one by one; the next
    // frame has to bring the count back in line.
    ClearScene();
    PlayFrame();
    EXPECT_EQ(System().mParticleCount, 0);

    // A count stuck at the limit would never let an emitter spawn again.
    System().mParticleCount = ParticleSystem::kMaxParticles;
    ClearScene();
    AddEmitter(settings);
    // The correction has to come before the emitters run, or this frame would spawn nothing.
    PlayFrame();
    EXPECT_EQ(AllParticles().size(), 5u);
    EXPECT_EQ(System().mParticleCount, 5);
}

TEST_F(Particles, AParticleFromASceneLowersTheCountWhenItExpires)
{
    EmitterComponent settings = Settings();
    System().SpawnParticle(settings);
    System().SpawnParticle(settings);
    // Loaded, not spawned: its life is the default, already over.
    const int loaded = Place(float3{});
    Registry().AddComponent<RenderComponent>(loaded);
    Registry().AddComponent<ParticleComponent>(loaded);
    // Adding the component by hand does not raise the count; just the two spawned particles are in
    // it.
    EXPECT_EQ(System().mParticleCount, 2);
    PlayFrame();
    EXPECT_FALSE(Registry().IsAlive(loaded));
    // The loaded particle must not be paid for by the spawned ones: taking one off a count of 2
    // that never included it would leave 1.
    EXPECT_EQ(System().mParticleCount, 2);

    Reset();
    System().mParticleCount = 0;
    const int alone = Place(float3{});
    Registry().AddComponent<RenderComponent>(alone);
    Registry().AddComponent<ParticleComponent>(alone);
    PlayFrame();
    // The same with no spawned particle around: the count must not fall to -1.
    EXPECT_EQ(System().mParticleCount, 0);
}

TEST_F(Particles, AFullRegistryEndsTheBurstAndTheNextFrameTriesAgain)
{
    EmitterComponent settings = Settings();
    settings.numOfParticlesPerInterval = 10;
    const int emitter = AddEmitter(settings);
    std::vector<int> fillers;
    // Four free places remain, the emitter itself already being among the live entities.
    while (Registry().GetLiveCount() < kMaxEntities - 4)
        fillers.push_back(Registry().CreateEntity());
    System().Update();
    EXPECT_EQ(AllParticles().size(), 4u);
    // The burst stopped at 4 of 10, and the timer stays due instead of waiting out a full
    // interval.
    EXPECT_LE(EmitterOf(emitter).mSpawnTimer, 0.0f);
    Registry().EndFrameFlush();

    for (int i = 0; i < 3; ++i)
        Registry().DestroyEntity(fillers[static_cast<size_t>(i)]);
    PlayFrame();
    // Three places were freed, so the retry adds three to the four still alive and hits the limit
    // again.
    EXPECT_EQ(AllParticles().size(), 7u);
    EXPECT_LE(EmitterOf(emitter).mSpawnTimer, 0.0f);
}

TEST_F(Particles, NoParticleIsSpawnedAtTheLimit)
{
    System().mParticleCount = ParticleSystem::kMaxParticles;
    const int live = Registry().GetLiveCount();
    EXPECT_EQ(System().SpawnParticle(Settings()), -1);
    // The limit is checked before anything is created, so no half-built entity is left in the
    // registry.
    EXPECT_EQ(Registry().GetLiveCount(), live);
}

TEST_F(Particles, ASpawnedParticleCarriesTheEmittersLooks)
{
    EmitterComponent settings = Settings();
    settings.particleName = "Vox_Sphere";
    settings.particleMaterialName = "RED_PBR";
    settings.particleScaleStart = 0.25f;
    settings.particleScaleEnd = 0.75f;
    settings.particleLifeTimeLow = 1.0f;
    settings.particleLifeTimeHigh = 3.0f;
    // An odd starting count makes the numbering visible: the name takes the count before the
    // increase, so this is "Particle 41" while the count becomes 42.
    System().mParticleCount = 41;
    const int id = System().SpawnParticle(settings);
    ASSERT_GE(id, 0);
    EXPECT_EQ(System().mParticleCount, 42);
    const RenderComponent& render = Registry().GetComponent<RenderComponent>(id);
    EXPECT_EQ(render.mName, "Vox_Sphere");
    EXPECT_EQ(render.mMaterialName, "RED_PBR");
    const ParticleComponent& particle = ParticleOf(id);
    EXPECT_EQ(particle.scaleBegin.y, 0.25f);
    EXPECT_EQ(particle.scaleEnd.z, 0.75f);
    EXPECT_GE(particle.mLifeTime, 1.0f);
    EXPECT_LE(particle.mLifeTime, 3.0f);
    // The drawn life is stored twice, once as the total for scaling and once as the countdown, and
    // both start equal.
    EXPECT_EQ(particle.mLifeRemaining, particle.mLifeTime);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(id).mName, "Particle 41");
    EXPECT_EQ(BodyOf(id).mMass, 5.0f);
    EXPECT_EQ(BodyOf(id).mOwnerID, id);
}

// Emitters made at run time, and their markers

TEST_F(Particles, SpawnEmitterCopiesTheSettingsAtTheGivenPlace)
{
    EmitterComponent settings = Settings();
    settings.particleName = "cube";
    // The running countdown is copied too, so a new emitter continues with the time its template
    // had left and does not burst at once.
    settings.mSpawnTimer = 0.75f;
    settings.forceStr = 50.0f;
    const float3 rotation{4.71f, 0.0f, 30.0f};
    const int id = System().SpawnEmitter(float3{1.0f, 2.0f, 3.0f}, settings, rotation);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(id).mName, "Emitter type 1");
    const Transform& transform = TransformOf(id);
    ExpectNear(transform.mPosition, float3{1.0f, 2.0f, 3.0f}, 0.0f);
    ExpectNear(transform.mRotation, rotation, 0.0f);
    Quaternion expected;
    // The quaternion is built from the angles as degrees, whereas Emit reads the same mRotation as
    // radians. Changing either side changes just one of the two uses.
    EulerDegreesToQuat(rotation, expected);
    EXPECT_EQ(transform.mQuat.x, expected.x);
    EXPECT_EQ(transform.mQuat.w, expected.w);
    EXPECT_TRUE(transform.mDirty);
    const EmitterComponent& copy = EmitterOf(id);
    EXPECT_EQ(copy.particleName, "cube");
    EXPECT_EQ(copy.mSpawnTimer, 0.75f);
    EXPECT_EQ(copy.forceStr, 50.0f);

    while (Registry().GetLiveCount() < kMaxEntities)
        Registry().CreateEntity();
    // With no free entity the call reports -1, as SpawnParticle does at its limit.
    EXPECT_EQ(System().SpawnEmitter(float3{}, settings, float3{}), -1);
}

TEST_F(Particles, SpawnEmitterTakesSettingsAndPlaceFromTheListsItGrows)
{
    // A script passes its own emitter and Transform position; both lists are full, so the
    // new emitter's adds move every value.
    auto transforms = Registry().GetComponentList<Transform>();
    auto emitters = Registry().GetComponentList<EmitterComponent>();
    int source = -1;
    // Runs at least once so that a source exists, then until the next emitter must reallocate. It
    // comes before the Transform loop because Place adds Transforms as well, while that loop adds
    // no emitters.
    while (source < 0 || emitters->mData.size() < emitters->mData.capacity())
    {
        source = Place(float3{7.0f, 8.0f, 9.0f});
        Registry().AddComponent<EmitterComponent>(source);
    }
    while (transforms->mData.size() < transforms->mData.capacity())
        Place(float3{});
    // Filling the lists must not have used up the registry, or the call would fail for want of an
    // entity and test nothing.
    ASSERT_LT(Registry().GetLiveCount(), kMaxEntities - 1);
    EmitterOf(source).particleMaterialName = "RED_PBR";
    EmitterOf(source).numOfParticlesPerInterval = 10;
    const size_t capacity = emitters->mData.capacity();
    const int id =
        System().SpawnEmitter(TransformOf(source).mPosition, EmitterOf(source), float3{});
    ASSERT_GE(id, 0);
    EXPECT_GT(emitters->mData.capacity(), capacity) << "the list grew under the arguments";
    ExpectNear(TransformOf(id).mPosition, float3{7.0f, 8.0f, 9.0f}, 0.0f);
    EXPECT_EQ(EmitterOf(id).particleMaterialName, "RED_PBR");
    EXPECT_EQ(EmitterOf(id).numOfParticlesPerInterval, 10);
}

TEST_F(Particles, EveryEmitterGetsAPurplePointAndNonSpheresARay)
{
    // Points are outlined as seen from engine camera 0, which must stand apart from them.
    Camera& camera = RenderEngine::GetInstance().GetCamera(0);
    // The camera is shared by the whole process, so its position is saved here and put back after
    // drawing.
    const float3 eye = camera.mPosition;
    camera.mPosition = float3{-30.0f, 7.0f, 0.0f};
    DebugDrawPoint(Lines(), float3{}, float4{1.0f, 1.0f, 1.0f, 1.0f});
    // The size of one point is measured instead of assumed, then cleared so that the gizmos start
    // from an empty list.
    const size_t point = Lines().Vertices().size();
    Lines().Clear();
    ASSERT_GT(point, 0u);

    EmitterComponent aimed = Settings();
    aimed.particleDist = 4.0f;
    const float3 origin{1.0f, 2.0f, 3.0f};
    const float3 angles{0.5f, 0.0f, 0.2f};
    AddEmitter(aimed, origin, angles);
    EmitterComponent sphere = Settings();
    sphere.isSphere = true;
    AddEmitter(sphere, float3{-5.0f, 0.0f, 0.0f});
    System().DrawEmitterGizmos();
    camera.mPosition = eye;

    const auto vertices = Lines().Vertices();
    // The ray is its shaft and a head of 24 segments.
    EXPECT_EQ(vertices.size(), 2 * point + 50);
    // The ray ends where the emitter aims: the leaning z direction of length 4, turned by radians
    // and moved to the emitter.
    const float3 tip = origin + Apply(EmitterMatrix(angles), float3{0.01f, 0.01f, 4.0f});
    bool tipFound = false;
    for (const LineVertex& vertex : vertices)
    {
        EXPECT_EQ(vertex.mColour.x, 0.5f);
        EXPECT_EQ(vertex.mColour.y, 0.0f);
        EXPECT_EQ(vertex.mColour.z, 0.5f);
        EXPECT_EQ(vertex.mColour.w, 1.0f);
        tipFound = tipFound || Length(vertex.mPosition - tip) < 1e-4f;
    }
    EXPECT_TRUE(tipFound);
}

// Start-up

TEST_F(Particles, InitFilesThePresets)
{
    System().Init();
    // Running it twice shows that the presets are filed by name and replaced, not added again.
    System().Init();
    ASSERT_EQ(System().mEmitterPresets.size(), 1u);
    const EmitterComponent& test = System().mEmitterPresets.begin()->second;
    EXPECT_EQ(System().mEmitterPresets.begin()->first, "test");
    EXPECT_EQ(test.lifeTime, 5.0f);
    EXPECT_EQ(test.lifeRemaining, 5.0f);
    EXPECT_EQ(test.particleLifeTimeLow, 5.0f);
    EXPECT_EQ(test.particleLifeTimeHigh, 6.0f);
    EXPECT_EQ(test.particleName, "pTest");
    EXPECT_EQ(test.spawnInterval, 0.5f);
    EXPECT_TRUE(test.isStatic);
    EXPECT_EQ(test.particleDist, 10.0f);

    struct Row
    {
        // One expected preset. A negative colour is a mark for random colours, which are tested by
        // range instead of by value.
        const char* mName;
        float mBegin;
        float mEnd;
        float mColourBegin;
        float mColourEnd;
        bool mAdditive;
        int mKind;
    };
    // Text order; pTest's colours are random and checked apart.
    const Row rows[] = {
        {"pAdd", 0.5f, 0.5f, 0.5f, 0.5f, true, 0},
        {"pTest", 0.01f, 0.5f, -1.0f, -1.0f, false, 0},
        {"pWhite", 0.5f, 0.5f, 1.0f, 1.0f, false, 0},
        {"pWhite2", 0.1f, 0.1f, 0.4f, 0.2f, true, 0},
        {"pWhite3", 0.1f, 0.1f, 0.4f, 0.2f, false, 1},
    };
    // Has to stop the test on a mismatch, because the iterator below moves once per row and would
    // otherwise run past the end.
    ASSERT_EQ(System().mParticlePresets.size(), std::size(rows));
    auto it = System().mParticlePresets.begin();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        EXPECT_EQ(it->first, row.mName);
        const ParticleComponent& p = it->second;
        EXPECT_EQ(p.scaleBegin.x, row.mBegin);
        EXPECT_EQ(p.scaleBegin.z, row.mBegin);
        EXPECT_EQ(p.scaleEnd.y, row.mEnd);
        if (row.mColourBegin >= 0.0f)
        {
            EXPECT_EQ(p.colorBegin.x, row.mColourBegin);
            EXPECT_EQ(p.colorBegin.z, row.mColourBegin);
            EXPECT_EQ(p.colorEnd.y, row.mColourEnd);
        }
        else
        {
            // Just the three colour channels are random; alpha is fixed at 1 and checked after the
            // loop.
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_GE(p.colorBegin[i], 0.0f);
                EXPECT_LE(p.colorBegin[i], 1.0f);
                EXPECT_GE(p.colorEnd[i], 0.0f);
                EXPECT_LE(p.colorEnd[i], 1.0f);
            }
            EXPECT_EQ(p.colorBegin.w, 1.0f);
            EXPECT_EQ(p.colorEnd.w, 1.0f);
        }
        EXPECT_TRUE(p.isActive);
        EXPECT_EQ(p.isAdditive, row.mAdditive);
        EXPECT_EQ(p.mPresetKind, row.mKind);
        EXPECT_EQ(p.mLifeTime, 1.0f);
        // A preset holds a life of 1 but no time left, so it is a template and would expire in its
        // first frame if used as it stands.
        EXPECT_EQ(p.mLifeRemaining, 0.0f);
        ++it;
    }
}

} // namespace
