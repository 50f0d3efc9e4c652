// The sliding gate: both panels' travel, the stops, reopening and a missing partner.

#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/GateScript.h"
#include "tests/game/switches/LevelFixture.h"

#include <cmath>

namespace LevelTest
{
namespace
{

// Sets up a two-panel gate in an otherwise nearly empty world and steps its script by hand, one
// Update for a frame. Physics runs only where a test calls for it.
class Gates : public LevelFixture
{
protected:
    // Entity 0 is left as a bystander: a gate must never take it for its partner.
    void SetUp() override
    {
        LevelFixture::SetUp();
        mBystander = Place(float3{50.0f, 0.0f, 0.0f});
    }

    // Two static panels at x 0 and side by side on z; the gate on the first.
    int Gate(float distance, float speed, int direction)
    {
        // Centres at z -0.5 and 0.5 with half extents of 0.5 make the panels meet at z 0, so the
        // closed gate has no gap. Mass 0 makes the bodies static: only the script moves them.
        const int panel = Place(float3{0.0f, 1.0f, -0.5f});
        AddBody(panel, 0.0f, float3{0.5f, 1.0f, 0.5f});
        Registry().AddComponent<Audio>(panel);
        mPartner = Place(float3{0.0f, 1.0f, 0.5f});
        AddBody(mPartner, 0.0f, float3{0.5f, 1.0f, 0.5f});
        GateScript& gate = AddScript<GateScript>(panel);
        gate.mDoorPartner = mPartner;
        // Distance, speed and axis are filled in before a test calls Init, which works out the
        // step of a frame from the speed.
        gate.mDistance = distance;
        gate.mSpeed = speed;
        gate.mDirection.Select(static_cast<uint32_t>(direction));
        return panel;
    }

    // Frames until the gate holds still (at most limit).
    int RunUntilStill(int gate, int limit = 1000)
    {
        int frames = 0;
        // Travel of exactly zero still counts as moving, so the gate is at rest only below zero.
        // The limit turns a gate that never stops into a failed check instead of a hang.
        while (Script<GateScript>(gate).mTravelLeft >= 0.0f && frames < limit)
        {
            Script<GateScript>(gate).Update(World());
            ++frames;
        }
        return frames;
    }

    int mBystander = -1;
    int mPartner = -1;
};

TEST_F(Gates, OpeningSlidesThePanelsApartAlongTheAxisThenHoldsThem)
{
    const int gate = Gate(2.0f, 2.0f, 0);
    GateScript& script = Script<GateScript>(gate);
    script.Init(World());
    // The way covered in one frame: the speed times a sixtieth of a second.
    EXPECT_FLOAT_EQ(script.mStep, 2.0f * 0.016666668f);

    // Idle from the start: nothing moves and no obstacle is listed.
    script.Update(World());
    EXPECT_FLOAT_EQ(TransformOf(gate).mPosition.x, 0.0f);
    EXPECT_TRUE(NavMeshSystem::GetInstance().mDynamicObstacles.empty());

    float3 hit;
    // The ray runs along z through both panels and meets the gate's own panel first, so that id is
    // expected.
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 3.0f}, hit),
              gate);
    script.SetOpen(World(), true);
    EXPECT_NEAR(script.mTravelLeft, 2.0f, 1e-6f);
    const int frames = RunUntilStill(gate);
    // 2 at about 0.0333 a frame is 60 steps, and one more because zero travel still moves.
    // Rounding can shift the count, so one extra frame is allowed.
    const int expected = static_cast<int>(std::floor(2.0f / script.mStep)) + 1;
    EXPECT_GE(frames, expected);
    EXPECT_LE(frames, expected + 1);
    // The last step may carry the panel past its place, by up to one step.
    EXPECT_NEAR(TransformOf(gate).mPosition.x, -2.0f, script.mStep + 1e-4f);
    EXPECT_NEAR(TransformOf(mPartner).mPosition.x, 2.0f, script.mStep + 1e-4f);
    EXPECT_FLOAT_EQ(TransformOf(gate).mPosition.y, 1.0f);
    EXPECT_FLOAT_EQ(TransformOf(gate).mPosition.z, -0.5f);
    // Only the panel with the script is listed, not its partner.
    EXPECT_EQ(NavMeshSystem::GetInstance().mDynamicObstacles, std::vector<int32_t>{gate});

    // The panels' collision went with them: a ray through the closed place passes.
    Physics();
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({0.0f, 1.0f, -3.0f}, {0.0f, 1.0f, 3.0f}, hit),
              -1);
    // The same ray moved to x -2 finds the panel again, so its body was moved and not removed.
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({-2.0f, 1.0f, -3.0f}, {-2.0f, 1.0f, 3.0f}, hit),
              gate);

    // Held still: more frames move nothing; the bodies follow the panels.
    const float3 open = TransformOf(gate).mPosition;
    for (int frame = 0; frame < 10; ++frame)
    {
        script.Update(World());
        Physics();
    }
    EXPECT_FLOAT_EQ(TransformOf(gate).mPosition.x, open.x);
    EXPECT_NEAR(BodyOf(gate).GetPosition().x, open.x, 1e-4f);
    EXPECT_FLOAT_EQ(TransformOf(mBystander).mPosition.x, 50.0f);

    // Closing brings both back to their closed places.
    script.SetOpen(World(), false);
    RunUntilStill(gate);
    EXPECT_NEAR(TransformOf(gate).mPosition.x, 0.0f, script.mStep + 1e-4f);
    EXPECT_NEAR(TransformOf(mPartner).mPosition.x, 0.0f, script.mStep + 1e-4f);
}

TEST_F(Gates, TravelByDistanceAndAxis)
{
    struct Case
    {
        float mDistance;
        int mDirection;
        int mMinSteps;
        int mMaxSteps;
    };
    // Distance 0 still takes the one step, a negative distance takes none, and 1 at a speed of 2
    // takes 30 steps, or 31 with the extra one.
    const Case cases[] = {{0.0f, 0, 1, 1}, {-1.0f, 0, 0, 0}, {1.0f, 1, 30, 31}, {1.0f, 2, 30, 31}};
    for (const Case& c : cases)
    {
        // All cases share one test body, so the world is emptied and set up again for each.
        Reset();
        SetUp();
        const int gate = Gate(c.mDistance, 2.0f, c.mDirection);
        GateScript& script = Script<GateScript>(gate);
        script.Init(World());
        const float3 closed = TransformOf(gate).mPosition;
        script.SetOpen(World(), true);
        const int steps = RunUntilStill(gate);
        EXPECT_GE(steps, c.mMinSteps) << c.mDistance << " on " << c.mDirection;
        EXPECT_LE(steps, c.mMaxSteps) << c.mDistance << " on " << c.mDirection;
        const float3 at = TransformOf(gate).mPosition;
        // The gate's panel opens towards the negative side of its axis, so closed minus current is
        // positive.
        const float moved[] = {closed.x - at.x, closed.y - at.y, closed.z - at.z};
        // Compared with the steps really taken, which holds for each case whatever the rounding
        // did to their number.
        EXPECT_NEAR(moved[c.mDirection], steps * script.mStep, 1e-4f);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (axis != c.mDirection)
            {
                EXPECT_FLOAT_EQ(moved[axis], 0.0f);
            }
        }
    }
}

TEST_F(Gates, ReopeningDuringACloseStopsAtTheOpenPlace)
{
    const int gate = Gate(2.0f, 2.0f, 0);
    GateScript& script = Script<GateScript>(gate);
    script.Init(World());
    script.SetOpen(World(), true);
    RunUntilStill(gate);
    script.SetOpen(World(), false);
    // 20 of about 60 frames bring the panel back from -2 to about -1.3. Opening again must cover
    // only what was closed; a full 2 more would end near -3.3.
    for (int frame = 0; frame < 20; ++frame)
        script.Update(World());
    script.SetOpen(World(), true);
    RunUntilStill(gate);
    EXPECT_NEAR(TransformOf(gate).mPosition.x, -2.0f, script.mStep + 1e-4f);
    EXPECT_NEAR(TransformOf(mPartner).mPosition.x, 2.0f, script.mStep + 1e-4f);
}

TEST_F(Gates, APartnerThatIsNoOtherPanelIsWarnedAboutAndNothingElseMoves)
{
    const int gate = Gate(1.0f, 2.0f, 0);
    const int bare = Registry().CreateEntity();
    const int dead = Place(float3{});
    // The id is kept after its entity is gone, to serve as a stale partner.
    Registry().DestroyEntity(dead);
    // In turn: the bystander, a negative id, the gate itself, an entity without a Transform and a
    // destroyed one.
    for (const int partner : {0, -3, gate, bare, dead})
    {
        GateScript& script = Script<GateScript>(gate);
        script.mDoorPartner = partner;
        // The round before left the panel open, so it is put back before Init runs again.
        TransformOf(gate).mPosition = float3{0.0f, 1.0f, -0.5f};
        // Made anew in each round, so the count of 1 covers this partner's warning alone.
        ClientLogCapture log;
        script.Init(World());
        EXPECT_EQ(log.Warnings("mDoorPartner"), 1) << partner;
        script.SetOpen(World(), true);
        RunUntilStill(gate);
        // A bad partner does not keep the gate's own panel from opening.
        EXPECT_LT(TransformOf(gate).mPosition.x, -0.9f) << partner;
        EXPECT_FLOAT_EQ(TransformOf(mBystander).mPosition.x, 50.0f) << partner;
        // The real second panel is no longer named as the partner, so it has to stay closed.
        EXPECT_FLOAT_EQ(TransformOf(mPartner).mPosition.x, 0.0f) << partner;
        // The gate must not have given the bare entity a Transform in order to move it.
        EXPECT_FALSE(Registry().HasComponent<Transform>(bare));
    }
}

} // namespace
} // namespace LevelTest
