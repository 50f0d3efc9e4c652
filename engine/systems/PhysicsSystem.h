#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

#include <vector>

class btCollisionObject;
class btCollisionDispatcher;
class btCollisionShape;
struct btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class PickingComponent;
class RigidBody;
class Transform;

namespace TolvekEngine
{

// Collision groups and masks. Two objects interact when the group of each shares a bit with the
// mask of the other.
namespace PhysicsGroups
{
constexpr int kEditorPickRay = 1;
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kPicking = 8;
constexpr int kGhost = 16;
constexpr int kDynamic = 32;
constexpr int kScripted = 64;
constexpr int kInvisibleWall = 128;

constexpr int kInvisibleWallMask = kDynamic | kScripted;         // 96
constexpr int kParticleMask = kGhost;                            // 16
constexpr int kStaticMask = kGhost | kDynamic | kScripted;       // 112
constexpr int kKinematicMask = kDynamic;                         // 32
constexpr int kDynamicMask = ~(kPicking | kDynamic | kScripted); // -105
constexpr int kGhostMask = kStatic | kDynamic | kScripted;       // 98
constexpr int kPickingMask = kEditorPickRay;                     // 1
constexpr int kRayCastMask = kStatic;                            // 2
} // namespace PhysicsGroups

// Owns the Bullet world and every collision shape made for the physics components (RigidBody,
// GhostObject, PickingComponent), and keeps the world in step with the Transforms: before each
// step the Transforms go into the bodies, after it the simulated bodies come back. Every object
// in the world carries its owner entity as user index, so rays and overlaps answer entity ids.
class PhysicsSystem : public Singleton<PhysicsSystem>
{
public:
    // Builds the dynamics world with gravity (0, -9.8, 0); a second call changes nothing.
    void Init();
    // Transforms into bodies, ghosts and picking boxes; children follow their moving parent;
    // kinematic bodies advance by their stored velocity.
    void SyncToPhysics();
    // One stepSimulation of the world; nothing before Init.
    void StepSimulation(float timeStep, int maxSubSteps, float fixedTimeStep);
    // Simulated bodies back into their Transforms.
    void SyncFromPhysics();
    // One entity's Transform into its body, ghost and picking box, with broadphase boxes and
    // overlap lists brought up to date (the editor's move while play is off).
    void SyncEntityToPhysics(int entity);
    // The collision shapes as debug lines, only while mDebugDraw is set.
    void DebugDraw();
    // The closest static body between from and to: its entity and the hit point; -1 and (0,0,0)
    // for a miss or a non-finite end.
    int RayCast(const float3& from, const float3& to, float3& hit);
    // The world ray test: the closest object between from and to that the ray's filter group
    // and mask let through (the object's group meets the mask and its mask meets the group);
    // its user index (the owner entity), or -1 for a miss, a non-finite end or no world.
    int RayTest(const float3& from, const float3& to, int group, int mask) const;
    // Deletes every collision object and every shape; the world and its gravity stay.
    void ClearBodies();
    // Deletes everything, the world too. Also run by the destructor; a second run does nothing.
    void Shutdown();

    // Files a shape made for a physics component in mShapes, which owns it from now on. The
    // shape's second user index holds its slot there, so that RemoveShape needs no search.
    void AddShape(btCollisionShape* shape);
    // Drops the shape from mShapes (the last entry takes its slot; the order is not kept), in
    // constant time for a shape filed by AddShape. Nothing when it is not listed.
    void RemoveShape(btCollisionShape* shape);
    // Whether to log a warning about the entity: true the first time since the last clear.
    bool WarnOnce(int entity);
    // Forgets where pass 1 last placed the entity's picking box (the box was rebuilt or moved
    // by someone else), so the next pass writes it again.
    void ForgetPickingPlacement(int entity);
    // The same for the entity's static body (its motion state or rotation was written).
    void ForgetBodyPlacement(int entity);

    bool mDebugDraw = false;
    btAlignedObjectArray<btCollisionShape*> mShapes;
    // Typed as what it is: the culling walks its two trees. Init makes a PhysicsBroadphase.
    btDbvtBroadphase* mBroadphase = nullptr;
    btCollisionDispatcher* mDispatcher = nullptr;
    btSequentialImpulseConstraintSolver* mSolver = nullptr;
    btDefaultCollisionConfiguration* mCollisionConfiguration = nullptr;
    btGhostPairCallback* mGhostPairCallback = nullptr;
    btDiscreteDynamicsWorld* mWorld = nullptr;

private:
    friend class Singleton<PhysicsSystem>;
    PhysicsSystem() = default;
    ~PhysicsSystem() override;

    // Moves the object's broadphase box to where it stands now and drops the overlapping pairs
    // whose boxes no longer meet, so overlap lists are right without a step.
    void RefreshBroadphase(btCollisionObject* object);
    // Pass 1's move of a picking box to its Transform, skipped when nothing changed.
    void FollowTransform(const PickingComponent& picking, int entity, const Transform& transform);
    // Pass 1's SetRotation and SetPosition of a body, skipped for a static body that stands
    // where the Transform says since the last pass.
    void FollowTransform(RigidBody& body, int entity, const Transform& transform);
    // Whether the entity's static body was recorded at the Transform's values by the first pass
    // and has not been written since.
    bool StandsStill(const RigidBody& body, int entity, const Transform& transform) const;

    // Where pass 1 last put each entity's picking box. Most boxes stand still, and comparing
    // with this packed record spares touching thousands of Bullet objects every frame.
    struct PickingPlacement
    {
        const btCollisionObject* mObject = nullptr;
        float3 mPosition;
        Quaternion mRotation;
        float3 mScale;
    };

    struct BodyPlacement
    {
        const btRigidBody* mBody = nullptr;
        float3 mPosition;
        float3 mOffset;
        Quaternion mRotation;
    };

    std::vector<bool> mWarned;
    std::vector<PickingPlacement> mPickingPlacements;
    std::vector<BodyPlacement> mBodyPlacements;
};

} // namespace TolvekEngine
