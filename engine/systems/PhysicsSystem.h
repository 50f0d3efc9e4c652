#pragma once

#include "engine/core/Singleton.h"

#include <LinearMath/btAlignedObjectArray.h>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btSequentialImpulseConstraintSolver;

namespace TolvekEngine
{

// Owns the Bullet world and every collision shape made for the physics components. What stands
// here so far is the world, one simulation step, and the bookkeeping that releasing a
// component's object needs: the components' Remove operations take their shape out of mShapes
// and their object out of the world. The Transform passes and the debug drawing are the frame's
// hooks into the physics system; they come with its bodies.
class PhysicsSystem : public Singleton<PhysicsSystem>
{
public:
    // Builds the dynamics world; a second call changes nothing.
    void Init();
    // Deletes every collision object and shape, then the world.
    void Shutdown();

    // The frame's physics block: Transforms into bodies, one step, bodies into Transforms.
    void SyncToPhysics();
    // One stepSimulation of the world; nothing before Init.
    void StepSimulation(float timeStep, int maxSubSteps, float fixedTimeStep);
    void SyncFromPhysics();
    // Every frame; draws only while mDebugDraw is set.
    void DebugDraw();

    // Drops the shape from mShapes (swap with the last entry; the order is not kept). Nothing
    // when it is not listed.
    void RemoveShape(btCollisionShape* shape);

    bool mDebugDraw = false;
    btAlignedObjectArray<btCollisionShape*> mShapes;
    btBroadphaseInterface* mBroadphase = nullptr;
    btCollisionDispatcher* mDispatcher = nullptr;
    btSequentialImpulseConstraintSolver* mSolver = nullptr;
    btDefaultCollisionConfiguration* mCollisionConfiguration = nullptr;
    btGhostPairCallback* mGhostPairCallback = nullptr;
    btDiscreteDynamicsWorld* mWorld = nullptr;

private:
    friend class Singleton<PhysicsSystem>;
    PhysicsSystem() = default;
    ~PhysicsSystem() override;
};

} // namespace TolvekEngine
