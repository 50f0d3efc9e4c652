/*
 * Checks how flock members steer, by comparing their neighbour lists and body velocities with
 * values worked out by hand. The steering tests place a target and members, then run Update, which
 * rewrites the horizontal velocity of steered members and keeps the vertical part; two of them go
 * on to a physics frame to see that velocity carried into the step. The horizontal result is the
 * sum of the direction to the target and the cohesion, alignment and avoidance terms, plus a bound
 * term when following, times the mass and a speed of 6 for state 0 or 3 for state 1.
 */
#include "engine/systems/FlockingSystem.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsTestSupport;

namespace
{

class Flocking : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The flocking system is a singleton, so its tuning is kept here and written back in
        // TearDown; a test may then change it without affecting the next one.
        mSaved = Tuning();
    }
    void TearDown() override
    {
        Tuning() = mSaved;
        PhysicsTest::TearDown();
    }

    struct Values
    {
        float mValues[10];
    };
    static Values& Tuning()
    {
        static_assert(sizeof(Values) == 10 * sizeof(float));
        // Views ten floats in a row, beginning at mCohesionDist, as one block. This holds only
        // while FlockingSystem declares them next to each other in this order; a member added
        // between them would shift the later values.
        return *reinterpret_cast<Values*>(&FlockingSystem::GetInstance().mCohesionDist);
    }
    static FlockingSystem& Flocks() { return FlockingSystem::GetInstance(); }

    // A flock member with a gravity-free box body of the mass, steering at target.
    static int Member(const float3& position, int target, int state, float mass = 1.0f,
                      bool gravity = false)
    {
        const int entity = Place(position);
        // Gravity is off unless asked for, so after an Update any change of velocity comes from
        // the steering alone.
        AddBody(entity, mass, float3{0.25f, 0.25f, 0.25f},
                [&](RigidBody& b) { b.mGravity = gravity; });
        Registry().AddComponent<Flock>(entity);
        Flock& flock = Registry().GetComponent<Flock>(entity);
        flock.mTarget = target;
        flock.mFlockState = state;
        return entity;
    }
    // A flock entity without a body (it still counts as a neighbour).
    static int Bystander(const float3& position)
    {
        // Target and state stay at their defaults of -1 and 2, so it is never steered itself and a
        // test can place it without working out its motion.
        const int entity = Place(position);
        Registry().AddComponent<Flock>(entity);
        return entity;
    }
    static int Player(const float3& position, const float3& scale = float3{1.0f, 1.0f, 1.0f})
    {
        const int entity = Place(position, float3{}, scale);
        Registry().AddComponent<Tags>(entity);
        Registry().mTagManager.GetOrCreateTagId("Player");
        Registry().mTagManager.SetTag(Registry().GetComponent<Tags>(entity), "Player", entity);
        return entity;
    }
    static Flock& FlockOf(int entity) { return Registry().GetComponent<Flock>(entity); }
    // Reads the velocity from the Bullet body, so the entity must have one; a Bystander does not.
    static btVector3 Velocity(int entity) { return BodyOf(entity).mBody->getLinearVelocity(); }
    static void Update() { Flocks().Update(Registry()); }

    Values mSaved{};
};

// True only if the entity is in all three lists. A false result says that at least one of them
// lacks it, not that all do.
bool Lists(const Flock& flock, int entity)
{
    auto has = [&](const std::array<int, Flock::kListSize>& list, int count)
    {
        // Entries from count onwards are not part of the list and are left out of the search.
        for (int i = 0; i < count; ++i)
            if (list[static_cast<size_t>(i)] == entity)
                return true;
        return false;
    };
    return has(flock.mCohesionList, flock.mCohesionCount) &&
           has(flock.mAlignList, flock.mAlignCount) && has(flock.mAvoidList, flock.mAvoidCount);
}

TEST_F(Flocking, TuningAndANewMembersValuesStartAtTheirDefaults)
{
    // In the order of the fields from mCohesionDist on. The limits of 9 are compared with squared
    // distances, so neighbours count when less than 3 units apart.
    const float expected[10] = {9.0f, 9.0f, 9.0f, 25.0f, 0.5f, 1.0f, 1.5f, 1.0f, 6.0f, 3.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(Tuning().mValues[i], expected[i]) << i;

    const int entity = Bystander(float3{});
    Flock& flock = FlockOf(entity);
    EXPECT_EQ(flock.mTarget, -1);
    EXPECT_EQ(flock.mFlockState, 2);
    EXPECT_EQ(flock.mCohesionCount + flock.mAvoidCount + flock.mAlignCount, 0);
    for (int i = 0; i < Flock::kListSize; ++i)
    {
        EXPECT_EQ(flock.mCohesionList[static_cast<size_t>(i)], -1);
        EXPECT_EQ(flock.mAvoidList[static_cast<size_t>(i)], -1);
        EXPECT_EQ(flock.mAlignList[static_cast<size_t>(i)], -1);
    }

    // A slot freed and taken again holds the whole default value.
    flock.mTarget = 5;
    flock.mAlignList[3] = 9;
    flock.mAlignCount = 4;
    Registry().GetComponentList<Flock>()->Remove(entity);
    Registry().AddComponent<Flock>(entity);
    EXPECT_EQ(FlockOf(entity).mTarget, -1);
    EXPECT_EQ(FlockOf(entity).mAlignList[3], -1);
    EXPECT_EQ(FlockOf(entity).mAlignCount, 0);
}

TEST_F(Flocking, UnsteeredMembersKeepTheirVelocity)
{
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    // Each of the two lacks one condition for steering: this one has a target but rests in state
    // 2, the next is in state 0 but has no target. They stand 1 unit apart, so the empty lists
    // checked below show that neither gathers neighbours.
    const int resting = Member(float3{}, target, 2);
    const int aimless = Member(float3{1.0f, 0.0f, 0.0f}, -1, 0);
    for (const int entity : {resting, aimless})
        BodyOf(entity).mBody->setLinearVelocity(btVector3(3.0f, -1.0f, 4.0f));
    Update();
    for (const int entity : {resting, aimless})
    {
        EXPECT_FLOAT_EQ(Velocity(entity).x(), 3.0f);
        EXPECT_FLOAT_EQ(Velocity(entity).z(), 4.0f);
        EXPECT_EQ(FlockOf(entity).mCohesionCount, 0);
    }
}

TEST_F(Flocking, ASeekingMemberWithOneNeighbourAheadGetsTheTermsSum)
{
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    // The mass of 2 makes its factor in the result visible: the speed below is 2 x 6 = 12, not 6.
    const int member = Member(float3{}, target, 0, 2.0f);
    Bystander(float3{2.0f, 0.0f, 1.0f});
    BodyOf(member).mBody->setLinearVelocity(btVector3(0.0f, -0.5f, 0.0f));
    Update();

    // dir (1,0,0); the neighbour n = (2,0,1) is visible. K = n / |n|, A = normalise(dir + t - n),
    // S = -n / |n|.
    const double r5 = std::sqrt(5.0);
    // dir + t - n is (1,0,0) + (10,0,0) - (2,0,1) = (9,0,-1), whose length is the root of 82. The
    // sums come to about 1.0995 and -0.5576, so the velocity is about 13.19 in x and -6.69 in z.
    const double r82 = std::sqrt(82.0);
    const double vx = 1.0 + 0.5 * (2.0 / r5) + 1.5 * (-2.0 / r5) + 1.0 * (9.0 / r82);
    const double vz = 0.0 + 0.5 * (1.0 / r5) + 1.5 * (-1.0 / r5) + 1.0 * (-1.0 / r82);
    const double speed = 2.0 * 6.0;
    EXPECT_NEAR(Velocity(member).x(), vx * speed, 1e-5);
    EXPECT_NEAR(Velocity(member).z(), vz * speed, 1e-5);
    EXPECT_FLOAT_EQ(Velocity(member).y(), -0.5f);
}

TEST_F(Flocking, NeighboursAreListedBothWaysAndOnesBehindAreIgnored)
{
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    const int member = Member(float3{}, target, 0);
    const int ahead = Member(float3{2.0f, 0.0f, 0.0f}, target, 0);
    const int behind = Bystander(float3{-2.0f, 0.0f, 0.0f});
    Update();
    EXPECT_TRUE(Lists(FlockOf(member), ahead));
    EXPECT_TRUE(Lists(FlockOf(ahead), member));
    // Listing depends on distance alone: 2 units behind is 4 when squared, below 9. The field of
    // view is applied later, when the terms are summed, which is why this neighbour is listed and
    // yet adds nothing to the velocity.
    EXPECT_TRUE(Lists(FlockOf(member), behind));
    EXPECT_FALSE(Lists(FlockOf(ahead), behind)); // 4 apart: 16 is not below 9
    // Only the one ahead counts: K = (1,0,0), A = dir, S = (-1,0,0).
    EXPECT_NEAR(Velocity(member).x(), (1.0 + 0.5 - 1.5 + 1.0) * 6.0, 1e-5);
    EXPECT_NEAR(Velocity(member).z(), 0.0, 1e-6);
}

TEST_F(Flocking, FollowingAddsTheBoundTermOnlyOutsideTheBound)
{
    // Turned a quarter about Y, the player faces +X: the follow point is (-25, 0, 0), and
    // 0.7 x 25 x 25 = 437.5.
    const int player = Player(float3{});
    EulerDegreesToQuat(float3{0.0f, 90.0f, 0.0f}, TransformOf(player).mQuat);
    // It is 5 units from the follow point; 25 is below 437.5, so it is within the bound.
    const int near = Member(float3{-20.0f, 0.0f, 0.0f}, player, 1);
    // From here to the follow point is (35, 0, -40), squared 2825, which is outside the bound. The
    // two members are too far apart to be neighbours.
    const int far = Member(float3{-60.0f, 0.0f, 40.0f}, player, 1);
    Update();
    // Alone: dir and A are the direction to the player; no bound term within the bound.
    EXPECT_NEAR(Velocity(near).x(), 2.0 * 3.0, 1e-4);
    EXPECT_NEAR(Velocity(near).z(), 0.0, 1e-4);

    // d is the distance to the player and w the distance to the follow point. With them the
    // expected velocity is about 6.97 in x and -5.59 in z.
    const double d = std::sqrt(60.0 * 60.0 + 40.0 * 40.0);
    const double w = std::sqrt(35.0 * 35.0 + 40.0 * 40.0);
    EXPECT_NEAR(Velocity(far).x(), (2.0 * (60.0 / d) + (35.0 / w)) * 3.0, 1e-4);
    EXPECT_NEAR(Velocity(far).z(), (2.0 * (-40.0 / d) + (-40.0 / w)) * 3.0, 1e-4);
}

TEST_F(Flocking, WithoutAPlayerTheHeadingIsZ)
{
    const int target = Place(float3{});
    // The follow point is 35 units away, 1225 when squared and so past 437.5: the bound term joins
    // dir and A, giving 3 x 3 = 9.
    const int far = Member(float3{0.0f, 0.0f, -60.0f}, target, 1);
    Update();
    // Follow point (0, 0, -25): w points back towards +Z as well.
    EXPECT_NEAR(Velocity(far).z(), (2.0 + 1.0) * 3.0, 1e-5);
    EXPECT_NEAR(Velocity(far).x(), 0.0, 1e-6);
}

TEST_F(Flocking, MassZeroSeeksNowhereAndKeepsItsFall)
{
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    const int member = Member(float3{}, target, 0, 0.0f);
    // The horizontal part starts at 1 so that the zeros below prove it was overwritten by a sum
    // times mass 0, unlike a member that is not steered at all.
    BodyOf(member).mBody->setLinearVelocity(btVector3(1.0f, -2.0f, 1.0f));
    Update();
    EXPECT_FLOAT_EQ(Velocity(member).x(), 0.0f);
    EXPECT_FLOAT_EQ(Velocity(member).y(), -2.0f);
    EXPECT_FLOAT_EQ(Velocity(member).z(), 0.0f);
}

TEST_F(Flocking, AMemberOnItsTargetAndAFlatPlayerStayFinite)
{
    // A scale of 0 along Z leaves the player's forward axis without length, so its heading is
    // zero. Dividing by that length would give NaN.
    const int player = Player(float3{}, float3{1.0f, 1.0f, 0.0f});
    const int seeker = Member(float3{}, player, 0);
    const int follower = Member(float3{}, player, 1);
    // Near enough to be a neighbour, so the zero result for the seeker depends on the view test
    // refusing a member that has no direction.
    Bystander(float3{0.5f, 0.0f, 0.0f});
    BodyOf(seeker).mBody->setLinearVelocity(btVector3(0.0f, -1.0f, 0.0f));
    Update();
    // No direction: no neighbour is visible and every term is 0; the vertical part is kept.
    EXPECT_FLOAT_EQ(Velocity(seeker).x(), 0.0f);
    EXPECT_FLOAT_EQ(Velocity(seeker).y(), -1.0f);
    EXPECT_FLOAT_EQ(Velocity(seeker).z(), 0.0f);
    // A zero heading puts the follow point on the target, within the bound: nothing moves it.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(std::isfinite(Velocity(follower)[axis]));
    EXPECT_FLOAT_EQ(Velocity(follower).x(), 0.0f);
    EXPECT_FLOAT_EQ(Velocity(follower).z(), 0.0f);
}

TEST_F(Flocking, APackedFlockCapsEveryListAtFifty)
{
    const int target = Place(float3{20.0f, 0.0f, 0.0f});
    std::vector<int> members;
    // The grid is 0.28 units along each side, so every member has the other 59 within reach and
    // each list must stop at its limit. Odd and even members take different states, so both kinds
    // of steering run with full lists.
    for (int i = 0; i < 60; ++i)
        members.push_back(Member(
            float3{0.04f * static_cast<float>(i % 8), 0.04f * static_cast<float>(i / 8), 0.0f},
            target, i % 2));
    Update();
    for (const int entity : members)
    {
        const Flock& flock = FlockOf(entity);
        EXPECT_EQ(flock.mCohesionCount, 50);
        EXPECT_EQ(flock.mAlignCount, 50);
        EXPECT_EQ(flock.mAvoidCount, 50);
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_TRUE(std::isfinite(Velocity(entity)[axis]));
    }
}

TEST_F(Flocking, InFieldOfViewTable)
{
    struct Case
    {
        float3 mOther;
        float3 mHeading;
        bool mVisible;
    };
    // The limit lies at 135 degrees from the heading, with 1.01 and 0.99 giving about 134.7 and
    // 135.3. In the last row the square of 1e30 is too large for a float, and the answer must
    // still be a plain false.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, true},    // 90 degrees
        {{-1.0f, 0.0f, 1.01f}, {1.0f, 0.0f, 0.0f}, true},  // just inside 135
        {{-1.0f, 0.0f, 0.99f}, {1.0f, 0.0f, 0.0f}, false}, // just outside
        {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false},   // on the member
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},   // no heading
        {{1e30f, 0.0f, 0.0f}, {1e30f, 0.0f, 0.0f}, false}, // lengths overflow: no angle
    };
    // Left at its default position, the origin, so mOther is also the offset from the member.
    Transform self;
    for (const Case& c : cases)
    {
        Transform other;
        other.mPosition = c.mOther;
        EXPECT_EQ(InFieldOfView(self, other, c.mHeading), c.mVisible)
            << c.mOther.x << " " << c.mOther.z;
    }
}

TEST_F(Flocking, InAPlayFrameTheStepCarriesTheSteeringVelocity)
{
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    const int seeker = Member(float3{}, target, 0);
    const int mover = Place(float3{0.0f, 0.0f, 5.0f});
    // For a kinematic body the steering goes into mKinematicVelocity, and the step moves the
    // transform by it. At 5 units from the seeker neither is the other's neighbour.
    AddBody(mover, 1.0f, float3{0.25f, 0.25f, 0.25f}, [&](RigidBody& b) { b.mIsKinematic = true; });
    Registry().AddComponent<Flock>(mover);
    FlockOf(mover).mTarget = target;
    FlockOf(mover).mFlockState = 0;

    // The frame's play block: flocking, then the physics passes around one step.
    Update();
    // Must follow Update, since the step uses the velocity that the steering has just set.
    Frame();
    // Alone, dir = A = (1, 0, 0): 2 x 6.
    EXPECT_NEAR(Velocity(seeker).x(), 12.0, 1e-4);
    EXPECT_NEAR(Velocity(seeker).z(), 0.0, 1e-5);
    const float3 stored = BodyOf(mover).mKinematicVelocity;
    // The offset to the target is (10, 0, -5), of length root 125, so dx is about 0.894 and the
    // stored x velocity about 10.73.
    const double dx = 10.0 / std::sqrt(125.0);
    EXPECT_NEAR(stored.x, 2.0 * dx * 6.0, 1e-4);
    EXPECT_NEAR(TransformOf(mover).mPosition.x, stored.x * kStep, 1e-5);
    EXPECT_NEAR(TransformOf(mover).mPosition.z, 5.0 + stored.z * kStep, 1e-5);
}

TEST_F(Flocking, AFallingMemberKeepsFalling)
{
    Player(float3{});
    const int target = Place(float3{10.0f, 0.0f, 0.0f});
    const int member = Member(float3{0.0f, 20.0f, 0.0f}, target, 0, 1.0f, true);
    float previous = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        Update();
        Frame();
        const float vy = Velocity(member).y();
        // Each frame adds to the fall of the one before. If Update cleared the vertical part, the
        // speed would be the same after every frame and this would fail on the second pass.
        EXPECT_LT(vy, previous);
        previous = vy;
    }
    EXPECT_NEAR(previous, -9.8 * 20 * kStep, 1e-3);
}

} // namespace
