// The air vent: its airflow emitters, its push and hold, and its two cross-faded loops.

#include "engine/systems/AudioSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/AirventScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "platform/Window.h"
#include "tests/game/switches/LevelFixture.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

#include <btBulletDynamicsCommon.h>

namespace LevelTest
{
namespace
{

// Indices into the AI state's selection; they have to match the game's order.
constexpr int kIdle = 0;
constexpr int kFollow = 1;

// Builds the vent but leaves Init and Activate to each test, so that a test can first place bodies
// or change the ids that Init looks at.
class Airvents : public LevelFixture
{
protected:
    // A vent at the origin: a column 10 high over it and a top volume at 10 to 11.
    void SetUp() override
    {
        LevelFixture::SetUp();
        mTop = Place(float3{0.0f, 10.5f, 0.0f});
        AddGhost(mTop, float3{2.0f, 0.5f, 2.0f});
        mVent = Place(float3{});
        Registry().AddComponent<GhostObject>(mVent);
        GhostObject& column = Registry().GetComponent<GhostObject>(mVent);
        column.HalfExtent = float3{2.0f, 5.0f, 2.0f};
        // The offset lifts the centre to 5, so the half height of 5 spans 0 to 10 and meets the
        // top volume's lower face.
        column.OffSet = float3{0.0f, 5.0f, 0.0f};
        column.Create(TransformOf(mVent));
        AirventScript& vent = AddScript<AirventScript>(mVent);
        vent.airventTop = mTop;
    }

    AirventScript& Vent() { return Script<AirventScript>(mVent); }
    // A tagged dynamic body of the mass in the given state (-1: no AI state).
    int Body(const float3& position, const char* tag, float mass, int state)
    {
        const int entity = Place(position);
        AddBody(entity, mass, float3{0.4f, 0.4f, 0.4f});
        Tag(entity, tag);
        if (state >= 0)
        {
            Registry().AddComponent<AIStateComponent>(entity);
            Registry().GetComponent<AIStateComponent>(entity).mAIState.Select(
                static_cast<uint32_t>(state));
        }
        return entity;
    }
    // Bullet gathers forces on a body and clears them once a step is done, so this has to be read
    // after the vent's Update and before the next Physics().
    float ForceY(int entity) { return BodyOf(entity).OwnBody()->getTotalForce().y(); }
    int EmitterCount() { return Registry().GetComponentList<EmitterComponent>()->mCount; }

    int mVent = -1;
    int mTop = -1;
};

TEST_F(Airvents, TheColumnPushesThePlayerAndFollowersAndTheTopHoldsThem)
{
    // Twice the mass of the others, to show that the push grows with the mass. The bodies stand at
    // least 1 apart with half extents of 0.4, so they do not touch and push each other.
    const int player = Body(float3{0.0f, 2.0f, 0.0f}, "Player", 2.0f, -1);
    AddScript<PlayerControllerScript>(player);
    const int follower = Body(float3{1.0f, 2.0f, 0.0f}, "RBC", 1.0f, kFollow);
    const int idle = Body(float3{-1.0f, 2.0f, 0.0f}, "RBC", 1.0f, kIdle);
    const int held = Body(float3{0.0f, 10.5f, 1.0f}, "Platelet", 1.0f, kFollow);
    const int visitor = Body(float3{1.0f, 10.5f, 0.0f}, "Player", 1.0f, -1);
    const int particle = Place(float3{-1.0f, 10.5f, -1.0f});
    AddBody(particle, 0.1f, float3{0.1f, 0.1f, 0.1f});
    Registry().AddComponent<ParticleComponent>(particle);
    Vent().Init(World());

    // Nothing while off.
    Physics();
    // The physics step comes before the update so that the volumes have their overlaps by the time
    // the vent asks for them.
    Vent().Update(World());
    EXPECT_FLOAT_EQ(ForceY(player), 0.0f);

    Vent().Activate(World());
    // Gives the hold an upward speed to cancel and sideways speeds that it must leave alone.
    BodyOf(held).SetVelocity(float3{1.0f, 4.0f, -1.0f});
    BodyOf(held).ApplyForce(float3{0.0f, 50.0f, 0.0f});
    BodyOf(visitor).SetVelocity(float3{0.0f, 3.0f, 0.0f});
    Physics();
    Vent().Update(World());
    // The push may lie anywhere from 1.1 to 1.5 times the weight at a gravity of 10: 22 to 30 for
    // the player's mass of 2, and 11 to 15 for the follower's mass of 1. The small margin is for
    // rounding.
    EXPECT_GE(ForceY(player), 1.1f * 10.0f * 2.0f - 1e-3f);
    EXPECT_LE(ForceY(player), 1.5f * 10.0f * 2.0f + 1e-3f);
    EXPECT_TRUE(Script<PlayerControllerScript>(player).mLaunched);
    EXPECT_GE(ForceY(follower), 11.0f - 1e-3f);
    EXPECT_LE(ForceY(follower), 15.0f + 1e-3f);
    // Same tag and mass as the follower, so the AI state alone makes the difference.
    EXPECT_FLOAT_EQ(ForceY(idle), 0.0f);

    const float3 velocity = BodyOf(held).GetVelocity();
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(velocity.z, -1.0f);
    EXPECT_FLOAT_EQ(ForceY(held), 0.0f);
    // A player the vent did not launch is not held; an airflow particle ends at the top.
    EXPECT_GT(BodyOf(visitor).GetVelocity().y, 2.0f);
    // The particle is already dead here, before any flush at the end of a frame.
    EXPECT_FALSE(Registry().IsAlive(particle));
}

TEST_F(Airvents, AVentWithoutAnEmitterSpawnsTheAirflowAndRespawnsItAfterItEnded)
{
    Vent().Init(World());
    Vent().Activate(World());
    // A vent that names no emitter keeps the spawned one's id in this same field.
    const int first = Vent().emitter;
    ASSERT_NE(first, -1);
    const EmitterComponent& airflow = Registry().GetComponent<EmitterComponent>(first);
    EXPECT_TRUE(airflow.infiniteLifeTime);
    EXPECT_EQ(airflow.particleName.View(), "cube");
    EXPECT_EQ(airflow.particleMaterialName.View(), "WHITE_PBR");
    EXPECT_EQ(airflow.typeEnum.GetSelectedIndex(), 3);
    EXPECT_FALSE(airflow.gravity);
    EXPECT_FLOAT_EQ(airflow.spawnWidth, 4.0f);
    EXPECT_FLOAT_EQ(TransformOf(first).mRotation.x, 4.71f);

    Vent().Deactivate(World());
    EXPECT_FLOAT_EQ(Registry().GetComponent<EmitterComponent>(first).lifeRemaining, 0.0f);
    // Deactivating only sets the remaining life to zero. The particle system then ends the emitter
    // and the flush carries out the removal, so both calls are needed before the checks.
    ParticleSystem::GetInstance().Update();
    Registry().EndFrameFlush();
    EXPECT_FALSE(Registry().HasComponent<EmitterComponent>(first));
    EXPECT_EQ(EmitterCount(), 0);

    // The id of the ended emitter must not stop a new one from being spawned, and the count of 1
    // shows that none is left over.
    Vent().Activate(World());
    EXPECT_NE(Vent().emitter, -1);
    EXPECT_TRUE(Registry().HasComponent<EmitterComponent>(Vent().emitter));
    EXPECT_EQ(EmitterCount(), 1);
}

TEST_F(Airvents, AVentNamingAnEmitterRunsACopyAndEndsBothOnDeactivation)
{
    // Placed 50 away from the vent, so that the copy's position tells whether it runs at the vent
    // or at its source.
    const int source = Place(float3{50.0f, 0.0f, 0.0f});
    Registry().AddComponent<EmitterComponent>(source);
    Registry().GetComponent<EmitterComponent>(source).infiniteLifeTime = true;
    // A recognisable setting, to show that the copy takes over the source's values.
    Registry().GetComponent<EmitterComponent>(source).numOfParticlesPerInterval = 4;
    Vent().emitter = source;
    Vent().Init(World());
    Vent().Activate(World());
    // The named id stays as it was; the running copy is tracked in mSpawnedEmitter.
    EXPECT_EQ(Vent().emitter, source);
    const int copy = Vent().mSpawnedEmitter;
    ASSERT_NE(copy, -1);
    ASSERT_NE(copy, source);
    EXPECT_EQ(Registry().GetComponent<EmitterComponent>(copy).numOfParticlesPerInterval, 4);
    EXPECT_FLOAT_EQ(TransformOf(copy).mPosition.x, 0.0f);
    Vent().Deactivate(World());
    EXPECT_EQ(Vent().mSpawnedEmitter, -1);
    EXPECT_FLOAT_EQ(Registry().GetComponent<EmitterComponent>(copy).lifeRemaining, 0.0f);
    EXPECT_FLOAT_EQ(Registry().GetComponent<EmitterComponent>(source).lifeRemaining, 0.0f);
    ParticleSystem::GetInstance().Update();
    Registry().EndFrameFlush();
    EXPECT_FALSE(Registry().IsAlive(copy));
    EXPECT_FALSE(Registry().IsAlive(source));
    EXPECT_EQ(EmitterCount(), 0);
}

TEST_F(Airvents, InitDropsTheVentsOwnEmitterAndReportsStaleIds)
{
    Registry().AddComponent<EmitterComponent>(mVent);
    // Neither id belongs to an entity in this small world. Both are set before Init, which checks
    // them and warns once about each.
    Vent().airventTop = 4000;
    Vent().emitter = 4001;
    ClientLogCapture log;
    Vent().Init(World());
    EXPECT_EQ(log.Warnings("airventTop 4000"), 1);
    EXPECT_EQ(log.Warnings("emitter 4001"), 1);
    // The vent's own emitter is gone only after the flush, so the check has to wait for it.
    Registry().EndFrameFlush();
    EXPECT_FALSE(Registry().HasComponent<EmitterComponent>(mVent));
    // Stale ids do no harm: the airflow is spawned and the top holds nothing.
    const int player = Body(float3{0.0f, 2.0f, 0.0f}, "Player", 1.0f, -1);
    Vent().Activate(World());
    Physics();
    Vent().Update(World());
    Vent().Deactivate(World());
    EXPECT_TRUE(Registry().IsAlive(player));
    // Using the stale id must not have brought an entity to life under it.
    EXPECT_FALSE(Registry().IsAlive(4000));
}

// Adds three sound slots and an audio system to the vent: slots 0 and 1 are the two loops that
// take turns, slot 2 plays once. Only the vent's Update is stepped, so the volumes follow from the
// number of calls and not from real time.
class AirventSound : public Airvents
{
protected:
    void SetUp() override
    {
        Airvents::SetUp();
        // Fixes the focus, so that the outcome does not hang on which window is in front during
        // the run.
        Platform::SetFocusOverride(true);
        Audio().mChannels.clear();
        Audio().Restart({}, 48000);
        // The sounds are named by relative paths, so the working directory has to be the temporary
        // folder that holds them.
        mCwd = std::make_unique<TolvekTest::ScopedWorkingDirectory>(mDir.Path());
        mDir.MakeFolder("Sounds");
        ASSERT_TRUE(TolvekTest::WriteSine(mDir.Path() / "Sounds/air.wav",
                                          TolvekTest::SoundFileKind::Wav16, 1, 22050, 1.0, 220.0));
        // The global qualifier is needed because the fixture's own Audio() hides the component's
        // name.
        Registry().AddComponent<::Audio>(mVent);
        ::Audio& sounds = Sounds();
        sounds.mAudioUsed = 3;
        for (int slot = 0; slot < 3; ++slot)
        {
            sounds.mSounds[slot] = "Sounds/air.wav";
            sounds.mSoundType[slot].mSelectedIndex = 2;
            sounds.mLoop[slot] = slot < 2;
        }
        // Set before Init, which takes it as the base volume that the fades scale.
        sounds.mPersonalVol[0] = 0.8f;
        Vent().Init(World());
    }
    void TearDown() override
    {
        // The entities go while the audio system of the test still runs; the directory, the audio
        // system and the focus are put back afterwards.
        Registry().ClearEntities();
        mCwd.reset();
        Audio().Restart();
        Platform::SetFocusOverride(std::nullopt);
        Airvents::TearDown();
    }
    static AudioSystem& Audio() { return AudioSystem::GetInstance(); }
    ::Audio& Sounds() { return Registry().GetComponent<::Audio>(mVent); }
    bool Playing(int slot) { return Audio().IsSlotPlaying(Sounds(), slot); }
    float Volume(int slot) { return Sounds().mPersonalVol[static_cast<size_t>(slot)]; }
    // At 60 updates a second, 60 calls are one second of the vent's time.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Vent().Update(World());
    }

    // Declared before mCwd and so destroyed after it: the process has left the folder before the
    // folder goes.
    TolvekTest::TempDir mDir;
    std::unique_ptr<TolvekTest::ScopedWorkingDirectory> mCwd;
};

TEST_F(AirventSound, LoopsFadeInCrossFadeSwapAndFadeOut)
{
    EXPECT_FLOAT_EQ(Vent().mBaseVolume, 0.8f);
    Vent().Activate(World());
    Frames(60);
    EXPECT_TRUE(Playing(0));
    EXPECT_TRUE(Playing(2));
    EXPECT_FALSE(Playing(1));
    // One second into a fade of two: half of 0.8.
    EXPECT_NEAR(Volume(0), 0.4f, 1e-3f);
    Frames(60);
    EXPECT_NEAR(Volume(0), 0.8f, 1e-3f);
    Frames(60);
    EXPECT_FLOAT_EQ(Volume(0), 0.8f);

    // 23 s in: 3 s into the cross-fade.
    Frames(1380 - 180);
    EXPECT_TRUE(Playing(1));
    // The cross-fade runs from 20 s to 25 s, so 3 s in the old loop is down to 2/5 and the new one
    // up to 3/5 of 0.8: 0.32 and 0.48.
    EXPECT_NEAR(Volume(0), 0.4f * 0.8f, 0.005f);
    EXPECT_NEAR(Volume(1), 0.6f * 0.8f, 0.005f);

    // Just past 25 s the loops swap and the faded one stops.
    Frames(125);
    EXPECT_EQ(Vent().mLoopSlot, 1);
    EXPECT_EQ(Vent().mNextLoopSlot, 0);
    EXPECT_FALSE(Playing(0));
    EXPECT_TRUE(Playing(1));
    // 1380 and 125 make 1505 updates, five past the swap at 1500, so the timer has started over
    // and stands near 0.08 s.
    EXPECT_LT(Vent().mCrossfadeTimer, 0.1f);

    // Off: slot 2 stops at once, the loop fades out over 2 s and then stops.
    Vent().Deactivate(World());
    Frames(1);
    EXPECT_FALSE(Playing(2));
    EXPECT_TRUE(Playing(1));
    EXPECT_LT(Volume(1), 0.8f);
    Frames(60);
    // 61 of 120 fade updates leave about 0.39, hence the wider tolerance.
    EXPECT_NEAR(Volume(1), 0.4f, 0.02f);
    // Brings the total to 122, just past the two seconds.
    Frames(61);
    EXPECT_FALSE(Playing(1));
    EXPECT_FLOAT_EQ(Vent().mFade, 0.0f);
}

TEST_F(AirventSound, AFadeTimeOfZeroJumpsToTheFullLevel)
{
    // A length of zero must not end up as a division: one update reaches the full level, and one
    // more after switching off ends the loop.
    Vent().mFadeTime = 0.0f;
    Vent().Activate(World());
    Frames(1);
    EXPECT_FLOAT_EQ(Volume(0), 0.8f);
    Vent().Deactivate(World());
    Frames(1);
    EXPECT_FALSE(Playing(0));
}

} // namespace
} // namespace LevelTest
