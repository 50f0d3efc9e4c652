/*
 * Checks the physics system against hand-computed motion, Bullet's own objects and recorded debug
 * lines. A typical test places an entity, builds a body, ghost or picking box from its Transform,
 * runs frames, then compares the Transform with the Bullet object. Each frame pushes Transforms
 * into the world, takes one fixed step and copies the results back, so a change made between
 * frames shows only after the next one. The registry, physics system and line list are singletons
 * shared by the tests; the fixture empties them before and after each test, and a test that alters
 * other shared state must restore it itself.
 */
#include "engine/core/SceneManager.h"
#include "engine/meta/Serializer.h"
#include "tests/support/ShellSupport.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace PhysicsTestSupport;

namespace
{

// Adds nothing to the fixture and only gives these tests their suite name. gtest builds a new
// fixture object per test, so whatever could carry over lives in the engine singletons, not here.
class PhysicsWorld : public PhysicsTest
{
};

// A magnitude, so the formulas supply the minus sign. It is a double to keep rounding in the
// expected values far below the 1e-5 tolerance.
constexpr double kGravity = 9.8;

// Velocity is updated before position, so after n steps the fall is g*dt*dt*(1 + 2 + ... + n),
// which is n(n + 1)/2 and not the n*n/2 of continuous motion. The Transform shows the sum for n -
// 1 steps. With dt = 1/60, frame 1 puts the body at -0.00272 and the Transform at 0; frame 2 puts
// them at -0.00817 and -0.00272.
TEST_F(PhysicsWorld, ADroppedBodyFallsByExactFixedStepsAndItsTransformLagsOneStep)
{
    const int entity = Place(float3{0.0f, 0.0f, 0.0f});
    RigidBody& body = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
    const double dt = kStep;
    for (int n = 1; n <= 30; ++n)
    {
        Frame();
        SCOPED_TRACE(n);
        const double world = -kGravity * dt * dt * n * (n + 1) / 2.0;
        const double shown = -kGravity * dt * dt * (n - 1) * n / 2.0;
        EXPECT_NEAR(body.mBody->getWorldTransform().getOrigin().y(), world, 1e-5);
        EXPECT_NEAR(TransformOf(entity).mPosition.y, shown, 1e-5);
        EXPECT_TRUE(TransformOf(entity).mDirty);
    }
}

// Unlike a dynamic body, a kinematic one shows no lag: Transform and body agree after every frame.
// At 1 unit a second, 20 frames give 20/60 = 0.333.
TEST_F(PhysicsWorld, AKinematicBodyAdvancesByItsStoredVelocity)
{
    const int entity = Place(float3{});
    RigidBody& body = AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f},
                              [](RigidBody& b) { b.mIsKinematic = true; });
    body.SetVelocity(float3{1.0f, 0.0f, 0.0f});
    for (int n = 1; n <= 20; ++n)
    {
        Frame();
        EXPECT_NEAR(TransformOf(entity).mPosition.x, n * static_cast<double>(kStep), 1e-5);
        EXPECT_NEAR(body.GetPosition().x, n * static_cast<double>(kStep), 1e-5);
    }
    body.Stop();
    // Read before the extra frame, so any velocity left after Stop would show as a difference.
    const float stopped = TransformOf(entity).mPosition.x;
    Frame();
    EXPECT_FLOAT_EQ(TransformOf(entity).mPosition.x, stopped);
}

TEST_F(PhysicsWorld, AnOffCentreImpulseTurnsABodyAboutYOnly)
{
    const int entity = Place(float3{});
    RigidBody& body =
        AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    // The torque is the arm crossed with the impulse: (1, 1, 0) x (0, 0, 1) = (1, -1, 0). The
    // arm's Y part is there on purpose: it would tip the body about X, so the zero X spin below
    // proves that turning is limited to Y.
    body.mBody->applyImpulse(btVector3(0.0f, 0.0f, 1.0f), btVector3(1.0f, 1.0f, 0.0f));
    Frame();
    const btVector3 spin = body.mBody->getAngularVelocity();
    EXPECT_FLOAT_EQ(spin.x(), 0.0f);
    EXPECT_FLOAT_EQ(spin.z(), 0.0f);
    // Only the sign and a minimum size are checked, which leaves the test independent of the box's
    // exact inertia.
    EXPECT_LT(spin.y(), -0.1f);
}

TEST_F(PhysicsWorld, WithoutGravityABodyFloatsUntilPushed)
{
    const int entity = Place(float3{0.0f, 3.0f, 0.0f});
    RigidBody& body =
        AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FLOAT_EQ(TransformOf(entity).mPosition.y, 3.0f);
    body.ApplyImpulse(float3{0.0f, 1.0f, 0.0f});
    // One frame would not do: the Transform of a dynamic body is a step behind, so it would still
    // read 3.0 after the first.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_GT(TransformOf(entity).mPosition.y, 3.0f);
}

// The boxes are one unit tall and start half a unit apart, so they already overlap. Both must end
// with their centres at 0.5, the half extent above the floor's top; if they collided, the upper
// would rest near 1.5. The 180 frames are three seconds, while the longer drop of 2 units takes
// about 0.64.
TEST_F(PhysicsWorld, DynamicBodiesPassThroughEachOtherAndLandOnTheFloor)
{
    Floor();
    const int lower = Place(float3{0.0f, 2.0f, 0.0f});
    const int upper = Place(float3{0.0f, 2.5f, 0.0f});
    AddBody(lower, 1.0f, float3{0.5f, 0.5f, 0.5f});
    AddBody(upper, 1.0f, float3{0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 180; ++i)
        Frame();
    EXPECT_NEAR(TransformOf(lower).mPosition.y, 0.5f, 0.05f);
    EXPECT_NEAR(TransformOf(upper).mPosition.y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorld, RaysHitOnlyStaticBodies)
{
    // Everything added after the floor hangs above it on the ray's path, at heights 3 to 8, so
    // each object would be hit before the floor if rays did not skip its kind.
    const int floor = Floor();
    AddBody(Place(float3{0.0f, 3.0f, 0.0f}), 1.0f, float3{1.0f, 1.0f, 1.0f},
            [](RigidBody& b) { b.mGravity = false; });
    AddBody(Place(float3{0.0f, 5.0f, 0.0f}), 1.0f, float3{1.0f, 0.2f, 1.0f},
            [](RigidBody& b) { b.mInvisWall = true; });
    AddBody(Place(float3{0.0f, 6.0f, 0.0f}), 1.0f, float3{1.0f, 0.2f, 1.0f},
            [](RigidBody& b) { b.mIsKinematic = true; });
    AddGhost(Place(float3{0.0f, 7.0f, 0.0f}), float3{1.0f, 0.2f, 1.0f});
    AddPicking(Place(float3{0.0f, 8.0f, 0.0f}), float3{1.0f, 0.2f, 1.0f});
    Frame();

    // The odd starting value shows that the call writes the point, both on a hit and on a miss.
    float3 hit{5.0f, 5.0f, 5.0f};
    EXPECT_EQ(Physics().RayCast(float3{0.0f, 10.0f, 0.0f}, float3{0.0f, -10.0f, 0.0f}, hit), floor);
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);

    // x = 100 lies far beyond the floor's half width of 20. A miss must answer -1 and also reset
    // the point to zero, so the caller's old value does not survive.
    hit = float3{5.0f, 5.0f, 5.0f};
    EXPECT_EQ(Physics().RayCast(float3{100.0f, 10.0f, 0.0f}, float3{100.0f, -10.0f, 0.0f}, hit),
              -1);
    EXPECT_FLOAT_EQ(hit.x, 0.0f);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    EXPECT_FLOAT_EQ(hit.z, 0.0f);

    hit = float3{5.0f, 5.0f, 5.0f};
    // A ray with a NaN end counts as a miss and gets the same zeroed point.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Physics().RayCast(float3{0.0f, 10.0f, 0.0f}, float3{0.0f, nan, 0.0f}, hit), -1);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

TEST_F(PhysicsWorld, ARayAnswersTheEntityOfAStaticBoxAtTheOrigin)
{
    // Entity 0 at (0,0,0): a hit is told from a miss by -1, never by the hit point.
    const int box = Place(float3{});
    // The test is only meaningful for id 0, the one a caller could mistake for "nothing hit", so
    // it stops here if the registry hands out another.
    ASSERT_EQ(box, 0);
    AddBody(box, 0.0f, float3{1.0f, 1.0f, 1.0f});
    const int pad = Place(float3{10.0f, 0.0f, 0.0f});
    // With zero mass the kinematic flag does not hide the box from rays, whereas the kinematic
    // body of mass 1 in the previous test is skipped.
    AddBody(pad, 0.0f, float3{1.0f, 1.0f, 1.0f}, [](RigidBody& b) { b.mIsKinematic = true; });
    float3 hit;
    EXPECT_EQ(Physics().RayCast(float3{0.0f, 0.0f, -5.0f}, float3{0.0f, 0.0f, 5.0f}, hit), 0);
    EXPECT_NEAR(hit.z, -1.0f, 1e-4f);
    EXPECT_EQ(Physics().RayCast(float3{10.0f, 5.0f, 0.0f}, float3{10.0f, -5.0f, 0.0f}, hit), pad);
}

// The child has no body, so only the hierarchy can move it. Its position is kept in world space:
// it starts one unit above the parent and must change by the same amount each frame.
TEST_F(PhysicsWorld, AChildFollowsItsFallingParent)
{
    const int parent = Place(float3{0.0f, 10.0f, 0.0f});
    AddBody(parent, 1.0f, float3{0.5f, 0.5f, 0.5f});
    const int child = Place(float3{2.0f, 11.0f, 0.0f});
    Registry().SetParent(parent, child);
    for (int n = 0; n < 20; ++n)
    {
        // Cleared before each frame so that a set flag can only come from that frame.
        TransformOf(child).mDirty = false;
        Frame();
        EXPECT_NEAR(TransformOf(child).mPosition.y - 11.0f, TransformOf(parent).mPosition.y - 10.0f,
                    1e-5f);
        EXPECT_FLOAT_EQ(TransformOf(child).mPosition.x, 2.0f);
        // The first frame is exempt because the parent's Transform, one step behind its body, has
        // not moved yet.
        if (n > 0)
        {
            EXPECT_TRUE(TransformOf(child).mDirty);
        }
    }
    // Proves the pair really fell. After 20 frames the Transforms show 19 steps: 9.8/3600 * 190 =
    // 0.517, which puts the child near 10.483.
    EXPECT_LT(TransformOf(child).mPosition.y, 10.5f);
}

TEST_F(PhysicsWorld, AComponentWithoutABodyLeavesItsTransformAlone)
{
    const int entity = Place(float3{1.0f, 2.0f, 3.0f}, float3{0.0f, 45.0f, 0.0f});
    // The component is added but Create is not called, so there is no Bullet body to read back.
    // Syncing must then leave position, rotation and children as they were.
    Registry().AddComponent<RigidBody>(entity);
    const int child = Place(float3{4.0f, 4.0f, 4.0f});
    Registry().SetParent(entity, child);
    const Quaternion turned = TransformOf(entity).mQuat;
    Frame();
    EXPECT_FLOAT_EQ(TransformOf(entity).mPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(TransformOf(entity).mQuat.y, turned.y);
    EXPECT_FLOAT_EQ(TransformOf(child).mPosition.x, 4.0f);
}

// For a static body the Transform is the authority and the body follows, the reverse of a dynamic
// one.
TEST_F(PhysicsWorld, StaticBodiesFollowTheirTransformsEveryFrame)
{
    const int entity = Place(float3{1.0f, 0.0f, 0.0f}, float3{0.0f, 30.0f, 0.0f});
    RigidBody& body = AddBody(entity, 0.0f, float3{0.5f, 0.5f, 0.5f},
                              [](RigidBody& b) {
                                  b.mOffset = float3{0.0f, 0.1f, 0.0f};
                              });
    for (int i = 0; i < 3; ++i)
        Frame();
    const float3 settled = TransformOf(entity).mPosition;
    EXPECT_NEAR(settled.x, 1.0f, 1e-6f);

    // A script's move of the body is undone by the next frame, as the Transform says.
    body.SetPosition(float3{7.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FLOAT_EQ(body.GetPosition().x, settled.x);
    EXPECT_FLOAT_EQ(TransformOf(entity).mPosition.x, settled.x);

    // A new Transform reaches the motion state, and the rotation the body.
    TransformOf(entity).mPosition = float3{4.0f, 0.0f, 0.0f};
    // Only the quaternion is written here, not the degrees in mRotation, so the turn checked below
    // must reach the body from mQuat.
    EulerDegreesToQuat(float3{0.0f, 60.0f, 0.0f}, TransformOf(entity).mQuat);
    const Quaternion turned = TransformOf(entity).mQuat;
    Frame();
    EXPECT_NEAR(body.GetPosition().x, 4.0f, 1e-6f);
    EXPECT_NEAR(body.mBody->getWorldTransform().getRotation().y(), turned.y, 1e-6f);
    EXPECT_NEAR(TransformOf(entity).mPosition.x, 4.0f, 1e-6f);
    // Nothing moves in the next frame, yet the flag must come back: a static body marks its
    // Transform dirty every frame, not just on a change.
    TransformOf(entity).mDirty = false;
    Frame();
    EXPECT_TRUE(TransformOf(entity).mDirty);
}

TEST_F(PhysicsWorld, PickingBoxesFollowTheirTransformsInPlay)
{
    const int entity = Place(float3{});
    const PickingComponent& picking = AddPicking(entity, float3{0.5f, 0.5f, 0.5f});
    // Changed after the box was built, so only the frame's sync can carry the new place and scale
    // to Bullet.
    TransformOf(entity).mPosition = float3{3.0f, 0.0f, 0.0f};
    TransformOf(entity).mScale = float3{2.0f, 2.0f, 2.0f};
    Frame();
    btVector3 min;
    btVector3 max;
    Physics().mBroadphase->getAabb(picking.mObject->getBroadphaseHandle(), min, max);
    // Half extent 0.5 at scale 2 is 1.0. The 1.05 with a tolerance of 0.05 accepts 1.0 to 1.1,
    // leaving room for the margin Bullet adds to its bounding boxes.
    EXPECT_NEAR(min.x(), 3.0f - 1.05f, 0.05f);
    EXPECT_NEAR(max.x(), 3.0f + 1.05f, 0.05f);
}

TEST_F(PhysicsWorld, AChildsPickingBoxKeepsUpWithItsFastParent)
{
    // A parent at 60 units a second moves its child a whole unit a frame, twice the box's size.
    const int parent = Place(float3{});
    RigidBody& body =
        AddBody(parent, 1.0f, float3{0.5f, 0.5f, 0.5f}, [](RigidBody& b) { b.mGravity = false; });
    body.SetVelocity(float3{60.0f, 0.0f, 0.0f});
    const int child = Place(float3{0.0f, 3.0f, 0.0f});
    Registry().SetParent(parent, child);
    const PickingComponent& picking = AddPicking(child, float3{0.25f, 0.25f, 0.25f});
    for (int n = 0; n < 5; ++n)
    {
        SCOPED_TRACE(n);
        Frame();
        btVector3 min;
        btVector3 max;
        Physics().mBroadphase->getAabb(picking.mObject->getBroadphaseHandle(), min, max);
        // The child's position is read after the frame. A box synced only before the step would
        // trail by a whole unit, far more than its half size of 0.25, and fail to cover this x.
        const float x = TransformOf(child).mPosition.x;
        EXPECT_LE(min.x(), x);
        EXPECT_GE(max.x(), x);
    }
    // Without this the loop would also pass if nothing had moved at all.
    EXPECT_GT(TransformOf(child).mPosition.x, 2.0f);
}

TEST_F(PhysicsWorld, SyncEntityMovesScalesAndTurnsEveryObjectOfTheEntity)
{
    const int entity = Place(float3{});
    RigidBody& body = AddBody(entity, 0.0f, float3{0.5f, 0.5f, 0.5f},
                              [](RigidBody& b) {
                                  b.mOffset = float3{0.0f, 1.0f, 0.0f};
                              });
    const GhostObject& ghost = AddGhost(entity, float3{1.0f, 1.0f, 1.0f});
    const PickingComponent& picking = AddPicking(entity, float3{0.5f, 0.5f, 0.5f});
    Transform& transform = TransformOf(entity);
    transform.mPosition = float3{5.0f, 0.0f, 0.0f};
    transform.mScale = float3{3.0f, 3.0f, 3.0f};
    EulerDegreesToQuat(float3{0.0f, 90.0f, 0.0f}, transform.mQuat);
    // Called directly with no frame, so every change below comes from this one call and not from a
    // simulation step.
    Physics().SyncEntityToPhysics(entity);

    EXPECT_FLOAT_EQ(body.mBody->getWorldTransform().getOrigin().x(), 5.0f);
    // The offset of 1 is added as it stands and is not multiplied by the scale of 3.
    EXPECT_FLOAT_EQ(body.mBody->getWorldTransform().getOrigin().y(), 1.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 5.0f);
    // Scale reaches the body's shape but not the ghost's, which stays at 1 below although the
    // ghost moves along.
    EXPECT_FLOAT_EQ(body.mBody->getCollisionShape()->getLocalScaling().x(), 3.0f);
    EXPECT_NEAR(body.mBody->getWorldTransform().getRotation().y(), transform.mQuat.y, 1e-6f);
    EXPECT_FLOAT_EQ(ghost.mGhost->getWorldTransform().getOrigin().x(), 5.0f);
    EXPECT_FLOAT_EQ(ghost.mGhost->getCollisionShape()->getLocalScaling().x(), 1.0f);
    EXPECT_FLOAT_EQ(picking.mObject->getWorldTransform().getOrigin().x(), 5.0f);
    btVector3 min;
    btVector3 max;
    Physics().mBroadphase->getAabb(body.mBody->getBroadphaseHandle(), min, max);
    // Half extent 0.5 at scale 3 is 1.5. The quarter turn does not change the bounds of a cube.
    EXPECT_NEAR(max.x(), 5.0f + 1.5f, 0.05f);
    // A static body's box moved, so a ray finds it at the new place.
    float3 hit;
    EXPECT_EQ(Physics().RayCast(float3{5.0f, 10.0f, 0.0f}, float3{5.0f, -10.0f, 0.0f}, hit),
              entity);
}

// The vertices recorded since the last clear, by colour.
int CountColour(const float4& colour)
{
    int count = 0;
    for (const LineVertex& vertex : RenderEngine::GetInstance().mDebugLines.Vertices())
    {
        // An exact float comparison: a colour that is off by any rounding is not counted, so the
        // values passed in must equal the drawn ones bit for bit.
        if (vertex.mColour.x == colour.x && vertex.mColour.y == colour.y &&
            vertex.mColour.z == colour.z && vertex.mColour.w == colour.w)
            ++count;
    }
    return count;
}

// No frame runs here, so the objects stay at the origin in the states set by hand. Counts are in
// vertices, two per line: a box has 12 edges, hence 24.
TEST_F(PhysicsWorld, DebugDrawingColoursEachKindOfObject)
{
    const float4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const float4 magenta{1.0f, 0.0f, 1.0f, 1.0f};
    const float4 amber{1.0f, 0.8f, 0.0f, 1.0f};
    const float4 green{0.0f, 1.0f, 0.0f, 1.0f};
    const float4 red{1.0f, 0.0f, 0.0f, 1.0f};
    const float4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    const float4 pink{1.0f, 0.5f, 1.0f, 1.0f};

    RigidBody& passable = AddBody(Place(float3{}), 0.0f, float3{0.5f, 0.5f, 0.5f});
    // The flag is set on the Bullet body itself, which exists only once AddBody has called Create.
    passable.mBody->setCollisionFlags(passable.mBody->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
    AddBody(Place(float3{}), 0.0f, float3{0.5f, 0.5f, 0.5f},
            [](RigidBody& b) { b.mInvisWall = true; });
    // Two identical static boxes, which is why one colour is expected 48 times.
    AddBody(Place(float3{}), 0.0f, float3{0.5f, 0.5f, 0.5f});
    AddBody(Place(float3{}), 0.0f, float3{0.5f, 0.5f, 0.5f});
    RigidBody& moving = AddBody(Place(float3{}), 1.0f, float3{0.5f, 0.5f, 0.5f},
                                [](RigidBody& b) { b.mGravity = false; });
    moving.SetVelocity(float3{0.0f, 0.0f, 2.0f});
    RigidBody& resting = AddBody(Place(float3{}), 1.0f, float3{0.5f, 0.5f, 0.5f},
                                 [](RigidBody& b)
                                 {
                                     b.mShapeType.mSelectedIndex = 1;
                                     b.mRadius = 0.5f;
                                 });
    resting.mBody->setActivationState(ISLAND_SLEEPING);
    AddGhost(Place(float3{}), float3{1.0f, 1.0f, 1.0f});
    const int round = Place(float3{});
    // Built by hand because AddGhost only sets a half extent; shape and radius must be in place
    // before Create reads them.
    Registry().AddComponent<GhostObject>(round);
    GhostObject& sphere = Registry().GetComponent<GhostObject>(round);
    sphere.ShapeType.mSelectedIndex = 1;
    sphere.Radius = 2.0f;
    sphere.Create(TransformOf(round));

    // The fixture leaves mDebugDraw off, and with it off nothing may be recorded.
    Physics().DebugDraw();
    EXPECT_TRUE(Lines().Vertices().empty());

    // Spheres are outlined as seen from engine camera 0, which must not sit at their centre.
    Camera& camera = RenderEngine::GetInstance().GetCamera(0);
    // The camera belongs to the shared render engine and is not reset by the fixture, so its
    // position is put back right after the drawing.
    const float3 eye = camera.mPosition;
    camera.mPosition = float3{-30.0f, 7.0f, 0.0f};
    Physics().mDebugDraw = true;
    Physics().DebugDraw();
    camera.mPosition = eye;
    EXPECT_EQ(CountColour(white), 24);
    EXPECT_EQ(CountColour(magenta), 24);
    EXPECT_EQ(CountColour(amber), 48);
    // A box and the velocity ray: shaft, ring and spokes.
    EXPECT_EQ(CountColour(green), 24 + 50);
    EXPECT_EQ(CountColour(red), 24);
    EXPECT_EQ(CountColour(blue), 24);
    // The resting body's sphere and the round ghost: outline and three circles, 48 segments each.
    EXPECT_EQ(CountColour(pink), 2 * 96);

    // The green ray runs from the body's centre along its velocity.
    const auto vertices = Lines().Vertices();
    bool rayFound = false;
    // Vertices come in pairs, the two ends of a line. The velocity of 2 along Z gives a line from
    // z = 0 to z = 2, and no box edge here can match it, since those stay within 0.5.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2)
    {
        if (vertices[i].mColour.y == 1.0f && vertices[i].mColour.x == 0.0f &&
            vertices[i + 1].mPosition.z == 2.0f && vertices[i].mPosition.z == 0.0f)
            rayFound = true;
    }
    EXPECT_TRUE(rayFound);
    Lines().Clear();
    EXPECT_TRUE(Lines().Vertices().empty());
}

TEST_F(PhysicsWorld, ATurnedBodysBoxTurnsWithIt)
{
    const int entity = Place(float3{1.0f, 0.0f, 0.0f}, float3{0.0f, 90.0f, 0.0f});
    AddBody(entity, 0.0f, float3{2.0f, 0.5f, 0.25f});
    Physics().mDebugDraw = true;
    Physics().DebugDraw();
    // Exactly one box must have been recorded, or the bounds gathered below would mix several
    // objects.
    ASSERT_EQ(Lines().Vertices().size(), 24u);
    float3 min{1e9f, 1e9f, 1e9f};
    float3 max{-1e9f, -1e9f, -1e9f};
    for (const LineVertex& vertex : Lines().Vertices())
    {
        min = float3{std::fmin(min.x, vertex.mPosition.x), std::fmin(min.y, vertex.mPosition.y),
                     std::fmin(min.z, vertex.mPosition.z)};
        max = float3{std::fmax(max.x, vertex.mPosition.x), std::fmax(max.y, vertex.mPosition.y),
                     std::fmax(max.z, vertex.mPosition.z)};
    }
    // A quarter turn about Y lays the long side along Z.
    EXPECT_NEAR(min.x, 0.75f, 1e-4f);
    EXPECT_NEAR(max.x, 1.25f, 1e-4f);
    EXPECT_NEAR(max.y, 0.5f, 1e-4f);
    EXPECT_NEAR(min.z, -2.0f, 1e-4f);
    EXPECT_NEAR(max.z, 2.0f, 1e-4f);
}

TEST_F(PhysicsWorld, AClearLeavesAnEmptyWorldWithItsGravity)
{
    Floor();
    AddGhost(Place(float3{}), float3{1.0f, 1.0f, 1.0f});
    AddPicking(Place(float3{}), float3{1.0f, 1.0f, 1.0f});
    ClearScene();
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Physics().mShapes.size(), 0);
    // Zero capacity means the list has given back its storage and is not merely empty.
    EXPECT_EQ(Physics().mShapes.capacity(), 0);
    const btVector3 gravity = Physics().mWorld->getGravity();
    EXPECT_FLOAT_EQ(gravity.y(), -9.8f);
    EXPECT_FLOAT_EQ(gravity.x(), 0.0f);
}

// Shapes leave the list by the slot they carry: after removals in any order every remaining
// shape is still found and removed, a shape never filed changes nothing, and one filed into
// the list by hand (no slot) is found by a search.
TEST_F(PhysicsWorld, ShapesLeaveTheListFromAnySlot)
{
    std::vector<btCollisionShape*> shapes;
    for (int i = 0; i < 6; ++i)
    {
        // The test owns these shapes: RemoveShape only takes them off the list, and they are
        // deleted at the end.
        shapes.push_back(new btBoxShape(btVector3(1.0f, 1.0f, 1.0f)));
        Physics().AddShape(shapes.back());
    }
    auto* byHand = new btBoxShape(btVector3(1.0f, 1.0f, 1.0f));
    Physics().mShapes.push_back(byHand);
    btBoxShape stranger(btVector3(1.0f, 1.0f, 1.0f));

    // Looks a shape up by address without using its slot, so a wrong slot cannot hide itself.
    // findLinearSearch returns the size when nothing matches.
    auto listed = [](const btCollisionShape* shape)
    {
        return Physics().mShapes.findLinearSearch(const_cast<btCollisionShape*>(shape)) <
               Physics().mShapes.size();
    };
    // First, middle, last, the hand-filed one, then the rest.
    for (const int i : {0, 3, 5})
    {
        Physics().RemoveShape(shapes[static_cast<size_t>(i)]);
        EXPECT_FALSE(listed(shapes[static_cast<size_t>(i)])) << i;
        // Repeated between the removals, when slots have just shifted; the total below would be
        // too low if it took a listed shape away.
        Physics().RemoveShape(&stranger);
    }
    Physics().RemoveShape(byHand);
    EXPECT_FALSE(listed(byHand));
    // Seven were filed, six by AddShape and one by hand, and four have left.
    EXPECT_EQ(Physics().mShapes.size(), 3);
    for (const int i : {4, 1, 2})
    {
        // Each shape must still be listed before its own turn, which shows that earlier removals
        // did not drop or misplace it.
        ASSERT_TRUE(listed(shapes[static_cast<size_t>(i)])) << i;
        Physics().RemoveShape(shapes[static_cast<size_t>(i)]);
        EXPECT_FALSE(listed(shapes[static_cast<size_t>(i)])) << i;
    }
    EXPECT_EQ(Physics().mShapes.size(), 0);
    // A shape removed twice changes nothing the second time.
    Physics().AddShape(shapes[0]);
    // This shape left the list earlier, while shapes[0] is now its only entry. Whatever slot it
    // still carries must not cause shapes[0] to be removed in its place.
    Physics().RemoveShape(shapes[1]);
    EXPECT_EQ(Physics().mShapes.size(), 1);
    Physics().RemoveShape(shapes[0]);
    for (btCollisionShape* shape : shapes)
        delete shape;
    delete byHand;
}

TEST_F(PhysicsWorld, ShutdownTwiceIsHarmlessAndInitBuildsAFreshWorld)
{
    Floor();
    AddGhost(Place(float3{}), float3{1.0f, 1.0f, 1.0f});
    // The entities go while the world still exists, so none of their components outlives it.
    Registry().ClearEntities();
    Physics().Shutdown();
    Physics().Shutdown();
    EXPECT_EQ(Physics().mWorld, nullptr);
    EXPECT_EQ(Physics().mBroadphase, nullptr);
    EXPECT_EQ(Physics().mShapes.size(), 0);
    float3 hit{1.0f, 1.0f, 1.0f};
    EXPECT_EQ(Physics().RayCast(float3{0.0f, 5.0f, 0.0f}, float3{0.0f, -5.0f, 0.0f}, hit), -1);
    Frame(); // nothing to step
    // Without a world nothing is built, and nothing leaks.
    const int entity = Place(float3{});
    EXPECT_EQ(AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f}).mBody, nullptr);
    // The component that got no body is dropped before Init, so the fresh world starts with no
    // entities.
    Registry().ClearEntities();

    Physics().Init();
    // Stops the test on a null world, since the lines below, ObjectCount included, read through
    // it.
    ASSERT_NE(Physics().mWorld, nullptr);
    EXPECT_FLOAT_EQ(Physics().mWorld->getGravity().y(), -9.8f);
    EXPECT_EQ(ObjectCount(), 0);
}

// A scene of a floor, walls, a ghost and cells, as the scene files store them.
std::string PlayScene()
{
    std::ostringstream text;
    auto vector = [](float x, float y, float z)
    {
        std::ostringstream v;
        v << "{\"x\": " << x << ", \"y\": " << y << ", \"z\": " << z << "}";
        return v.str();
    };
    auto entity = [&](int id, const std::string& position, const std::string& extra)
    {
        // The extra text is pasted straight after the Transform, so it has to begin with its own
        // comma, as both the body text and the ghost text do.
        return "{\"eId\": " + std::to_string(id) + ", \"Transform\": {\"mPosition\": " + position +
               ", \"mRotation\": " + vector(0, 0, 0) + ", \"mScale\": " + vector(1, 1, 1) + "}" +
               extra + "}";
    };
    auto body = [&](float mass, const std::string& half, bool wall)
    {
        return std::string(", \"RigidBody\": {\"mMass\": ") + std::to_string(mass) +
               ", \"mHalfExtent\": " + half + ", \"mInvisWall\": " + (wall ? "true" : "false") +
               "}";
    };
    text << "{\"ECS\": {\"AllEntities\": [";
    text << entity(0, vector(0, -0.5f, 0), body(0, vector(20, 0.5f, 20), false));
    text << "," << entity(1, vector(5, 1, 0), body(0, vector(0.5f, 2, 5), true));
    text << "," << entity(2, vector(-5, 1, 0), body(0, vector(0.5f, 2, 5), false));
    text << ","
         << entity(3, vector(0, 1, 0),
                   ", \"GhostObject\": {\"HalfExtent\": " + vector(2, 2, 2) + "}");
    // Ids 4 to 13. The x position repeats every five, so each column holds two cells five units
    // apart: ids 4 and 9 both stand at x = 0, at heights 3 and 8.
    for (int i = 0; i < 10; ++i)
        text << ","
             << entity(4 + i, vector(static_cast<float>(i % 5), 3.0f + i, 0),
                       body(1, vector(0.3f, 0.3f, 0.3f), false));
    text << "]}}";
    return text.str();
}

TEST_F(PhysicsWorld, ReloadingAPlayedSceneKeepsTheWorldBounded)
{
    const TolvekTest::TempDir folder;
    const std::string path = (folder.Path() / "play.scene").string();
    {
        // The inner block closes the stream, so the whole text is on disk before the first load.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << PlayScene();
    }
    Serializer& files = Serializer::GetInstance();
    for (int reload = 0; reload < 20; ++reload)
    {
        ClearScene();
        // Loaded after a clear each round. Anything the previous round left behind would push the
        // counts below over 28, so equal counts in all 20 rounds show that nothing piles up.
        ASSERT_TRUE(files.LoadScene(Registry(), path, true, true));
        // Fourteen bodies or ghosts and fourteen picking boxes.
        EXPECT_EQ(ObjectCount(), 14 + 14);
        EXPECT_EQ(Physics().mShapes.size(), 14 + 14);
        // Two seconds of play. Entity 4 falls 2.7 units in about 0.74 seconds, so it has long been
        // at rest, at its half extent of 0.3, when its height is checked.
        for (int i = 0; i < 120; ++i)
            Frame();
    }
    // The cells came to rest on the floor inside the ghost's reach or beside it.
    EXPECT_NEAR(TransformOf(4).mPosition.y, 0.3f, 0.05f);
    ClearScene();
    EXPECT_EQ(ObjectCount(), 0);
}

} // namespace
