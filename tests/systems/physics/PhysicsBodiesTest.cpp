/*
 * Checks against a live Bullet world how rigid bodies, ghosts and picking boxes are built from a
 * component and a Transform, and how they are filtered, moved, copied and released. A test places
 * an entity, fills in a component and lets Create build the Bullet object, then compares the
 * component with that object. Components hold a raw pointer plus an owner id, while the Bullet
 * object carries its entity in the user index; a value whose owner differs from that entity must
 * not touch the object. Object and shape counts of the world expose leaks and double builds. Tests
 * about motion or overlaps also need a Frame, a pair computation or a sync before they read.
 */
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace PhysicsTestSupport;

namespace
{

class PhysicsBodies : public PhysicsTest
{
};

// Works the box out afresh from the shape and the object's current transform. The broadphase keeps
// a box of its own, which Bullet pads and refreshes only at certain moments, so it would not do
// for exact comparisons. One corner is returned per call, ready for ExpectNear.
btVector3 Aabb(const btCollisionObject* object, bool wantMax)
{
    btVector3 min;
    btVector3 max;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
    return wantMax ? max : min;
}

// The tolerance is absolute and applies to each axis by itself. A failure is reported at the lines
// in here, not at the caller, so tests that loop over a table set a SCOPED_TRACE to tell which row
// failed.
void ExpectNear(const btVector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x(), x, tolerance);
    EXPECT_NEAR(v.y(), y, tolerance);
    EXPECT_NEAR(v.z(), z, tolerance);
}

TEST_F(PhysicsBodies, EveryObjectKindGetsTheGroupAndMaskOfItsRow)
{
    struct Row
    {
        const char* mName;
        float mMass;
        bool mKinematic;
        bool mInvisWall;
        bool mParticle;
        int mGroup;
        int mMask;
    };
    // The rows also fix which property wins when several hold. The wall flag beats a mass of 0,
    // and a mass of 0 beats the kinematic flag, which gives group 4 only together with a mass. Two
    // objects pair when each one's group is in the other's mask: wall 128/96 meets dynamic
    // 32/-105, because 96 is 64 + 32 and -105 has bit 128 set. A particle's mask of 16 leaves it
    // nothing but ghosts.
    const Row rows[] = {
        {"invisible wall", 1.0f, false, true, false, 128, 96},
        {"invisible wall of mass 0", 0.0f, false, true, false, 128, 96},
        {"particle", 1.0f, false, false, true, 32, 16},
        {"static", 0.0f, false, false, false, 2, 112},
        {"kinematic of mass 0", 0.0f, true, false, false, 2, 112},
        {"kinematic with a mass", 2.0f, true, false, false, 4, 32},
        {"dynamic", 1.0f, false, false, false, 32, -105},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        const int entity = Place(float3{});
        const RigidBody& body = AddBody(entity, row.mMass, float3{0.5f, 0.5f, 0.5f},
                                        [&](RigidBody& b)
                                        {
                                            b.mIsKinematic = row.mKinematic;
                                            b.mInvisWall = row.mInvisWall;
                                            b.mIsParticle = row.mParticle;
                                        });
        ASSERT_NE(body.mBody, nullptr);
        EXPECT_EQ(body.mBody->getBroadphaseHandle()->m_collisionFilterGroup, row.mGroup);
        EXPECT_EQ(body.mBody->getBroadphaseHandle()->m_collisionFilterMask, row.mMask);
        // The user index is the way back from a Bullet object to its entity.
        EXPECT_EQ(body.mBody->getUserIndex(), entity);
    }

    const int volume = Place(float3{});
    const GhostObject& ghost = AddGhost(volume, float3{1.0f, 1.0f, 1.0f});
    EXPECT_EQ(ghost.mGhost->getBroadphaseHandle()->m_collisionFilterGroup, 16);
    // 98 is 64 + 32 + 2: dynamic bodies, particles and static bodies are seen, while other ghosts
    // (16), picking boxes (8) and kinematic bodies with a mass (4) are not.
    EXPECT_EQ(ghost.mGhost->getBroadphaseHandle()->m_collisionFilterMask, 98);
    EXPECT_EQ(ghost.mGhost->getUserIndex(), volume);

    // This goes on the entity that already has the ghost; the two kinds keep separate objects.
    // Mask 1 matches none of the groups above, so a picking box pairs with no body or ghost.
    const PickingComponent& picking = AddPicking(volume, float3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(picking.mObject->getBroadphaseHandle()->m_collisionFilterGroup, 8);
    EXPECT_EQ(picking.mObject->getBroadphaseHandle()->m_collisionFilterMask, 1);
    EXPECT_EQ(picking.mObject->getUserIndex(), volume);
    // The shape carries the entity as well, not just the object.
    EXPECT_EQ(picking.mObject->getCollisionShape()->getUserIndex(), volume);
}

TEST_F(PhysicsBodies, ConstructionSetsFlagsFactorsAndDamping)
{
    const int entity = Place(float3{1.0f, 2.0f, 3.0f});
    const RigidBody& body = AddBody(entity, 2.0f, float3{0.5f, 0.5f, 0.5f},
                                    [](RigidBody& b)
                                    {
                                        b.mDamping = 0.3f;
                                        b.mRestitution = 0.25f;
                                        b.mOffset = float3{0.0f, 1.0f, 0.0f};
                                    });
    // A factor of 1 on y alone lets the body turn about the vertical axis but never tip over.
    ExpectNear(body.mBody->getAngularFactor(), 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(body.mBody->getLinearDamping(), 0.3f);
    // mDamping feeds the linear damping only; spin is not slowed by it.
    EXPECT_FLOAT_EQ(body.mBody->getAngularDamping(), 0.0f);
    EXPECT_FLOAT_EQ(body.mBody->getRestitution(), 0.25f);
    EXPECT_FLOAT_EQ(body.mBody->getFriction(), 0.5f);
    // The body sits at position plus mOffset: 2 + 1 = 3 on y.
    ExpectNear(body.mBody->getWorldTransform().getOrigin(), 1.0f, 3.0f, 3.0f);
    // Bullet reports gravity as an acceleration, so the mass of 2 does not double it.
    ExpectNear(body.mBody->getGravity(), 0.0f, -9.8f, 0.0f);

    // A static body keeps Bullet's defaults: no angular factor, no damping.
    const RigidBody& wall = AddBody(Place(float3{}), 0.0f, float3{1.0f, 1.0f, 1.0f},
                                    [](RigidBody& b) { b.mDamping = 0.7f; });
    // The mDamping of 0.7 set above must not reach this body.
    EXPECT_TRUE(wall.mBody->isStaticObject());
    ExpectNear(wall.mBody->getAngularFactor(), 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(wall.mBody->getLinearDamping(), 0.0f);

    const RigidBody& mover = AddBody(Place(float3{}), 1.0f, float3{1.0f, 1.0f, 1.0f},
                                     [](RigidBody& b) { b.mIsKinematic = true; });
    // Static and kinematic are separate flags in Bullet, and a kinematic body with a mass carries
    // just the second.
    EXPECT_TRUE(mover.mBody->isKinematicObject());
    EXPECT_FALSE(mover.mBody->isStaticObject());
}

TEST_F(PhysicsBodies, BoundsAndDefaultsChooseTheHalfExtents)
{
    struct Case
    {
        const char* mName;
        float3 mConfigured;
        float3 mMin;
        float3 mMax;
        float3 mExpected;
    };
    // Bounds give half their span: from -1 to 1 is 1 on x, from 0 to 2 is 1 on y. A minimum corner
    // of exactly zero counts as no bounds at all, so the last case keeps its configured size
    // instead of becoming 0.5, 1, 0.5. Only when the configured size is zero too does the unit box
    // step in.
    const Case cases[] = {
        {"zero bounds keep a configured size", {0.25f, 3.0f, 0.25f}, {}, {}, {0.25f, 3.0f, 0.25f}},
        {"zero bounds and zero size make a unit box", {}, {}, {}, {0.5f, 0.5f, 0.5f}},
        {"model bounds",
         {0.5f, 0.5f, 0.5f},
         {-1.0f, 0.0f, -1.0f},
         {1.0f, 2.0f, 1.0f},
         {1.0f, 1.0f, 1.0f}},
        {"a minimum corner at the origin is ignored",
         {0.2f, 0.3f, 0.4f},
         {},
         {1.0f, 2.0f, 1.0f},
         {0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const int entity = Place(float3{});
        Registry().AddComponent<RigidBody>(entity);
        RigidBody& body = BodyOf(entity);
        body.mHalfExtent = c.mConfigured;
        // Create is called directly here, since the bounds are arguments of it and not fields of
        // the component.
        body.Create(TransformOf(entity), c.mMin, c.mMax);
        // The chosen size is written back into the component, so a later Create with zero bounds
        // starts from it.
        EXPECT_FLOAT_EQ(body.mHalfExtent.x, c.mExpected.x);
        EXPECT_FLOAT_EQ(body.mHalfExtent.y, c.mExpected.y);
        EXPECT_FLOAT_EQ(body.mHalfExtent.z, c.mExpected.z);
        ASSERT_NE(body.mBody, nullptr);
        // The entity stands at the origin, so the upper corner equals the half extents. It also
        // shows that the collision margin lies inside the box and does not enlarge it.
        ExpectNear(Aabb(body.mBody, true), c.mExpected.x, c.mExpected.y, c.mExpected.z);
    }
}

TEST_F(PhysicsBodies, ShapeTableBuildsEachKindAndGhostsIgnoreScale)
{
    // Listed in the order of mSelectedIndex, 0 to 4. Reordering the component's shape names
    // without this table, or the reverse, would make saved indices mean another shape.
    const int shapeTypes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                              CONE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE};
    for (int kind = 0; kind < 5; ++kind)
    {
        SCOPED_TRACE(kind);
        // The scale of 2 is what tells the two kinds apart: the body's shape takes it as local
        // scaling, the ghost's shape stays at 1.
        const int entity = Place(float3{}, float3{}, float3{2.0f, 2.0f, 2.0f});
        const RigidBody& body = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f},
                                        [&](RigidBody& b)
                                        {
                                            b.mShapeType.mSelectedIndex = kind;
                                            b.mRadius = 0.5f;
                                            b.mHeight = 1.0f;
                                        });
        EXPECT_EQ(body.mBody->getCollisionShape()->getShapeType(), shapeTypes[kind]);
        ExpectNear(body.mBody->getCollisionShape()->getLocalScaling(), 2.0f, 2.0f, 2.0f);

        GhostObject& ghost = AddGhost(entity, float3{0.5f, 0.5f, 0.5f});
        ghost.ShapeType.mSelectedIndex = kind;
        ghost.Radius = 0.5f;
        ghost.Height = 1.0f;
        // AddGhost has already built a ghost from the earlier field values. Setting fields does
        // not change a finished shape, so Create has to run again and replace it.
        ghost.Create(TransformOf(entity));
        EXPECT_EQ(ghost.mGhost->getCollisionShape()->getShapeType(), shapeTypes[kind]);
        ExpectNear(ghost.mGhost->getCollisionShape()->getLocalScaling(), 1.0f, 1.0f, 1.0f);
    }
}

TEST_F(PhysicsBodies, CreatingTwiceKeepsOneObjectAndOneShapeEach)
{
    const int entity = Place(float3{});
    RigidBody& body = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
    GhostObject& ghost = AddGhost(entity, float3{1.0f, 1.0f, 1.0f});
    PickingComponent& picking = AddPicking(entity, float3{0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i)
    {
        body.Create(TransformOf(entity), float3{}, float3{});
        ghost.Create(TransformOf(entity));
        picking.Create(TransformOf(entity), float3{0.5f, 0.5f, 0.5f});
    }
    // Twelve builds have run by now, one per component at first and three more in the loop. Three
    // objects and three shapes remain, so each Create must release what its component held before.
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Physics().mShapes.size(), 3);

    // Remove takes the object out of the world, releases its shape and nulls the pointer; the
    // shape count shows that the second part is not forgotten.
    body.Remove();
    ghost.Remove();
    picking.Remove();
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Physics().mShapes.size(), 0);
    EXPECT_EQ(body.mBody, nullptr);
    body.Remove(); // harmless without a body
}

TEST_F(PhysicsBodies, ACopyNeverReachesItsSourcesObjects)
{
    const int source = Place(float3{0.0f, 5.0f, 0.0f});
    RigidBody& body = AddBody(source, 1.0f, float3{0.5f, 0.5f, 0.5f});
    AddGhost(source, float3{1.0f, 1.0f, 1.0f});
    AddPicking(source, float3{0.5f, 0.5f, 0.5f});
    // The raw pointer is kept to compare against later, after the registry has gained an entity
    // and the components have been copied.
    btRigidBody* sourceBody = body.mBody;

    // The lists null a duplicate's pointers; Create then builds its own objects.
    const int twin = Registry().DuplicateEntity(source);
    ASSERT_NE(twin, -1);
    EXPECT_EQ(BodyOf(twin).mBody, nullptr);
    CreateEntityColliders(Registry(), twin);
    ASSERT_NE(BodyOf(twin).mBody, nullptr);
    EXPECT_NE(BodyOf(twin).mBody, sourceBody);
    EXPECT_EQ(BodyOf(source).mBody, sourceBody);
    // Three objects for the source and three for the twin.
    EXPECT_EQ(ObjectCount(), 6);

    // A value copied by hand still points at the source's objects: every operation leaves them
    // alone and Remove only forgets them.
    RigidBody copy = BodyOf(source);
    // The copy came with the source's owner id. Once that is changed, it no longer agrees with the
    // user index of the body it points at, and this is what marks the body as someone else's.
    copy.mOwnerID = twin;
    GhostObject ghostCopy = Registry().GetComponent<GhostObject>(source);
    ghostCopy.mOwnerID = twin;
    PickingComponent pickingCopy = Registry().GetComponent<PickingComponent>(source);
    pickingCopy.mOwnerID = twin;
    // On a mass of 1 this impulse would give a speed of 100, so a y speed of 0 proves that it
    // never arrived.
    copy.ApplyImpulse(float3{0.0f, 100.0f, 0.0f});
    copy.SetPosition(float3{9.0f, 9.0f, 9.0f});
    EXPECT_FLOAT_EQ(sourceBody->getLinearVelocity().y(), 0.0f);
    EXPECT_FLOAT_EQ(BodyOf(source).GetPosition().y, 5.0f);
    EXPECT_TRUE(ghostCopy.GetOverlappingEntities().empty());
    copy.Remove();
    ghostCopy.Remove();
    pickingCopy.Remove();
    EXPECT_EQ(copy.mBody, nullptr);
    // The copies have dropped their pointers, while the objects and shapes of the source and the
    // twin are all still there.
    EXPECT_EQ(ObjectCount(), 6);
    EXPECT_EQ(Physics().mShapes.size(), 6);

    // Create on such a copy builds a body of its own and leaves the source's in the world.
    copy.Create(TransformOf(twin), float3{}, float3{});
    ASSERT_NE(copy.mBody, nullptr);
    EXPECT_EQ(copy.mBody->getUserIndex(), twin);
    // The twin's registry component already has a body, so this one comes on top as the seventh.
    EXPECT_EQ(ObjectCount(), 7);
    // The copy is a local value that the registry does not know, so its body is removed by hand.
    copy.Remove();
}

TEST_F(PhysicsBodies, RemovingComponentsReleasesTheirObjects)
{
    const int entity = Place(float3{});
    AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
    AddGhost(entity, float3{1.0f, 1.0f, 1.0f});
    AddPicking(entity, float3{0.5f, 0.5f, 0.5f});
    // Added after the first entity, so that its body component lies behind the one about to be
    // freed and gets moved when the gap is closed.
    const int other = Place(float3{3.0f, 0.0f, 0.0f});
    AddBody(other, 0.0f, float3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(ObjectCount(), 4);

    // Destroying the entity has to release its body, ghost and picking box together with their
    // shapes; of the four objects only the other entity's body is left.
    Registry().DestroyEntity(entity);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Physics().mShapes.size(), 1);
    // The value moved into the freed slot still owns its body.
    ASSERT_NE(BodyOf(other).OwnBody(), nullptr);
    // The move within the storage must leave the link in both directions: the component still
    // finds its body, and the body still names its entity.
    EXPECT_EQ(BodyOf(other).mBody->getUserIndex(), other);
}

TEST_F(PhysicsBodies, BadShapesAndTransformsBuildNothingAndWarn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* mName;
        int mShape;
        float3 mHalf;
        float mRadius;
        float3 mPosition;
        float3 mScale;
        // A ghost is never scaled, so the scale cases still build one.
        bool mGhostBuilt;
    };
    const float3 one{1.0f, 1.0f, 1.0f};
    // Valid shape indices run from 0 to 4. Sizes are judged twice, as configured and after
    // scaling: a half extent of 1 is fine by itself but becomes 1e20 under that scale. Each row
    // spoils one input and leaves the others usable, so a refusal can be traced to it.
    const Case cases[] = {
        {"shape index 9", 9, {0.5f, 0.5f, 0.5f}, 0.0f, {}, one, false},
        {"shape index -1", -1, {0.5f, 0.5f, 0.5f}, 0.0f, {}, one, false},
        {"negative extent", 0, {0.5f, -1.0f, 0.5f}, 0.0f, {}, one, false},
        {"huge extent", 0, {1e30f, 1.0f, 1.0f}, 0.0f, {}, one, false},
        {"huge after scaling", 0, {1.0f, 1.0f, 1.0f}, 0.0f, {}, {1e20f, 1.0f, 1.0f}, true},
        {"negative radius", 1, {}, -2.0f, {}, one, false},
        {"NaN extent", 4, {nan, 1.0f, 1.0f}, 0.0f, {}, one, false},
        {"infinite position", 0, {0.5f, 0.5f, 0.5f}, 0.0f, {inf, 0.0f, 0.0f}, one, false},
        {"NaN scale", 0, {0.5f, 0.5f, 0.5f}, 0.0f, {}, {1.0f, nan, 1.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new capture for each case, so that a warning from an earlier row cannot satisfy this
        // one.
        TolvekTest::EngineLogCapture log;
        const int entity = Place(c.mPosition, float3{}, c.mScale);
        Registry().AddComponent<RigidBody>(entity);
        RigidBody& body = BodyOf(entity);
        body.mShapeType.mSelectedIndex = c.mShape;
        body.mHalfExtent = c.mHalf;
        body.mRadius = c.mRadius;
        body.Create(TransformOf(entity), float3{}, float3{});
        EXPECT_EQ(body.mBody, nullptr);
        // The bad index is left as it was configured and not clamped to a valid shape.
        EXPECT_EQ(body.mShapeType.mSelectedIndex, c.mShape);
        // The warning has to name both the operation and the entity, or the faulty object could
        // not be found in a scene.
        EXPECT_TRUE(log.Contains("RigidBody::Create") &&
                    log.Contains("entity " + std::to_string(entity)));

        Registry().AddComponent<GhostObject>(entity);
        GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
        ghost.ShapeType.mSelectedIndex = c.mShape;
        ghost.HalfExtent = c.mHalf;
        ghost.Radius = c.mRadius;
        ghost.Create(TransformOf(entity));
        // Shape and position faults stop the ghost as well; a bad scale does not, because it is
        // never applied to it.
        EXPECT_EQ(ghost.mGhost != nullptr, c.mGhostBuilt);
    }
    // Only the two ghosts of the scale cases reached the world.
    EXPECT_EQ(ObjectCount(), 2);

    TolvekTest::EngineLogCapture log;
    const int entity = Place(float3{}, float3{}, float3{1.0f, 1.0f, 1.0f});
    Registry().AddComponent<PickingComponent>(entity);
    // Picking boxes take their half extents as an argument, so the negative size enters here and
    // not through a field.
    Registry().GetComponent<PickingComponent>(entity).Create(TransformOf(entity),
                                                             float3{-1.0f, 1.0f, 1.0f});
    EXPECT_EQ(Registry().GetComponent<PickingComponent>(entity).mObject, nullptr);
    EXPECT_TRUE(log.Contains("PickingComponent::Create"));
}

TEST_F(PhysicsBodies, BodyOperationsRefuseNonFiniteArgumentsWithOneWarningPerEntity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int entity = Place(float3{});
    RigidBody& body = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
    // Capturing starts once the body is built, so the single line counted below can come only from
    // the calls that follow.
    TolvekTest::EngineLogCapture log;
    body.SetVelocity(float3{nan, 0.0f, 0.0f});
    body.ApplyForce(float3{0.0f, nan, 0.0f});
    body.ApplyImpulse(float3{0.0f, 0.0f, nan});
    body.SetPosition(float3{nan, nan, nan});
    body.SetRotation(Quaternion{nan, 0.0f, 0.0f, 1.0f});
    // Five refused calls on the same entity, by five different operations, yet one line: the
    // warning is limited per entity and not per operation. Code that repeats a bad call every
    // frame therefore does not flood the log.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The checks read Bullet's own state, since a single NaN in there would spread through every
    // later step.
    const btVector3 v = body.mBody->getLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()));
    const float3 p = body.GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(body.mBody->getWorldTransform().getRotation().x()));

    // The physics pass skips a non-finite Transform.
    TransformOf(entity).mPosition.x = nan;
    // The NaN was written straight into the Transform, past the checks of the setters, so the step
    // itself has to keep it away from the body.
    Frame();
    EXPECT_TRUE(std::isfinite(body.mBody->getWorldTransform().getOrigin().x()));
}

TEST_F(PhysicsBodies, VelocityStopAndMovingFollowTheBodyKind)
{
    const int entity = Place(float3{});
    RigidBody& mover = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f},
                               [](RigidBody& b) { b.mIsKinematic = true; });
    EXPECT_FALSE(mover.IsMoving());
    mover.SetVelocity(float3{1.0f, 0.0f, 0.0f});
    // A kinematic body counts as moving as long as its stored velocity is not zero.
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(mover.mBody->getActivationState(), DISABLE_DEACTIVATION);
    mover.Stop();
    // Bullet keeps a body set never to sleep awake; only the stored velocity is gone.
    EXPECT_EQ(mover.mBody->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_FALSE(mover.IsMoving());

    const int dynamic = Place(float3{5.0f, 0.0f, 0.0f});
    // Gravity is off so that the total force read after Stop holds nothing but what this test
    // applied.
    RigidBody& body =
        AddBody(dynamic, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    body.SetVelocity(float3{0.0f, 0.0f, 2.0f});
    ExpectNear(body.mBody->getLinearVelocity(), 0.0f, 0.0f, 2.0f);
    body.ApplyForce(float3{1.0f, 0.0f, 0.0f});
    // Set on the Bullet body directly, to show what Stop leaves alone: it clears linear velocity
    // and forces, but the spin of 3 remains.
    body.mBody->setAngularVelocity(btVector3(0.0f, 3.0f, 0.0f));
    body.Stop();
    ExpectNear(body.mBody->getLinearVelocity(), 0.0f, 0.0f, 0.0f);
    ExpectNear(body.mBody->getTotalForce(), 0.0f, 0.0f, 0.0f);
    ExpectNear(body.mBody->getAngularVelocity(), 0.0f, 3.0f, 0.0f);
    // A dynamic body answers by whether it is awake, not by its speed. It still counts as moving
    // after Stop, and putting it to sleep turns the answer to false although the spin is
    // unchanged.
    EXPECT_TRUE(body.IsMoving());
    // Bullet ignores this call on a body that is set never to sleep, so it works only because this
    // body is dynamic and not kinematic like the one above.
    body.mBody->setActivationState(ISLAND_SLEEPING);
    EXPECT_FALSE(body.IsMoving());

    // Without a body every operation is harmless and answers the empty value.
    RigidBody none;
    none.ApplyImpulse(float3{1.0f, 1.0f, 1.0f});
    none.Stop();
    EXPECT_FALSE(none.IsMoving());
    EXPECT_FLOAT_EQ(none.GetPosition().x, 0.0f);
}

TEST_F(PhysicsBodies, APickingBoxOfUnitHalfExtentsAtScaleTwoReaches2Point1)
{
    const int entity = Place(float3{1.0f, 2.0f, 3.0f}, float3{}, float3{2.0f, 2.0f, 2.0f});
    const PickingComponent& picking = AddPicking(entity, float3{1.0f, 1.0f, 1.0f});
    // The half extents of 1 at scale 2 give 2, and the box reaches another 0.1 beyond that on
    // every side. On x that is from 1 - 2.1 = -1.1 to 1 + 2.1 = 3.1.
    ExpectNear(Aabb(picking.mObject, false), 1.0f - 2.1f, 2.0f - 2.1f, 3.0f - 2.1f);
    ExpectNear(Aabb(picking.mObject, true), 1.0f + 2.1f, 2.0f + 2.1f, 3.0f + 2.1f);
    // The box can be found by queries, but nothing is pushed away by it.
    EXPECT_NE(picking.mObject->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE, 0);
}

TEST_F(PhysicsBodies, AGhostListsOnlyTheSolidBodiesOverlappingIt)
{
    const int volume = Place(float3{});
    const GhostObject& ghost = AddGhost(volume, float3{2.0f, 2.0f, 2.0f});
    // The other ghost and the picking box both lie inside the volume. Their groups, 16 and 8, are
    // missing from a ghost's mask of 98, so they must not be listed.
    AddGhost(Place(float3{0.5f, 0.0f, 0.0f}), float3{1.0f, 1.0f, 1.0f});
    AddPicking(Place(float3{-0.5f, 0.0f, 0.0f}), float3{1.0f, 1.0f, 1.0f});
    const int cell = Place(float3{0.0f, 0.5f, 0.0f});
    // Without gravity the bodies stay where they were placed while the Frame below runs.
    AddBody(cell, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    const int passable = Place(float3{0.0f, -0.5f, 0.0f});
    RigidBody& ghostly =
        AddBody(passable, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    // Its group and mask still let it pair with the ghost, so the filter alone would list it; the
    // list has to look at this flag as well.
    ghostly.mBody->setCollisionFlags(ghostly.mBody->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A body of mass 0 in the static row triggers ghosts too.
    const int pad = Place(float3{1.5f, 0.0f, 0.0f});
    // With a mass of 0 it falls into group 2, which is part of 98 = 64 + 32 + 2. Group 4, for a
    // kinematic body with a mass, is not.
    AddBody(pad, 0.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mIsKinematic = true; });
    // A kinematic body with a mass does not.
    AddBody(Place(float3{-1.5f, 0.0f, 0.0f}), 1.0f, float3{0.5f, 0.5f, 0.5f},
            [](RigidBody& b) { b.mIsKinematic = true; });

    // The overlapping pairs are brought up to date by the step; before it the list could not be
    // relied on.
    Frame();
    std::vector<int> listed = ghost.GetOverlappingEntities();
    // The order of the list is not part of the contract, so both sides are sorted before they are
    // compared.
    std::sort(listed.begin(), listed.end());
    std::vector<int> expected{cell, pad};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

TEST_F(PhysicsBodies, AGhostMovedAwayWhilePlayIsOffListsNothing)
{
    const int volume = Place(float3{});
    const GhostObject& ghost = AddGhost(volume, float3{2.0f, 2.0f, 2.0f});
    const int cell = Place(float3{0.0f, 0.0f, 0.0f});
    AddBody(cell, 1.0f, float3{0.5f, 0.5f, 0.5f});
    // Finds the pairs without simulating, which stands in for the step that does not happen while
    // play is off.
    Physics().mWorld->computeOverlappingPairs();
    ASSERT_EQ(ghost.GetOverlappingEntities(), std::vector<int>{cell});

    TransformOf(volume).mPosition = float3{50.0f, 0.0f, 0.0f};
    // Moving the object is not enough here. The sync has to refresh its pairs too, or the cell
    // would stay listed until the next step.
    Physics().SyncEntityToPhysics(volume);
    EXPECT_TRUE(ghost.GetOverlappingEntities().empty());

    // And back: the pair returns without a step.
    TransformOf(volume).mPosition = float3{0.0f, 0.0f, 0.0f};
    Physics().SyncEntityToPhysics(volume);
    EXPECT_EQ(ghost.GetOverlappingEntities(), std::vector<int>{cell});

    // The body moved away instead.
    TransformOf(cell).mPosition = float3{0.0f, 40.0f, 0.0f};
    // The same must hold when the body leaves and the ghost stays, so the sync cannot be limited
    // to ghosts.
    Physics().SyncEntityToPhysics(cell);
    EXPECT_TRUE(ghost.GetOverlappingEntities().empty());
}

TEST_F(PhysicsBodies, AGhostsBoxIsItsShapesAndStaysPutWhileTheWorldSteps)
{
    const int volume = Place(float3{1.0f, 0.0f, 0.0f});
    Registry().AddComponent<GhostObject>(volume);
    GhostObject& g = Registry().GetComponent<GhostObject>(volume);
    g.HalfExtent = float3{2.0f, 2.0f, 2.0f};
    g.OffSet = float3{0.0f, 1.0f, 0.0f};
    g.Create(TransformOf(volume));
    // The centre is the position plus OffSet, (1, 1, 0), and the half extents are 2. That gives -1
    // to 3 on x and y, and an upper z of 2.
    const GhostAabb before = g.GetAabb();
    EXPECT_FLOAT_EQ(before.mMin.x, -1.0f);
    EXPECT_FLOAT_EQ(before.mMin.y, -1.0f);
    EXPECT_FLOAT_EQ(before.mMax.x, 3.0f);
    EXPECT_FLOAT_EQ(before.mMax.y, 3.0f);
    EXPECT_FLOAT_EQ(before.mMax.z, 2.0f);
    // Stepping refreshes the broadphase, whose boxes Bullet pads. The box reported here must not
    // pick up that padding, nor may the ghost drift or fall.
    for (int i = 0; i < 60; ++i)
        Frame();
    const GhostAabb after = g.GetAabb();
    EXPECT_FLOAT_EQ(after.mMin.x, before.mMin.x);
    EXPECT_FLOAT_EQ(after.mMax.y, before.mMax.y);
    EXPECT_FLOAT_EQ(after.mMax.z, before.mMax.z);

    // A ghost that was never created answers with a zero box and an empty list.
    GhostObject none;
    EXPECT_FLOAT_EQ(none.GetAabb().mMax.x, 0.0f);
    EXPECT_TRUE(none.GetOverlappingEntities().empty());
}

TEST_F(PhysicsBodies, ComponentDefaultsAndCopyRules)
{
    const RigidBody body;
    EXPECT_EQ(body.mOwnerID, -1);
    EXPECT_TRUE(body.mGravity);
    EXPECT_FALSE(body.mIsKinematic || body.mInvisWall || body.mIsParticle);
    EXPECT_FLOAT_EQ(body.mHalfExtent.y, 0.5f);
    EXPECT_EQ(body.mShapeType.GetCount(), 5u);
    // Index 4 is the last entry and matches the cylinder at the end of the shape table.
    EXPECT_EQ(body.mShapeType.GetString(4), "Cylinder");
    EXPECT_EQ(RigidBody(7).mOwnerID, 7);

    // A body copy takes every member, the pointer and the owner included.
    const int entity = Place(float3{});
    RigidBody& source = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f},
                                [](RigidBody& b) {
                                    b.mKinematicVelocity = float3{1.0f, 2.0f, 3.0f};
                                });
    const RigidBody copy = source;
    // Both values now point at one Bullet body, so copying alone never creates anything in the
    // world.
    EXPECT_EQ(copy.mBody, source.mBody);
    EXPECT_EQ(copy.mOwnerID, entity);
    EXPECT_FLOAT_EQ(copy.mKinematicVelocity.z, 3.0f);

    GhostObject ghost(4);
    // Copying and assigning do not carry ScriptFlag over: the result has it true although the
    // source has false. The radius and the owner do come along. A move, in contrast, keeps the
    // false.
    ghost.ScriptFlag = false;
    ghost.Radius = 2.0f;
    GhostObject assigned;
    assigned = ghost;
    EXPECT_TRUE(assigned.ScriptFlag);
    EXPECT_FLOAT_EQ(assigned.Radius, 2.0f);
    EXPECT_EQ(assigned.mOwnerID, 4);
    const GhostObject constructed(ghost);
    EXPECT_TRUE(constructed.ScriptFlag);
    // The move comes last because the source is not to be read after it.
    const GhostObject moved(std::move(ghost));
    EXPECT_FALSE(moved.ScriptFlag);
}

TEST_F(PhysicsBodies, APrefabInstanceGetsTheSavedBodyValues)
{
    const int source = Place(float3{0.0f, 2.0f, 0.0f});
    AddBody(source, 1.0f, float3{0.5f, 0.5f, 0.5f},
            [](RigidBody& b)
            {
                // Gravity and the wall flag are set against their defaults, true and false, so a
                // value lost while saving or loading shows up below.
                b.mGravity = false;
                b.mDamping = 0.3f;
                b.mInvisWall = true;
            });
    Registry().SaveEntityAsArchetype("PhysicsProbe", source);
    const int instance = Registry().InstantiateArchetype("PhysicsProbe");
    ASSERT_NE(instance, -1);
    // The Bullet objects are built in this separate call, from the values the instance received.
    CreateEntityColliders(Registry(), instance);
    const RigidBody& body = BodyOf(instance);
    EXPECT_FALSE(body.mGravity);
    EXPECT_FLOAT_EQ(body.mDamping, 0.3f);
    EXPECT_TRUE(body.mInvisWall);
    ASSERT_NE(body.OwnBody(), nullptr);
    // A pointer taken over from the saved entity would make the two share a body.
    EXPECT_NE(body.mBody, BodyOf(source).mBody);
    // With a mass of 1 the body would be in group 32; the saved wall flag moves it to 128. So the
    // loaded values were in place before the body was built.
    EXPECT_EQ(body.mBody->getBroadphaseHandle()->m_collisionFilterGroup, 128);
    EXPECT_FLOAT_EQ(body.mBody->getLinearDamping(), 0.3f);
    ExpectNear(body.mBody->getGravity(), 0.0f, 0.0f, 0.0f);
}

} // namespace
