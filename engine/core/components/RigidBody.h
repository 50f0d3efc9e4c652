#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

class btRigidBody;
class Transform;

// A simulated or static body. The Bullet body belongs to the physics world; only the value of
// its owner entity may release it, and every operation acts only on a body whose user index is
// mOwnerID (a copy made for another entity may still point at the source's body). The
// operations live with the physics system (engine/systems/PhysicsBodies.cpp).
class RigidBody
{
public:
    RigidBody() = default;
    explicit RigidBody(int owner) : mOwnerID(owner) {}

    // Builds the body from the component and the transform and adds it to the physics world,
    // replacing this owner's previous body. When both bounds corners have a non-zero
    // coordinate they set mHalfExtent to (max - min) / 2. Bad sizes or a bad transform build
    // nothing (logged).
    void Create(const Transform& transform, const float3& boundsMin, const float3& boundsMax);
    // Takes the body out of the physics world and deletes it with its motion state and shape.
    void Remove();
    // Wakes the body and pushes it through its centre.
    void ApplyForce(const float3& force);
    void ApplyImpulse(const float3& impulse);
    // Kinematic: stored (and integrated by the physics pass); otherwise the body's velocity.
    void SetVelocity(const float3& velocity);
    // The motion state's origin minus mOffset; (0,0,0) without a body.
    float3 GetPosition() const;
    // Moves the motion state to position + mOffset (the Transform's position).
    void SetPosition(const float3& position);
    // Turns the body (and, static or kinematic, its motion state).
    void SetRotation(const Quaternion& rotation);
    // Kinematic: sleeps with no stored velocity; otherwise velocity, force and torque zeroed.
    void Stop();
    // Kinematic: a stored velocity; otherwise awake and simulated.
    bool IsMoving() const;
    // Kinematic: the stored velocity; otherwise the body's linear velocity; (0,0,0) without a
    // body.
    float3 GetVelocity() const;
    // Puts the body's centre (not the Transform's position: mOffset is the caller's) at the
    // point, keeping its rotation and velocity.
    void SetWorldOrigin(const float3& origin);
    // The broadphase group and mask; false (both left untouched) without a body in the world.
    bool GetCollisionFilter(int& group, int& mask) const;
    // New broadphase group and mask. The body's present pairs are dropped and found again
    // under the new filter, so the filter holds from the next step.
    void SetCollisionFilter(int group, int mask);
    // Whether other bodies pass through this one (Bullet's no-contact-response flag); false
    // without a body.
    bool HasNoContactResponse() const;
    void SetNoContactResponse(bool on);
    // The shape's half height (its y half-dimension) plus its margin; 0 without a body.
    float GetHalfHeight() const;
    // Zeroes the accumulated force and torque, leaving the velocity.
    void ClearForces();
    // The body's activation state (1 active, 2 sleeping, 4 never sleeping, 5 simulation off);
    // 0 without a body.
    int GetActivationState() const;
    // A new activation state, refused by the body while it is in state 4 or 5.
    void SetActivationState(int state);
    // A new activation state whatever the present one.
    void ForceActivationState(int state);
    // Scales the body's shape (each axis finite and above 0); the body's bounds follow at once.
    void SetShapeScaling(const float3& scale);
    // The shape's half dimensions plus its margin on each axis; (0,0,0) without a body or for a
    // shape that has no such box.
    float3 GetShapeHalfExtents() const;
    // The Bullet body when it belongs to this owner, else null.
    btRigidBody* OwnBody() const;

    bool mIsKinematic = false;
    bool mInvisWall = false;
    bool mIsParticle = false;
    btRigidBody* mBody = nullptr;
    int mOwnerID = -1;
    float3 mOffset;
    float mMass = 0.0f;
    bool mGravity = true;
    float mDamping = 0.0f;
    float mRestitution = 0.0f;
    EnumString mShapeType = EnumString::Shared(
        [] {
            return EnumString{"Box", "Sphere", "Capsule", "Cone", "Cylinder"};
        });
    float mRadius = 0.0f;
    float mHeight = 0.0f;
    float3 mHalfExtent{0.5f, 0.5f, 0.5f};
    float3 mKinematicVelocity;
};

template <> struct TolvekEngine::ComponentTraits<RigidBody> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "class RigidBody";
    static constexpr bool kHasOwner = true;
    static RigidBody MakeOwned(int owner) { return RigidBody(owner); }
    static void SetOwner(RigidBody& value, int owner) { value.mOwnerID = owner; }
    static btRigidBody*& Object(RigidBody& value) { return value.mBody; }
    static void Release(RigidBody& value) { value.Remove(); }
};
