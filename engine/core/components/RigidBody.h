#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

class btRigidBody;
class Transform;

// A simulated or static body. The Bullet body belongs to the physics world; only the value of
// its owner entity may release it (Remove).
class RigidBody
{
public:
    RigidBody() = default;
    explicit RigidBody(int owner) : mOwnerID(owner) {}

    // Takes the body out of the physics world and deletes it with its motion state and shape.
    void Remove();
    // Builds the body from the component and the transform and adds it to the physics world.
    // bounds: minimum corner then maximum corner; when each corner has a non-zero coordinate
    // they give the half extents. See PhysicsBodies.cpp.
    static void Create(RigidBody& body, const Transform& transform, const float (&bounds)[6]);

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
    EnumString mShapeType{"Box", "Sphere", "Capsule", "Cone", "Cylinder"};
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
