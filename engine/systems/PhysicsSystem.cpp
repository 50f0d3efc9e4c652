#include "engine/systems/PhysicsSystem.h"

#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

namespace TolvekEngine
{

PhysicsSystem::~PhysicsSystem()
{
    Shutdown();
}

void PhysicsSystem::Init()
{
    if (mWorld != nullptr)
    {
        return;
    }
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    info.m_customCollisionAlgorithmMaxElementSize = 0;
    info.m_useEpaPenetrationAlgorithm = true;
    mCollisionConfiguration = new btDefaultCollisionConfiguration(info);
    mDispatcher = new btCollisionDispatcher(mCollisionConfiguration);
    mBroadphase = new btDbvtBroadphase();
    mGhostPairCallback = new btGhostPairCallback();
    mBroadphase->getOverlappingPairCache()->setInternalGhostPairCallback(mGhostPairCallback);
    mSolver = new btSequentialImpulseConstraintSolver();
    mWorld =
        new btDiscreteDynamicsWorld(mDispatcher, mBroadphase, mSolver, mCollisionConfiguration);
    mWorld->setGravity(btVector3(0.0f, -9.8f, 0.0f));
}

void PhysicsSystem::Shutdown()
{
    if (mWorld != nullptr)
    {
        for (int i = mWorld->getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = mWorld->getCollisionObjectArray()[i];
            if (btRigidBody* body = btRigidBody::upcast(object))
            {
                delete body->getMotionState();
            }
            mWorld->removeCollisionObject(object);
            delete object;
        }
    }
    for (int i = 0; i < mShapes.size(); ++i)
    {
        delete mShapes[i];
    }
    mShapes.clear();
    delete mWorld;
    mWorld = nullptr;
    delete mSolver;
    mSolver = nullptr;
    delete mBroadphase;
    mBroadphase = nullptr;
    delete mGhostPairCallback;
    mGhostPairCallback = nullptr;
    delete mDispatcher;
    mDispatcher = nullptr;
    delete mCollisionConfiguration;
    mCollisionConfiguration = nullptr;
}

void PhysicsSystem::SyncToPhysics()
{
    // Bodies are built by the physics set-up of the physics system; until then no component
    // holds a body to move.
}

void PhysicsSystem::StepSimulation(float timeStep, int maxSubSteps, float fixedTimeStep)
{
    if (mWorld != nullptr)
    {
        mWorld->stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    }
}

void PhysicsSystem::SyncFromPhysics()
{
    // As SyncToPhysics: nothing to read back before bodies are built.
}

void PhysicsSystem::DebugDraw()
{
    if (!mDebugDraw)
    {
        return;
    }
    // The shapes are drawn through the render engine's debug lines, which come with it.
}

void PhysicsSystem::RemoveShape(btCollisionShape* shape)
{
    for (int i = 0; i < mShapes.size(); ++i)
    {
        if (mShapes[i] == shape)
        {
            mShapes.swap(i, mShapes.size() - 1);
            mShapes.pop_back();
            return;
        }
    }
}

} // namespace TolvekEngine

using TolvekEngine::PhysicsSystem;

void RigidBody::Remove()
{
    if (mBody == nullptr)
    {
        return;
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    btCollisionShape* shape = mBody->getCollisionShape();
    physics.RemoveShape(shape);
    if (physics.mWorld != nullptr)
    {
        physics.mWorld->removeRigidBody(mBody);
    }
    delete mBody->getMotionState();
    delete shape;
    delete mBody;
    mBody = nullptr;
}

void GhostObject::Remove()
{
    if (mGhost == nullptr)
    {
        return;
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    btCollisionShape* shape = mGhost->getCollisionShape();
    physics.RemoveShape(shape);
    if (physics.mWorld != nullptr)
    {
        physics.mWorld->removeCollisionObject(mGhost);
    }
    delete shape;
    delete mGhost;
    mGhost = nullptr;
}

void PickingComponent::Remove()
{
    if (mObject == nullptr)
    {
        return;
    }
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    btCollisionShape* shape = mObject->getCollisionShape();
    physics.RemoveShape(shape);
    if (physics.mWorld != nullptr)
    {
        physics.mWorld->removeCollisionObject(mObject);
    }
    delete shape;
    delete mObject;
    mObject = nullptr;
}
