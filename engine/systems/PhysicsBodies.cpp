#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/math/Transform.h"
#include "engine/systems/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

// Building the physics objects that the physics components describe. The objects go into the
// physics world and their shapes into the physics system's shape list, which is where
// Remove and the system's clear find them again. Without a world (the physics system not
// started) nothing is built: there would be nothing to own the objects.

namespace TolvekEngine
{
namespace
{

enum ShapeKind
{
    kBox = 0,
    kSphere = 1,
    kCapsule = 2,
    kCone = 3,
    kCylinder = 4
};

btVector3 ToBullet(const float3& v)
{
    return btVector3(v.x, v.y, v.z);
}

btCollisionShape* MakeShape(int kind, const float3& halfExtent, float radius, float height)
{
    switch (kind)
    {
    case kSphere:
        return new btSphereShape(radius);
    case kCapsule:
        return new btCapsuleShape(radius, height);
    case kCone:
        return new btConeShape(radius, height);
    case kCylinder:
        return new btCylinderShape(ToBullet(halfExtent));
    default:
        return new btBoxShape(ToBullet(halfExtent));
    }
}

btTransform Placement(const Transform& transform, const float3& offset)
{
    btTransform placement;
    placement.setIdentity();
    placement.setOrigin(ToBullet(transform.mPosition) + ToBullet(offset));
    placement.setRotation(
        btQuaternion(transform.mQuat.x, transform.mQuat.y, transform.mQuat.z, transform.mQuat.w));
    return placement;
}

// A held object is released only when it was built for this value's owner: a copy that
// shares another entity's object must not free it.
template <typename Object> bool OwnsObject(const Object* object, int owner)
{
    return object != nullptr && object->getUserIndex() == owner;
}

} // namespace
} // namespace TolvekEngine

using namespace TolvekEngine;

void RigidBody::Create(RigidBody& body, const Transform& transform, const float (&bounds)[6])
{
    const bool minSet = bounds[0] != 0.0f || bounds[1] != 0.0f || bounds[2] != 0.0f;
    const bool maxSet = bounds[3] != 0.0f || bounds[4] != 0.0f || bounds[5] != 0.0f;
    if (minSet && maxSet)
    {
        body.mHalfExtent = float3{(bounds[3] - bounds[0]) * 0.5f, (bounds[4] - bounds[1]) * 0.5f,
                                  (bounds[5] - bounds[2]) * 0.5f};
    }
    if (body.mHalfExtent.x == 0.0f && body.mHalfExtent.y == 0.0f && body.mHalfExtent.z == 0.0f)
        body.mHalfExtent = float3{0.5f, 0.5f, 0.5f};

    if (OwnsObject(body.mBody, body.mOwnerID))
        body.Remove();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape =
        MakeShape(body.mShapeType.mSelectedIndex, body.mHalfExtent, body.mRadius, body.mHeight);
    shape->setLocalScaling(ToBullet(transform.mScale));
    physics.mShapes.push_back(shape);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (body.mMass > 0.0f)
        shape->calculateLocalInertia(body.mMass, inertia);
    auto* motion = new btDefaultMotionState(Placement(transform, body.mOffset));
    body.mBody = new btRigidBody(
        btRigidBody::btRigidBodyConstructionInfo(body.mMass, motion, shape, inertia));
    body.mBody->setUserIndex(body.mOwnerID);
    physics.mWorld->addRigidBody(body.mBody);
}

void PickingComponent::Create(PickingComponent& picking, const Transform& transform,
                              const float3& halfExtents)
{
    if (OwnsObject(picking.mObject, picking.mOwnerID))
        picking.Remove();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape = new btBoxShape(ToBullet(halfExtents) * 1.05f);
    shape->setLocalScaling(ToBullet(transform.mScale));
    physics.mShapes.push_back(shape);
    picking.mObject = new btCollisionObject();
    picking.mObject->setCollisionShape(shape);
    picking.mObject->setWorldTransform(Placement(transform, float3{}));
    picking.mObject->setCollisionFlags(picking.mObject->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    picking.mObject->setUserIndex(picking.mOwnerID);
    physics.mWorld->addCollisionObject(picking.mObject, 8, 1);
}

void GhostObject::Create(GhostObject& ghost, const Transform& transform)
{
    if (OwnsObject(ghost.mGhost, ghost.mOwnerID))
        ghost.Remove();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape =
        MakeShape(ghost.ShapeType.mSelectedIndex, ghost.HalfExtent, ghost.Radius, ghost.Height);
    physics.mShapes.push_back(shape);
    ghost.mGhost = new btPairCachingGhostObject();
    ghost.mGhost->setCollisionShape(shape);
    ghost.mGhost->setWorldTransform(Placement(transform, ghost.OffSet));
    ghost.mGhost->setCollisionFlags(ghost.mGhost->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost.mGhost->setUserIndex(ghost.mOwnerID);
    physics.mWorld->addCollisionObject(ghost.mGhost, 16, 98);
}
