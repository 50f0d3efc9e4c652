// The body operations the game scripts use on a cell or a player: velocity, teleports, the
// broadphase filter, passing through, the shape's height, and the ghost's place.

#include "tests/systems/physics/PhysicsTestSupport.h"

#include <cmath>
#include <limits>

using namespace PhysicsTestSupport;

namespace
{

class BodyOperations : public PhysicsTest
{
protected:
    // A dynamic box of mass 1 at the position.
    static int Crate(const float3& position)
    {
        const int entity = Place(position);
        // Half extents of 0.5 make a cube of side 1, so a crate placed at y 0.5 has its underside
        // at y 0.
        AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
        return entity;
    }
};

TEST_F(BodyOperations, VelocityIsTheStoredOneOfAKinematicBodyElseTheSimulatedOne)
{
    const int crate = Crate(float3{0.0f, 10.0f, 0.0f});
    BodyOf(crate).SetVelocity(float3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(BodyOf(crate).GetVelocity().z, 3.0f);
    // One Frame is one step of kStep: gravity takes 9.8 * kStep off the y speed of 2.
    Frame();
    EXPECT_NEAR(BodyOf(crate).GetVelocity().y, 2.0f - 9.8f * kStep, 1e-4f) << "gravity acts";

    // A kinematic body is not driven by forces, so the getter answers the velocity it was last
    // given.
    const int lift = Place(float3{});
    AddBody(lift, 2.0f, float3{1.0f, 0.2f, 1.0f}, [](RigidBody& b) { b.mIsKinematic = true; });
    BodyOf(lift).SetVelocity(float3{0.0f, 4.0f, 0.0f});
    EXPECT_EQ(BodyOf(lift).GetVelocity().y, 4.0f);

    const int bare = Place(float3{});
    Registry().AddComponent<RigidBody>(bare);
    EXPECT_EQ(BodyOf(bare).GetVelocity().y, 0.0f) << "no physics body";
}

TEST_F(BodyOperations, SetWorldOriginMovesTheCentreAndKeepsTheVelocity)
{
    const int crate = Place(float3{});
    AddBody(crate, 1.0f, float3{0.5f, 0.5f, 0.5f},
            [](RigidBody& b) {
                // With this offset the centre lies 1 above the position, so an origin of y 6 gives
                // a position of y 5.
                b.mOffset = float3{0.0f, 1.0f, 0.0f};
            });
    BodyOf(crate).SetVelocity(float3{2.0f, 0.0f, 0.0f});
    BodyOf(crate).SetWorldOrigin(float3{5.0f, 6.0f, 7.0f});
    const float3 position = BodyOf(crate).GetPosition();
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.y, 5.0f) << "the origin is the centre; the position takes mOffset off";
    EXPECT_EQ(position.z, 7.0f);
    EXPECT_EQ(BodyOf(crate).GetVelocity().x, 2.0f);
    // The motion state, and so the Transform, trails the body by one step.
    Frame();
    // Two steps have run, yet the Transform shows the travel of one: 2 units per second times
    // kStep past x 5.
    Frame();
    EXPECT_NEAR(TransformOf(crate).mPosition.x, 5.0f + 2.0f * kStep, 1e-4f)
        << "the step starts from the new place";

    TolvekTest::EngineLogCapture log;
    // Only x is NaN. The z passed here is 0, so a z still at 7 shows that the whole vector was
    // dropped and not just its bad component.
    BodyOf(crate).SetWorldOrigin(float3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    EXPECT_EQ(BodyOf(crate).GetPosition().z, 7.0f) << "a NaN origin is refused";
}

TEST_F(BodyOperations, ANewFilterDropsPresentContactsAndHoldsFromTheNextStep)
{
    Floor();
    const int crate = Crate(float3{0.0f, 0.5f, 0.0f});
    // The crate has to settle first, so that a live contact exists when the filter changes.
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_NEAR(TransformOf(crate).mPosition.y, 0.5f, 0.02f) << "resting on the floor";

    int group = 0;
    int mask = 0;
    ASSERT_TRUE(BodyOf(crate).GetCollisionFilter(group, mask));
    // -105 has every bit set but 8, 32 and 64. As the crate's own group is 32, crates do not
    // collide with one another; taking out bit 2, the static bodies' group, gives -107.
    EXPECT_EQ(group, 32);
    EXPECT_EQ(mask, -105);
    // A mask without static bodies: the resting contact must not hold it up any more.
    BodyOf(crate).SetCollisionFilter(32, -105 & ~2);
    ASSERT_TRUE(BodyOf(crate).GetCollisionFilter(group, mask));
    EXPECT_EQ(group, 32);
    EXPECT_EQ(mask, -105 & ~2);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_LT(TransformOf(crate).mPosition.y, 0.45f) << "no contact is left over";

    // Static bodies again while sunk into the floor: the overlap is found at once and the
    // crate is pushed back out.
    BodyOf(crate).SetCollisionFilter(32, -105);
    for (int i = 0; i < 60; ++i)
        Frame();
    // The push out of the floor is spread over several steps, so the bound stays well under the
    // resting height of 0.5.
    EXPECT_GT(TransformOf(crate).mPosition.y, 0.3f);

    const int bare = Place(float3{});
    Registry().AddComponent<RigidBody>(bare);
    // The 5 is a marker: a failed read returns false and must not write to either reference. The
    // setter that follows has no body to act on.
    group = mask = 5;
    EXPECT_FALSE(BodyOf(bare).GetCollisionFilter(group, mask));
    BodyOf(bare).SetCollisionFilter(1, 1);
    EXPECT_EQ(group, 5) << "left untouched";
}

TEST_F(BodyOperations, NoContactResponseLetsABodyFallThroughTheFloor)
{
    Floor();
    const int crate = Crate(float3{0.0f, 0.5f, 0.0f});
    EXPECT_FALSE(BodyOf(crate).HasNoContactResponse());
    // Set before the first step, so no contact ever holds the crate; a centre below y 0 has passed
    // the floor's surface.
    BodyOf(crate).SetNoContactResponse(true);
    EXPECT_TRUE(BodyOf(crate).HasNoContactResponse());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_LT(TransformOf(crate).mPosition.y, 0.0f);
    BodyOf(crate).SetNoContactResponse(false);
    EXPECT_FALSE(BodyOf(crate).HasNoContactResponse());

    const int bare = Place(float3{});
    Registry().AddComponent<RigidBody>(bare);
    // The flag lives on the Bullet body, so without one the setter has nowhere to keep it and the
    // getter stays false.
    BodyOf(bare).SetNoContactResponse(true);
    EXPECT_FALSE(BodyOf(bare).HasNoContactResponse());
}

TEST_F(BodyOperations, HalfHeightIsTheShapesHalfHeightWithItsMargin)
{
    struct Row
    {
        const char* mName;
        int mShape;
        float mRadius;
        float mHeight;
        float3 mHalf;
        float3 mScale;
        float mExpected;
    };
    // A capsule's mHeight is only its straight part: 2 / 2 plus the radius 0.5 makes 1.5. The
    // scaled box doubles its y half extent, 0.5 * 2 = 1.
    const Row rows[] = {
        {"box", 0, 0.0f, 0.0f, {1.0f, 0.75f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.75f},
        {"sphere", 1, 0.6f, 0.0f, {}, {1.0f, 1.0f, 1.0f}, 0.6f},
        {"capsule", 2, 0.5f, 2.0f, {}, {1.0f, 1.0f, 1.0f}, 1.5f},
        {"scaled box", 0, 0.0f, 0.0f, {0.5f, 0.5f, 0.5f}, {1.0f, 2.0f, 1.0f}, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        const int entity = Place(float3{}, float3{}, row.mScale);
        AddBody(entity, 1.0f, row.mHalf,
                [&](RigidBody& b)
                {
                    b.mShapeType.mSelectedIndex = row.mShape;
                    b.mRadius = row.mRadius;
                    b.mHeight = row.mHeight;
                });
        EXPECT_NEAR(BodyOf(entity).GetHalfHeight(), row.mExpected, 1e-4f);
    }
    const int bare = Place(float3{});
    Registry().AddComponent<RigidBody>(bare);
    EXPECT_EQ(BodyOf(bare).GetHalfHeight(), 0.0f);
}

TEST_F(BodyOperations, ClearForcesDropsThePushButNotTheVelocity)
{
    const int crate = Crate(float3{0.0f, 10.0f, 0.0f});
    BodyOf(crate).mBody->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    BodyOf(crate).SetVelocity(float3{1.0f, 0.0f, 0.0f});
    // On a mass of 1 a leftover force of 600 would add 600 * kStep to the z speed in the next
    // step.
    BodyOf(crate).ApplyForce(float3{0.0f, 0.0f, 600.0f});
    BodyOf(crate).ClearForces();
    EXPECT_EQ(BodyOf(crate).mBody->getTotalForce().z(), 0.0f);
    Frame();
    EXPECT_NEAR(BodyOf(crate).GetVelocity().z, 0.0f, 1e-6f);
    EXPECT_NEAR(BodyOf(crate).GetVelocity().x, 1.0f, 1e-6f);
}

TEST_F(BodyOperations, AGhostsOriginIsItsWorldOriginElseItsOffset)
{
    const int volume = Place(float3{1.0f, 2.0f, 3.0f});
    Registry().AddComponent<GhostObject>(volume);
    GhostObject& ghost = Registry().GetComponent<GhostObject>(volume);
    ghost.OffSet = float3{0.0f, 1.0f, 0.0f};
    // Before Create the answer is OffSet alone, y 1; afterwards it is the entity's place plus
    // OffSet, 2 + 1 = 3.
    EXPECT_EQ(ghost.GetOrigin().y, 1.0f) << "no physics ghost yet";
    ghost.Create(TransformOf(volume));
    const float3 origin = ghost.GetOrigin();
    EXPECT_EQ(origin.x, 1.0f);
    EXPECT_EQ(origin.y, 3.0f);
    EXPECT_EQ(origin.z, 3.0f);
}

} // namespace
