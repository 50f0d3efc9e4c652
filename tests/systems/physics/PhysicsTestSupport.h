#pragma once

// A world with every type registered and the physics system started, emptied before and after
// each test the way a scene clear empties it, with helpers that build physics entities.

#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace PhysicsTestSupport
{

using namespace TolvekEngine;

// The frame's fixed step.
constexpr float kStep = 0.016666668f;

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        Physics().Init();
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ECSWorld::GetInstance().mRegistry.ClearEntities();
        PhysicsSystem::GetInstance().ClearBodies();
        PhysicsSystem::GetInstance().mDebugDraw = false;
        Lines().Clear();
    }

    static PhysicsSystem& Physics() { return PhysicsSystem::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static DebugLineRenderer& Lines() { return RenderEngine::GetInstance().mDebugLines; }

    // An entity with a Transform at the position (quaternion from the degrees).
    static int Place(const float3& position, const float3& degrees = float3{},
                     const float3& scale = float3{1.0f, 1.0f, 1.0f})
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Transform& transform = Registry().GetComponent<Transform>(entity);
        transform.mPosition = position;
        transform.mRotation = degrees;
        transform.mScale = scale;
        EulerDegreesToQuat(degrees, transform.mQuat);
        return entity;
    }

    // A box body of the half extents built at the entity's Transform; configure runs on the
    // component before Create.
    template <typename Configure>
    static RigidBody& AddBody(int entity, float mass, const float3& half, Configure configure)
    {
        Registry().AddComponent<RigidBody>(entity);
        RigidBody& body = Registry().GetComponent<RigidBody>(entity);
        body.mMass = mass;
        body.mHalfExtent = half;
        configure(body);
        body.Create(Registry().GetComponent<Transform>(entity), float3{}, float3{});
        return body;
    }
    static RigidBody& AddBody(int entity, float mass, const float3& half)
    {
        return AddBody(entity, mass, half, [](RigidBody&) {});
    }

    static GhostObject& AddGhost(int entity, const float3& half)
    {
        Registry().AddComponent<GhostObject>(entity);
        GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
        ghost.HalfExtent = half;
        ghost.Create(Registry().GetComponent<Transform>(entity));
        return ghost;
    }

    static PickingComponent& AddPicking(int entity, const float3& half)
    {
        Registry().AddComponent<PickingComponent>(entity);
        PickingComponent& picking = Registry().GetComponent<PickingComponent>(entity);
        picking.Create(Registry().GetComponent<Transform>(entity), half);
        return picking;
    }

    // A static floor whose top face is y = 0.
    static int Floor()
    {
        const int floor = Place(float3{0.0f, -0.5f, 0.0f});
        AddBody(floor, 0.0f, float3{20.0f, 0.5f, 20.0f});
        return floor;
    }

    // One playing frame's physics block.
    static void Frame()
    {
        Physics().SyncToPhysics();
        Physics().StepSimulation(kStep, 10, kStep);
        Physics().SyncFromPhysics();
    }

    static Transform& TransformOf(int entity) { return Registry().GetComponent<Transform>(entity); }
    static RigidBody& BodyOf(int entity) { return Registry().GetComponent<RigidBody>(entity); }
    static int ObjectCount() { return Physics().mWorld->getNumCollisionObjects(); }
};

} // namespace PhysicsTestSupport
