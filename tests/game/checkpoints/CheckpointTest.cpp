// The level's end, its invisible barriers and the sound listener on the player's camera,
// played in the real program.

#include "game/scripts/Checkpoint.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/AudioSystem.h"
#include "tests/game/scenes/SceneSupport.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

// Loads small fixture scenes and moves bodies or the camera from callbacks placed at a chosen step
// of the frame, then watches what the scripts in the scene do. The step matters: speeds are set
// ahead of the simulation so that they act in that frame, and the barrier's effect is read right
// after the scripts, before the test pushes again. Entities are found by their names in the scene,
// so the fixtures and these tests have to agree on them.
class Checkpoints : public GameTest
{
protected:
    void TearDown() override
    {
        // The world is cleaned while the harness is still up, so the base class's teardown comes
        // last.
        LeaveCleanWorld(H());
        GameTest::TearDown();
    }
    static RigidBody& Body(const char* name)
    {
        // Looked up anew on each call, so no reference is kept across a scene change. The name
        // must exist in the loaded scene.
        return GameHarness::Registry().GetComponent<RigidBody>(GameHarness::FindEntity(name));
    }
    // One frame in which the bodies are driven along +x before the simulation.
    void Drive(std::initializer_list<const char*> names, float speed)
    {
        // The speed is set again in every driven frame, so whatever slowed the body in the last
        // one does not add up.
        H().FrameWithCall(FrameStep::Audio,
                          [&]
                          {
                              for (const char* name : names)
                                  Body(name).SetVelocity(float3{speed, 0.0f, 0.0f});
                          });
    }
};

TEST_F(Checkpoints, OnlyThePlayerEndsTheLevel)
{
    // Only put in place, not loaded: the checkpoint loads this scene by itself at the end of the
    // test.
    H().InstallFixture("chk_next.scene");
    ASSERT_TRUE(H().LoadFixture("chk_level.scene"));
    // This pointer belongs to chk_level.scene and must not be used once the next scene has
    // replaced it.
    Checkpoint* checkpoint = GameHarness::Script<Checkpoint>(GameHarness::FindEntity("Checkpoint"));
    ASSERT_NE(checkpoint, nullptr);

    // A cell flown through the volume changes nothing.
    for (int frame = 0; frame < 150; ++frame)
        Drive({"Cell"}, 10.0f);
    // The player below sets off the checkpoint at about x = 8, so a cell beyond 14 has gone
    // through the volume and out again.
    EXPECT_GT(GameHarness::BodyPosition(GameHarness::FindEntity("Cell")).x, 14.0f);
    EXPECT_FALSE(checkpoint->mChanging);
    EXPECT_EQ(CurrentScene(), "chk_level.scene");

    // The player flying in starts the fade-out, then the next scene follows it.
    const bool entered = H().FramesUntil(
        [&]
        {
            // The condition runs the driven frame itself, so the flag is read straight after the
            // frame that may have set it.
            Drive({"Player"}, 10.0f);
            return checkpoint->mChanging;
        },
        200);
    ASSERT_TRUE(entered);
    EXPECT_NEAR(GameHarness::BodyPosition(GameHarness::FindEntity("Player")).x, 8.0f, 1.0f);
    EXPECT_EQ(Fade().mTransitionIndex, 1);
    // The scene changes some frames after the entry, once the fade has had time to run, so the
    // test waits up to 80 frames for it.
    EXPECT_TRUE(H().FramesUntil([] { return CurrentScene() == "chk_next.scene"; }, 80));
    EXPECT_NE(GameHarness::FindEntity("Arrived"), -1);
    ExpectNoProblems();
}

TEST_F(Checkpoints, ABarrierStopsTaggedBodiesEveryFrameInside)
{
    ASSERT_TRUE(H().LoadFixture("chk_level.scene"));
    int framesInside = 0;
    bool untaggedPassed = false;
    for (int frame = 0; frame < 200 && !untaggedPassed; ++frame)
    {
        // Driven before the simulation, read right after the scripts' step of the next frame.
        H().FrameWithCall(FrameStep::Flocking,
                          [&]
                          {
                              btRigidBody* tagged = Body("Tagged").OwnBody();
                              // Inside a lambda a failed ASSERT leaves only the lambda, not the
                              // test, but it does keep the null pointer from being used below.
                              ASSERT_NE(tagged, nullptr);
                              const float x = Body("Tagged").GetPosition().x;
                              // The barrier spans x from -2 to 2. Only bodies between -1.6 and 1.6
                              // are judged, which leaves out the frames at the edges where the
                              // overlap is just starting or ending.
                              if (x > -2.0f + 0.4f && x < 2.0f - 0.4f)
                              {
                                  ++framesInside;
                                  EXPECT_EQ(tagged->getLinearVelocity().length2(), 0.0f);
                                  EXPECT_EQ(tagged->getTotalForce().length2(), 0.0f);
                                  EXPECT_EQ(tagged->getTotalTorque().length2(), 0.0f);
                              }
                              untaggedPassed = Body("Untagged").GetPosition().x > 4.0f;
                              for (const char* name : {"Tagged", "Untagged"})
                              {
                                  // Pushed again after the reading, so the barrier has a new speed
                                  // to take away each time. The tagged body therefore creeps
                                  // forward by one step a frame and is not held at the edge.
                                  Body(name).SetVelocity(float3{6.0f, 0.0f, 0.0f});
                                  Body(name).ApplyForce(float3{0.0f, 0.0f, 0.0f});
                              }
                              tagged->applyTorque(btVector3(0.0f, 1.0f, 0.0f));
                          });
    }
    EXPECT_TRUE(untaggedPassed) << "the untagged body goes through";
    // More than five readings are required, so the zero checks above cannot pass by never having
    // run.
    EXPECT_GT(framesInside, 5) << "the tagged one is held inside, a frame's step at a time";
}

TEST_F(Checkpoints, TheListenerFollowsThePlayerCamera)
{
    ASSERT_TRUE(H().LoadFixture("chk_level.scene"));
    const int camera = GameHarness::FindEntity("MainCamera");
    auto& sound = TolvekEngine::AudioSystem::GetInstance().mSystem;
    TolvekEngine::Platform::Audio::Vector3 position, velocity, forward, up;
    for (int step = 0; step < 60; ++step)
    {
        // A curved path: x swings between -6 and 6 while z goes from -20 to -2.3, so the place
        // differs at each step and a listener one frame late would miss the tolerance.
        const float3 place{std::sin(step * 0.1f) * 6.0f, 2.0f, -20.0f + step * 0.3f};
        H().FrameWithCall(FrameStep::NavMesh,
                          [&]
                          {
                              Transform& t =
                                  GameHarness::Registry().GetComponent<Transform>(camera);
                              t.mPosition = place;
                              // The position was written directly, so the matrix has to be marked
                              // stale for the new place to show in it.
                              t.mDirty = true;
                          });
        ASSERT_TRUE(sound.GetListener(position, velocity, forward, up));
        EXPECT_NEAR(position.x, place.x, 1e-3f) << "step " << step;
        EXPECT_NEAR(position.y, place.y, 1e-3f) << "step " << step;
        EXPECT_NEAR(position.z, place.z, 1e-3f) << "step " << step;
    }

    // A scene without the script leaves the listener where it was.
    const TolvekEngine::Platform::Audio::Vector3 last = position;
    ASSERT_TRUE(H().LoadFixture("chk_no_listener.scene"));
    H().Frames(10);
    ASSERT_TRUE(sound.GetListener(position, velocity, forward, up));
    EXPECT_FLOAT_EQ(position.x, last.x);
    EXPECT_FLOAT_EQ(position.y, last.y);
    EXPECT_FLOAT_EQ(position.z, last.z);
}

} // namespace
