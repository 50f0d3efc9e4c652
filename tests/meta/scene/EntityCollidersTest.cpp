/*
 * Builds small entities, runs CreateEntityColliders on them and reads the resulting Bullet objects
 * back: the picking box, the rigid body, the ghost volume and the quaternion derived from degrees.
 * Expected picking boxes are 1.05 times the size they come from, so their numbers differ from
 * those of the body. The registry and the physics world are shared by the tests; the base fixture
 * clears the entities before and after each one.
 */
#include "tests/meta/scene/SceneFileSupport.h"

#include "engine/systems/CreateEntityColliders.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

using namespace SceneFileSupport;

namespace
{

class EntityColliders : public SceneFileTest
{
protected:
    int Make(const float3& scale = float3{1.0f, 1.0f, 1.0f})
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().GetComponent<Transform>(entity).mScale = scale;
        return entity;
    }
    // The cast is unchecked, so the object must carry a box shape. Bullet keeps a box shrunk by
    // its collision margin, and the variant with margin gives back the full half size.
    static btVector3 BoxHalfExtents(const btCollisionObject* object)
    {
        return static_cast<const btBoxShape*>(object->getCollisionShape())
            ->getHalfExtentsWithMargin();
    }
    PickingComponent& Picking(int entity)
    {
        return Registry().GetComponent<PickingComponent>(entity);
    }
    RigidBody& Body(int entity) { return Registry().GetComponent<RigidBody>(entity); }
};

void ExpectVector(const btVector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x(), x, 1e-5f);
    EXPECT_NEAR(v.y(), y, 1e-5f);
    EXPECT_NEAR(v.z(), z, 1e-5f);
}

TEST_F(EntityColliders, ATransformAloneGetsAHalfUnitPickingBoxAndNoBody)
{
    const int entity = Make(float3{2.0f, 1.0f, 1.0f});
    CreateEntityColliders(Registry(), entity);
    ASSERT_TRUE(Registry().HasComponent<PickingComponent>(entity));
    ASSERT_NE(Picking(entity).mObject, nullptr);
    // Without a model the half extent is 0.5 on each axis: x gives 0.5 * 2 * 1.05 = 1.05, y and z
    // give 0.5 * 1.05 = 0.525.
    ExpectVector(BoxHalfExtents(Picking(entity).mObject), 1.05f, 0.525f, 0.525f);
    EXPECT_EQ(Picking(entity).mObject->getUserIndex(), entity);
    EXPECT_FALSE(Registry().HasComponent<RigidBody>(entity));
}

TEST_F(EntityColliders, TheQuaternionFollowsTheDegrees)
{
    const int entity = Make();
    Transform& transform = Registry().GetComponent<Transform>(entity);
    transform.mRotation = float3{0.0f, 90.0f, 0.0f};
    // Neither unit length nor a match for the rotation, so the expected values below can only come
    // from the degrees.
    transform.mQuat = Quaternion{0.3f, 0.3f, 0.3f, 0.3f};
    CreateEntityColliders(Registry(), entity);
    EXPECT_NEAR(transform.mQuat.x, 0.0f, 1e-5f);
    // Half of 90 degrees is 45, and sin 45 = cos 45 = 0.7071, which go to y and w.
    EXPECT_NEAR(transform.mQuat.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(transform.mQuat.z, 0.0f, 1e-5f);
    EXPECT_NEAR(transform.mQuat.w, 0.70710678f, 1e-5f);
}

TEST_F(EntityColliders, AResolvedModelSizesTheBodyAndThePickingBox)
{
    ModelManager& models = ModelManager::GetInstance();
    Model box;
    box.mId = "collider-box";
    box.mPath = "collider-box.model";
    // The bounds measure 2 x 4 x 4, so the half extents are 1, 2 and 2; the box is not centred on
    // the origin in y.
    box.mMin = {-1.0f, 0.0f, -2.0f};
    box.mMax = {1.0f, 4.0f, 2.0f};
    const int index = models.AddModel(box);

    const int entity = Make();
    Registry().AddComponent<RigidBody>(entity);
    Registry().AddComponent<RenderComponent>(entity);
    Registry().GetComponent<RenderComponent>(entity).mModelIndex = index;
    CreateEntityColliders(Registry(), entity);

    ASSERT_NE(Body(entity).mBody, nullptr);
    // The size taken from the model is written back to the component, not only into the Bullet
    // shape.
    EXPECT_FLOAT_EQ(Body(entity).mHalfExtent.y, 2.0f);
    ExpectVector(BoxHalfExtents(Body(entity).mBody), 1.0f, 2.0f, 2.0f);
    ExpectVector(BoxHalfExtents(Picking(entity).mObject), 1.05f, 2.1f, 2.1f);
}

TEST_F(EntityColliders, AnUnresolvedModelLeavesTheBodyItsOwnSize)
{
    const int entity = Make();
    Registry().AddComponent<RigidBody>(entity);
    Body(entity).mHalfExtent = float3{0.25f, 3.0f, 0.25f};
    Registry().AddComponent<RenderComponent>(entity); // model index -1, as read from a file
    CreateEntityColliders(Registry(), entity);
    ASSERT_NE(Body(entity).mBody, nullptr);
    ExpectVector(BoxHalfExtents(Body(entity).mBody), 0.25f, 3.0f, 0.25f);
    // The picking box does not follow the body's own size; with no model it falls back to 0.5 *
    // 1.05.
    ExpectVector(BoxHalfExtents(Picking(entity).mObject), 0.525f, 0.525f, 0.525f);
}

TEST_F(EntityColliders, AGhostWithoutBodyGetsItsVolume)
{
    const int entity = Make();
    Registry().AddComponent<GhostObject>(entity);
    CreateEntityColliders(Registry(), entity);
    GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
    ASSERT_NE(ghost.mGhost, nullptr);
    // With this flag Bullet reports contacts but does not push the bodies apart.
    EXPECT_NE(ghost.mGhost->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE, 0);
    ExpectVector(BoxHalfExtents(Picking(entity).mObject), 0.525f, 0.525f, 0.525f);
}

TEST_F(EntityColliders, AnExistingPickingComponentIsKeptAndARepeatedSetUpReplacesObjects)
{
    const int entity = Make();
    Registry().AddComponent<PickingComponent>(entity);
    // A marker value: it is lost if the set-up replaces the component instead of filling it in.
    Picking(entity).mExtra[0] = 3.0f;
    Registry().AddComponent<RigidBody>(entity);
    CreateEntityColliders(Registry(), entity);
    EXPECT_FLOAT_EQ(Picking(entity).mExtra[0], 3.0f);
    ASSERT_NE(Picking(entity).mObject, nullptr);

    btDiscreteDynamicsWorld* world = PhysicsSystem::GetInstance().mWorld;
    const int objects = world->getNumCollisionObjects();
    CreateEntityColliders(Registry(), entity);
    // An equal count means the objects of the first set-up left the world instead of staying
    // beside the new ones.
    EXPECT_EQ(world->getNumCollisionObjects(), objects);
}

TEST_F(EntityColliders, AnEntityWithoutTransformLeavesTheSharedDefaultAlone)
{
    auto transforms = Registry().GetComponentList<Transform>();
    const Quaternion before = transforms->mDefault.mQuat;
    transforms->mDefault.mRotation = float3{0.0f, 90.0f, 0.0f}; // would change the quaternion
    const int entity = Registry().CreateEntity();
    CreateEntityColliders(Registry(), entity);
    EXPECT_EQ(transforms->mDefault.mQuat.w, before.w);
    EXPECT_EQ(transforms->mDefault.mQuat.y, before.y);
    // The list belongs to the shared registry, so the rotation is put back by hand for the tests
    // that follow.
    transforms->mDefault.mRotation = float3{0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(Registry().HasComponent<Transform>(entity));
    EXPECT_TRUE(Registry().HasComponent<PickingComponent>(entity));
    CreateEntityColliders(Registry(), 5999); // not alive: nothing
    EXPECT_FALSE(Registry().IsAlive(5999));
}

} // namespace
