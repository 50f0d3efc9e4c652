// The operations of the physics components (RigidBody, GhostObject, PickingComponent): building
// their Bullet objects, releasing them, and the body operations of scripts and systems. The
// objects go into the physics system's world and their shapes into its shape list, where Remove
// and the system's clear find them again. Without a world (the physics system not started)
// nothing is built: there would be nothing to own the objects.

#include "engine/core/Logger.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/math/Transform.h"
#include "engine/systems/PhysicsConversions.h"
#include "engine/systems/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

using namespace TolvekEngine;
using namespace TolvekEngine::PhysicsConversions;

namespace
{

// The values are compared directly with mSelectedIndex of the components' shape lists, so
// reordering them would make an existing choice build a different shape.
enum ShapeKind
{
    kBox = 0,
    kSphere = 1,
    kCapsule = 2,
    kCone = 3,
    kCylinder = 4,
    // Exclusive upper bound for CheckShape. A new kind goes before it and needs its own case in
    // both CheckShape and MakeShape: their defaults would otherwise check it by radius and height
    // and build it as a box.
    kShapeKinds = 5
};

// Sizes beyond this (after scaling) are refused: Bullet squares box extents, and a world that
// large has lost all float precision long before.
constexpr float kMaxExtent = 1.0e5f;

// The sizes of a shape description, checked before anything is built.
struct ShapeSizes
{
    // The Create methods fill this struct by position: kind, half extents, radius, height. Radius
    // and height are both floats, so swapping them would still compile and give wrong shapes.
    int mKind = kBox;
    float3 mHalfExtent;
    float mRadius = 0.0f;
    float mHeight = 0.0f;
};

// Zero passes, and the sign of the scale does not matter. With size 60000 and scale -2 the product
// is 120000, above the limit of 100000, so it is refused. A product that overflows to infinity or
// is NaN fails the comparison too.
bool ValidSize(float size, float scale)
{
    return std::isfinite(size) && size >= 0.0f && size * std::fabs(scale) <= kMaxExtent;
}

// An empty text when the shape can be built, else the reason, for the warning.
std::string CheckShape(const ShapeSizes& sizes, const float3& scale)
{
    // This has to come first: the default case below would otherwise accept an unknown index as if
    // it were a capsule or cone.
    if (sizes.mKind < 0 || sizes.mKind >= kShapeKinds)
        return "SHAPE INDEX OUT OF RANGE " + std::to_string(sizes.mKind);
    // Tested before largestScale is computed, because fmax drops a NaN when its other argument is
    // a number and would hide the bad component.
    if (!IsFinite(scale))
        return "NON-FINITE SCALE";
    // A radius or height is not matched to one axis here, so it is tested against the largest
    // magnitude. Scale (1, -4, 2) gives 4, and a radius of 30000 then counts as 120000 and is
    // refused.
    const float largestScale =
        std::fmax(std::fabs(scale.x), std::fmax(std::fabs(scale.y), std::fabs(scale.z)));
    bool valid = true;
    switch (sizes.mKind)
    {
    case kBox:
    case kCylinder:
        // Each half extent is tested with the scale of its own axis. Radius and height are not
        // looked at, so leftover values in them cannot refuse a box or cylinder.
        valid = ValidSize(sizes.mHalfExtent.x, scale.x) &&
                ValidSize(sizes.mHalfExtent.y, scale.y) && ValidSize(sizes.mHalfExtent.z, scale.z);
        break;
    case kSphere:
        valid = ValidSize(sizes.mRadius, largestScale);
        break;
    default:
        // Only capsules and cones get here, since the index range was checked above.
        valid = ValidSize(sizes.mRadius, largestScale) && ValidSize(sizes.mHeight, largestScale);
        break;
    }
    return valid ? std::string() : "NEGATIVE, NON-FINITE OR HUGE SIZE";
}

// Covers what CheckShape does not see. The Create methods call it only when CheckShape found
// nothing, so the first reason found is the one logged.
std::string CheckPlacement(const Transform& transform, const float3& offset)
{
    if (!IsFinite(transform.mPosition) || !IsFinite(offset))
        return "NON-FINITE POSITION";
    if (!IsFinite(transform.mQuat))
        return "NON-FINITE ROTATION";
    return std::string();
}

// The placeholders are numbered by argument, not by place in the text, and give for example
// "RigidBody::Create (NON-FINITE BOUNDS): entity 7, no physics object built".
void WarnNotBuilt(const char* operation, int entity, const std::string& reason)
{
    TV_ENGINE_LOG()->warn("{0} ({1}): entity {2}, no physics object built", operation, reason,
                          entity);
}

btCollisionShape* MakeShape(const ShapeSizes& sizes)
{
    switch (sizes.mKind)
    {
    case kSphere:
        return new btSphereShape(sizes.mRadius);
    case kCapsule:
        return new btCapsuleShape(sizes.mRadius, sizes.mHeight);
    case kCone:
        return new btConeShape(sizes.mRadius, sizes.mHeight);
    case kCylinder:
        return new btCylinderShape(ToBullet(sizes.mHalfExtent));
    default:
        return new btBoxShape(ToBullet(sizes.mHalfExtent));
    }
}

// The offset is added along the world axes, neither rotated nor scaled: position (1, 2, 3) with
// offset (0, 0.5, 0) gives (1, 2.5, 3). A btTransform here carries no scale, so callers that want
// it set it on the shape.
btTransform Placement(const Transform& transform, const float3& offset)
{
    btTransform placement;
    placement.setIdentity();
    placement.setOrigin(ToBullet(transform.mPosition) + ToBullet(offset));
    placement.setRotation(ToBullet(transform.mQuat));
    return placement;
}

// A held object belongs to this value only when it was built for its owner: a copy that still
// points at another entity's object must neither free nor move it.
template <typename Object> Object* Owned(Object* object, int owner)
{
    // The owner is read from the object itself, so the pointer must be null or refer to a living
    // object. The match relies on the setUserIndex call in each Create.
    return object != nullptr && object->getUserIndex() == owner ? object : nullptr;
}

// An exact test: -0.0 counts as zero and NaN as non-zero. A NaN half extent is therefore not
// replaced by the default size in RigidBody::Create but reaches CheckShape and is refused there.
bool AnyNonZero(const float3& v)
{
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

// Body operations refuse what would put a NaN or infinity into the world.
bool AcceptVector(const RigidBody& body, const float3& v, const char* operation)
{
    if (IsFinite(v))
        return true;
    // Only the log line depends on WarnOnce; the argument is refused on every call.
    if (PhysicsSystem::GetInstance().WarnOnce(body.mOwnerID))
        TV_ENGINE_LOG()->warn("{0} (NON-FINITE ARGUMENT): entity {1}, refused", operation,
                              body.mOwnerID);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RigidBody

btRigidBody* RigidBody::OwnBody() const
{
    // The body operations below all start here, so a component copied to another entity behaves as
    // if it had no body until its own Create runs.
    return Owned(mBody, mOwnerID);
}

// Checks everything before allocating, then builds shape, motion state and body and adds the body
// to the world last. The old body is already gone by the time the checks run, so a refused call
// leaves the entity without one.
void RigidBody::Create(const Transform& transform, const float3& boundsMin, const float3& boundsMax)
{
    if (OwnBody() != nullptr)
        Remove();
    // A copy's pointer is the source's: forget it, never free it.
    mBody = nullptr;

    // Comes before the subtraction below, where two infinite bounds could give NaN extents.
    if (!IsFinite(boundsMin) || !IsFinite(boundsMax))
    {
        WarnNotBuilt("RigidBody::Create", mOwnerID, "NON-FINITE BOUNDS");
        return;
    }
    ShapeSizes sizes{mShapeType.mSelectedIndex, mHalfExtent, mRadius, mHeight};
    // A corner at exactly (0, 0, 0) counts as no bounds: a box from (0, 0, 0) to (2, 2, 2) keeps
    // the component's own half extents.
    if (AnyNonZero(boundsMax) && AnyNonZero(boundsMin))
    {
        // Min (-1, 0, -2) and max (1, 3, 2) give (1, 1.5, 2). This is the unscaled size; the
        // Transform's scale is applied to the shape later.
        sizes.mHalfExtent =
            float3{(boundsMax.x - boundsMin.x) * 0.5f, (boundsMax.y - boundsMin.y) * 0.5f,
                   (boundsMax.z - boundsMin.z) * 0.5f};
    }
    // Replaced only when all three are zero; (0, 1, 0) is kept as it is.
    if (!AnyNonZero(sizes.mHalfExtent))
        sizes.mHalfExtent = float3{0.5f, 0.5f, 0.5f};

    std::string reason = CheckShape(sizes, transform.mScale);
    if (reason.empty())
        reason = CheckPlacement(transform, mOffset);
    if (reason.empty() &&
        (!std::isfinite(mMass) || !std::isfinite(mDamping) || !std::isfinite(mRestitution)))
        reason = "NON-FINITE MASS, DAMPING OR RESTITUTION";
    if (!reason.empty())
    {
        WarnNotBuilt("RigidBody::Create", mOwnerID, reason);
        return;
    }
    // The derived half extents stay in the component and are saved with it.
    mHalfExtent = sizes.mHalfExtent;

    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    // Returns without a warning, and the half extents derived above stay in the component even
    // though no body was built.
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape = MakeShape(sizes);
    // Must precede calculateLocalInertia, which works from the scaled dimensions.
    shape->setLocalScaling(ToBullet(transform.mScale));
    physics.AddShape(shape);

    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // A body of mass 0 keeps zero inertia, which is what Bullet expects of a static one.
    if (mMass != 0.0f)
        shape->calculateLocalInertia(mMass, inertia);
    // Bullet does not take ownership of the motion state; Remove deletes it.
    auto* motion = new btDefaultMotionState(Placement(transform, mOffset));
    // Every other construction field keeps Bullet's default; a mass of 0 makes the body static.
    mBody =
        new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mMass, motion, shape, inertia));
    // The flag is added to the ones the constructor set, so a mass of 0 keeps its static flag. It
    // has to be in place before the group is chosen and before addRigidBody, which both look at
    // it.
    if (mIsKinematic)
        mBody->setCollisionFlags(mBody->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    if (mMass != 0.0f)
    {
        // Bodies turn only about the vertical axis.
        mBody->setAngularFactor(btVector3(0.0f, 1.0f, 0.0f));
        // Only linear damping is set. Bullet clamps it to the range 0 to 1, so 1.5 acts as 1.
        mBody->setDamping(mDamping, 0.0f);
    }
    mBody->setRestitution(mRestitution);
    // Until this is set OwnBody does not recognise the body. It is also the entity number that
    // GhostObject::GetOverlappingEntities reports.
    mBody->setUserIndex(mOwnerID);

    using namespace PhysicsGroups;
    // The first match below wins: an invisible wall stays one whatever its mass, and a particle is
    // not sorted by being static or kinematic. Plain dynamic bodies keep these defaults.
    int group = kDynamic;
    int mask = kDynamicMask;
    if (mInvisWall)
    {
        group = kInvisibleWall;
        mask = kInvisibleWallMask;
    }
    else if (mIsParticle)
    {
        // Particles share the group of dynamic bodies, so others see them as such; only their own
        // mask differs.
        group = kDynamic;
        mask = kParticleMask;
    }
    else if (mBody->isStaticObject())
    {
        // A kinematic body of mass 0 ends here too, because it carries both flags and static is
        // tested first.
        group = kStatic;
        mask = kStaticMask;
    }
    else if (mBody->isKinematicObject())
    {
        group = kKinematic;
        mask = kKinematicMask;
    }
    physics.mWorld->addRigidBody(mBody, group, mask);
    // addRigidBody hands every dynamic body the world's gravity, so this comes after it.
    if (!mGravity)
        mBody->setGravity(btVector3(0.0f, 0.0f, 0.0f));
}

// The pointer is cleared in every case, but only an object built for this entity is freed. A
// second call finds null and does nothing.
void RigidBody::Remove()
{
    btRigidBody* body = OwnBody();
    mBody = nullptr;
    if (body == nullptr)
        return;
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    physics.ForgetBodyPlacement(mOwnerID);
    btCollisionShape* shape = body->getCollisionShape();
    physics.RemoveShape(shape);
    // The world keeps raw pointers, so the body must leave it before anything is deleted.
    if (physics.mWorld != nullptr)
        physics.mWorld->removeRigidBody(body);
    // A btRigidBody frees neither its motion state nor its shape. The body goes last because the
    // motion state is still fetched through it.
    delete body->getMotionState();
    delete shape;
    delete body;
}

void RigidBody::ApplyForce(const float3& force)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || !AcceptVector(*this, force, "RigidBody::ApplyForce"))
        return;
    // Bullet does not integrate a sleeping body, so without waking it the force would have no
    // effect.
    body->activate();
    body->applyCentralForce(ToBullet(force));
}

void RigidBody::ApplyImpulse(const float3& impulse)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || !AcceptVector(*this, impulse, "RigidBody::ApplyImpulse"))
        return;
    body->activate();
    // Changes the velocity at once by impulse divided by mass: an impulse of 10 on a mass of 2
    // adds 5. A force instead acts over the time of the step.
    body->applyCentralImpulse(ToBullet(impulse));
}

void RigidBody::SetVelocity(const float3& velocity)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || !AcceptVector(*this, velocity, "RigidBody::SetVelocity"))
        return;
    if (mIsKinematic)
    {
        // Keeps Bullet from putting the body to sleep while it is driven. The velocity is only
        // stored in the component, where GetVelocity and IsMoving read it; nothing here moves the
        // body.
        body->setActivationState(DISABLE_DEACTIVATION);
        mKinematicVelocity = velocity;
    }
    else
    {
        body->setLinearVelocity(ToBullet(velocity));
    }
}

// The inverse of Placement: a state at (1, 2.5, 3) with offset (0, 0.5, 0) gives (1, 2, 3).
// Without a body the result is a default float3.
float3 RigidBody::GetPosition() const
{
    const btRigidBody* body = OwnBody();
    if (body == nullptr || body->getMotionState() == nullptr)
        return float3{};
    btTransform state;
    body->getMotionState()->getWorldTransform(state);
    const btVector3 origin = state.getOrigin();
    return float3{origin.x() - mOffset.x, origin.y() - mOffset.y, origin.z() - mOffset.z};
}

// Writes the motion state only, which Bullet reads back for kinematic bodies. SetWorldOrigin is
// the method that also moves the body's own transforms.
void RigidBody::SetPosition(const float3& position)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || body->getMotionState() == nullptr ||
        !AcceptVector(*this, position, "RigidBody::SetPosition"))
        return;
    PhysicsSystem::GetInstance().ForgetBodyPlacement(mOwnerID);
    btTransform state;
    // The current state is read first so that changing the origin leaves the rotation alone.
    body->getMotionState()->getWorldTransform(state);
    state.setOrigin(ToBullet(position) + ToBullet(mOffset));
    body->getMotionState()->setWorldTransform(state);
}

void RigidBody::SetRotation(const Quaternion& rotation)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr)
        return;
    // AcceptVector takes a float3, so the quaternion has its own check with the same rule: warn
    // through WarnOnce, refuse every time.
    if (!IsFinite(rotation))
    {
        if (PhysicsSystem::GetInstance().WarnOnce(mOwnerID))
            TV_ENGINE_LOG()->warn("RigidBody::SetRotation (NON-FINITE ARGUMENT): entity {0}, "
                                  "refused",
                                  mOwnerID);
        return;
    }
    PhysicsSystem::GetInstance().ForgetBodyPlacement(mOwnerID);
    // The basis is built once and written into each transform that carries the rotation.
    const btMatrix3x3 basis(ToBullet(rotation));
    body->activate();
    // Only the basis is replaced here and in the transforms below; each keeps its own origin.
    body->getWorldTransform().setBasis(basis);
    btTransform interpolation = body->getInterpolationWorldTransform();
    interpolation.setBasis(basis);
    body->setInterpolationWorldTransform(interpolation);
    // The step does not write the motion state of static and kinematic bodies, so the rotation
    // must be stored here. For a kinematic body Bullet would otherwise read the old rotation back.
    // A dynamic body gets its state from the interpolation transform.
    if ((body->isStaticObject() || body->isKinematicObject()) && body->getMotionState() != nullptr)
    {
        btTransform state;
        body->getMotionState()->getWorldTransform(state);
        state.setBasis(basis);
        body->getMotionState()->setWorldTransform(state);
    }
}

void RigidBody::Stop()
{
    btRigidBody* body = OwnBody();
    if (body == nullptr)
        return;
    if (mIsKinematic)
    {
        // A body set to DISABLE_DEACTIVATION keeps that state; Bullet ignores the request.
        body->setActivationState(ISLAND_SLEEPING);
        // Makes IsMoving and GetVelocity report rest even if Bullet kept the activation state.
        mKinematicVelocity = float3{};
    }
    else
    {
        // Only the linear velocity is zeroed; a spin about the vertical axis goes on. clearForces
        // then drops forces and torques gathered for the next step.
        body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body->clearForces();
    }
}

// Kinematic bodies are judged by their stored velocity, others by Bullet's activation state. A
// dynamic body that has come to rest therefore still counts as moving until Bullet puts it to
// sleep.
bool RigidBody::IsMoving() const
{
    const btRigidBody* body = OwnBody();
    if (body == nullptr)
        return false;
    if (mIsKinematic)
    {
        const float3& v = mKinematicVelocity;
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 0.0f;
    }
    const int state = body->getActivationState();
    return state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
}

float3 RigidBody::GetVelocity() const
{
    const btRigidBody* body = OwnBody();
    if (body == nullptr)
        return float3{};
    // The stored value is what SetVelocity was given, not a velocity worked out by Bullet.
    if (mIsKinematic)
        return mKinematicVelocity;
    return FromBullet(body->getLinearVelocity());
}

// The origin is the body's own and mOffset is not added, unlike in SetPosition. With offset (0,
// 0.5, 0), an origin of (1, 2, 3) makes GetPosition return (1, 1.5, 3).
void RigidBody::SetWorldOrigin(const float3& origin)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || !AcceptVector(*this, origin, "RigidBody::SetWorldOrigin"))
        return;
    PhysicsSystem::GetInstance().ForgetBodyPlacement(mOwnerID);
    // The step interpolates from the interpolation transform and writes the motion state from
    // it: all three move, or the body would be pulled back (or drawn) where it was.
    body->getWorldTransform().setOrigin(ToBullet(origin));
    btTransform interpolation = body->getInterpolationWorldTransform();
    interpolation.setOrigin(ToBullet(origin));
    body->setInterpolationWorldTransform(interpolation);
    // Create gives every body a btDefaultMotionState without a centre-of-mass offset, whose
    // graphics transform is the state itself: moved in place, without the getter's inverse.
    if (auto* state = static_cast<btDefaultMotionState*>(body->getMotionState()))
        state->m_graphicsWorldTrans.setOrigin(ToBullet(origin));
}

// On false, group and mask are left untouched. The values come from the live broadphase proxy, so
// they include changes made by SetCollisionFilter.
bool RigidBody::GetCollisionFilter(int& group, int& mask) const
{
    const btRigidBody* body = OwnBody();
    if (body == nullptr || body->getBroadphaseHandle() == nullptr)
        return false;
    group = body->getBroadphaseHandle()->m_collisionFilterGroup;
    mask = body->getBroadphaseHandle()->m_collisionFilterMask;
    return true;
}

void RigidBody::SetCollisionFilter(int group, int mask)
{
    btRigidBody* body = OwnBody();
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (body == nullptr || body->getBroadphaseHandle() == nullptr || physics.mWorld == nullptr)
        return;
    btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    // An unchanged filter returns early and spares the cost of rebuilding the proxy and its pairs.
    if (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask)
        return;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    // The broadphase tests the filter only when a pair is made: a new proxy drops the pairs of
    // the old one and makes the overlaps the new filter lets through at once.
    physics.mWorld->refreshBroadphaseProxy(body);
}

bool RigidBody::HasNoContactResponse() const
{
    const btRigidBody* body = OwnBody();
    return body != nullptr &&
           (body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

void RigidBody::SetNoContactResponse(bool on)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr)
        return;
    const int flags = body->getCollisionFlags();
    // Only this one bit changes, so the static and kinematic flags survive. While it is set,
    // GhostObject::GetOverlappingEntities leaves the body out.
    body->setCollisionFlags(on ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                               : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

float RigidBody::GetHalfHeight() const
{
    return GetShapeHalfExtents().y;
}

void RigidBody::ClearForces()
{
    if (btRigidBody* body = OwnBody())
        body->clearForces();
}

int RigidBody::GetActivationState() const
{
    const btRigidBody* body = OwnBody();
    // Bullet's activation states start at 1, so 0 can only mean that there is no body.
    return body != nullptr ? body->getActivationState() : 0;
}

void RigidBody::SetActivationState(int state)
{
    if (btRigidBody* body = OwnBody())
        body->setActivationState(state);
}

void RigidBody::ForceActivationState(int state)
{
    if (btRigidBody* body = OwnBody())
        body->forceActivationState(state);
}

// The scale is absolute, not multiplied onto the last one: a half extent of 0.5 becomes 1 at scale
// 2 and 1.5 at a following scale 3. Mass and inertia are not recomputed.
void RigidBody::SetShapeScaling(const float3& scale)
{
    btRigidBody* body = OwnBody();
    if (body == nullptr || body->getCollisionShape() == nullptr)
        return;
    // Stricter than Create, which accepts zero and negative scales. NaN needs the explicit test,
    // since every comparison with it is false. The limit applies to the scale itself here, not to
    // the resulting size.
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z) ||
        scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f || scale.x > kMaxExtent ||
        scale.y > kMaxExtent || scale.z > kMaxExtent)
    {
        TV_ENGINE_LOG()->warn("RigidBody::SetShapeScaling of entity {}: scale ({}, {}, {}) refused",
                              mOwnerID, scale.x, scale.y, scale.z);
        return;
    }
    body->getCollisionShape()->setLocalScaling(ToBullet(scale));
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    // Refreshes the broadphase box at once, so overlaps are found with the new size.
    if (physics.mWorld != nullptr && body->getBroadphaseHandle() != nullptr)
        physics.mWorld->updateSingleAabb(body);
}

float3 RigidBody::GetShapeHalfExtents() const
{
    const btRigidBody* body = OwnBody();
    if (body == nullptr)
        return float3{};
    const auto* shape = dynamic_cast<const btConvexInternalShape*>(body->getCollisionShape());
    if (shape == nullptr)
        return float3{};
    // Bullet stores a box's dimensions scaled and with the margin taken off: a half extent of 0.5
    // with margin 0.04 is held as 0.46, and adding the margin restores 0.5.
    const float margin = shape->getMargin();
    const float3 half = FromBullet(shape->getImplicitShapeDimensions());
    return float3{half.x + margin, half.y + margin, half.z + margin};
}

// ---------------------------------------------------------------------------------------------
// GhostObject

btGhostObject* GhostObject::OwnGhost() const
{
    return Owned(mGhost, mOwnerID);
}

// Follows the same order as RigidBody::Create, but the half extents come straight from the
// component, with no bounds and no default size.
void GhostObject::Create(const Transform& transform)
{
    if (OwnGhost() != nullptr)
        Remove();
    mGhost = nullptr;

    const ShapeSizes sizes{ShapeType.mSelectedIndex, HalfExtent, Radius, Height};
    // A ghost is never scaled by its Transform.
    std::string reason = CheckShape(sizes, float3{1.0f, 1.0f, 1.0f});
    if (reason.empty())
        reason = CheckPlacement(transform, OffSet);
    if (!reason.empty())
    {
        WarnNotBuilt("GhostObject::Create", mOwnerID, reason);
        return;
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape = MakeShape(sizes);
    physics.AddShape(shape);
    mGhost = new btGhostObject();
    mGhost->setCollisionShape(shape);
    mGhost->setUserIndex(mOwnerID);
    // Set before the ghost joins the world, which computes its broadphase box from this transform
    // when it is added.
    mGhost->setWorldTransform(Placement(transform, OffSet));
    // The ghost records overlaps without pushing anything.
    mGhost->setCollisionFlags(mGhost->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    physics.mWorld->addCollisionObject(mGhost, PhysicsGroups::kGhost, PhysicsGroups::kGhostMask);
}

void GhostObject::Remove()
{
    btGhostObject* ghost = OwnGhost();
    mGhost = nullptr;
    if (ghost == nullptr)
        return;
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    btCollisionShape* shape = ghost->getCollisionShape();
    physics.RemoveShape(shape);
    if (physics.mWorld != nullptr)
        physics.mWorld->removeCollisionObject(ghost);
    delete shape;
    delete ghost;
}

std::vector<int> GhostObject::GetOverlappingEntities() const
{
    std::vector<int> entities;
    GetOverlappingEntities(entities);
    return entities;
}

void GhostObject::GetOverlappingEntities(std::vector<int>& entities) const
{
    // Cleared before the ownership test, so a caller's reused list comes back empty when there is
    // no ghost. Passing the same list again also reuses its storage, which the returning overload
    // cannot do.
    entities.clear();
    const btGhostObject* ghost = OwnGhost();
    if (ghost == nullptr)
        return;
    // A btGhostObject lists objects whose broadphase boxes overlap its own, so an entry does not
    // prove that the shapes touch.
    const int count = ghost->getNumOverlappingObjects();
    entities.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const btCollisionObject* other = ghost->getOverlappingObject(i);
        // Other ghosts, picking boxes and bodies made passable are not solid bodies.
        if (btRigidBody::upcast(other) != nullptr &&
            (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0)
            entities.push_back(other->getUserIndex());
    }
}

// The offset is part of the result, unlike in RigidBody::GetPosition. Without a ghost the offset
// alone is returned, as if the Transform stood at the origin.
float3 GhostObject::GetOrigin() const
{
    const btGhostObject* ghost = OwnGhost();
    if (ghost == nullptr)
        return OffSet;
    return FromBullet(ghost->getWorldTransform().getOrigin());
}

GhostAabb GhostObject::GetAabb() const
{
    // The shape's own box rather than the broadphase's: the broadphase grows a box by the
    // contact threshold once the world steps, which would move whatever is laid out on it.
    GhostAabb bounds;
    const btGhostObject* ghost = OwnGhost();
    if (ghost == nullptr || ghost->getCollisionShape() == nullptr)
        return bounds;
    btVector3 min;
    btVector3 max;
    // The box is aligned to the world axes and encloses the rotated shape: a cube of half extent
    // 0.5 turned 45 degrees about y reaches about 0.707 in x and z.
    ghost->getCollisionShape()->getAabb(ghost->getWorldTransform(), min, max);
    bounds.mMin = FromBullet(min);
    bounds.mMax = FromBullet(max);
    return bounds;
}

// ---------------------------------------------------------------------------------------------
// PickingComponent

btCollisionObject* PickingComponent::OwnObject() const
{
    return Owned(mObject, mOwnerID);
}

void PickingComponent::Create(const Transform& transform, const float3& halfExtents)
{
    if (OwnObject() != nullptr)
        Remove();
    mObject = nullptr;
    // Runs even when there was no object to remove or the checks below refuse the new one.
    PhysicsSystem::GetInstance().ForgetPickingPlacement(mOwnerID);

    // The box is 5 percent larger than the given extents, so 1 becomes 1.05. Radius and height
    // keep their defaults, which a box ignores.
    const ShapeSizes sizes{
        kBox, float3{halfExtents.x * 1.05f, halfExtents.y * 1.05f, halfExtents.z * 1.05f}};
    std::string reason = CheckShape(sizes, transform.mScale);
    if (reason.empty())
        reason = CheckPlacement(transform, float3{});
    if (!reason.empty())
    {
        WarnNotBuilt("PickingComponent::Create", mOwnerID, reason);
        return;
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (physics.mWorld == nullptr)
        return;

    btCollisionShape* shape = MakeShape(sizes);
    // The shape carries the entity number as well, so the owner can be read from either the shape
    // or the object.
    shape->setUserIndex(mOwnerID);
    // Unlike a ghost, the picking box follows the Transform's scale.
    shape->setLocalScaling(ToBullet(transform.mScale));
    physics.AddShape(shape);
    mObject = new btCollisionObject();
    mObject->setCollisionShape(shape);
    mObject->setUserIndex(mOwnerID);
    mObject->setWorldTransform(Placement(transform, float3{}));
    mObject->setCollisionFlags(mObject->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    physics.mWorld->addCollisionObject(mObject, PhysicsGroups::kPicking,
                                       PhysicsGroups::kPickingMask);
}

void PickingComponent::Remove()
{
    btCollisionObject* object = OwnObject();
    mObject = nullptr;
    if (object == nullptr)
        return;
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    physics.ForgetPickingPlacement(mOwnerID);
    btCollisionShape* shape = object->getCollisionShape();
    physics.RemoveShape(shape);
    // The object leaves the world before its shape and itself are deleted, as the world still
    // points at both.
    if (physics.mWorld != nullptr)
        physics.mWorld->removeCollisionObject(object);
    delete shape;
    delete object;
}
