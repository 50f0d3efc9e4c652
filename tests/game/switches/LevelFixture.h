#pragma once

// A world for the level-mechanism scripts: every type registered, the physics started, fixed
// frame deltas, and helpers that build the entities the scripts meet. Scripts are driven one
// frame at a time through their own operations, so each test chooses what runs.

#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <string>

namespace LevelTest
{

using namespace TolvekEngine;

constexpr float kTick = 0.016666668f;

// Records what the "CLIENT" logger prints while the object lives.
class ClientLogCapture
{
public:
    ClientLogCapture() : mSink(std::make_shared<TolvekTest::RecordingSink>())
    {
        TV_CLIENT_LOG()->sinks().push_back(mSink);
    }
    ~ClientLogCapture()
    {
        auto& sinks = TV_CLIENT_LOG()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    ClientLogCapture(const ClientLogCapture&) = delete;
    ClientLogCapture& operator=(const ClientLogCapture&) = delete;

    // Lines at warning level or above that hold the text.
    int Warnings(const std::string& text) const
    {
        int count = 0;
        for (const auto& line : mSink->mLines)
            count +=
                line.mLevel >= spdlog::level::warn && line.mText.find(text) != std::string::npos;
        return count;
    }
    int WarningCount() const { return Warnings(""); }

private:
    std::shared_ptr<TolvekTest::RecordingSink> mSink;
};

class LevelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        PhysicsSystem::GetInstance().Init();
        Reset();
        TimeSystem::GetInstance().mTimings[0] = TimeSystem::kFramePeriod;
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        Registry().ClearEntities();
        PhysicsSystem::GetInstance().ClearBodies();
        NavMeshSystem::GetInstance().mDynamicObstacles.clear();
    }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static EntityRegistry* World() { return &ECSWorld::GetInstance().mRegistry; }

    // An entity with a Transform at the position.
    static int Place(const float3& position, const float3& scale = float3{1.0f, 1.0f, 1.0f})
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Transform& transform = Registry().GetComponent<Transform>(entity);
        transform.mPosition = position;
        transform.mScale = scale;
        return entity;
    }

    // A box body of the half extents at the entity's Transform; kinematic when asked.
    static RigidBody& AddBody(int entity, float mass, const float3& half, bool kinematic = false)
    {
        Registry().AddComponent<RigidBody>(entity);
        RigidBody& body = Registry().GetComponent<RigidBody>(entity);
        body.mMass = mass;
        body.mHalfExtent = half;
        body.mIsKinematic = kinematic;
        body.Create(Registry().GetComponent<Transform>(entity), float3{}, float3{});
        return Registry().GetComponent<RigidBody>(entity);
    }

    static GhostObject& AddGhost(int entity, const float3& half)
    {
        Registry().AddComponent<GhostObject>(entity);
        GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
        ghost.HalfExtent = half;
        ghost.Create(Registry().GetComponent<Transform>(entity));
        return Registry().GetComponent<GhostObject>(entity);
    }

    static void Tag(int entity, const std::string& name)
    {
        Registry().AddComponent<Tags>(entity);
        Registry().mTagManager.GetOrCreateTagId(name);
        Registry().mTagManager.SetTag(Registry().GetComponent<Tags>(entity), name, entity);
    }

    // A tagged dynamic body with an AI state (index), 1 x 1 x 1.
    static int Cell(const float3& position, const std::string& tag, int state)
    {
        const int cell = Place(position);
        AddBody(cell, 1.0f, float3{0.5f, 0.5f, 0.5f});
        Tag(cell, tag);
        Registry().AddComponent<AIStateComponent>(cell);
        Registry().GetComponent<AIStateComponent>(cell).mAIState.Select(
            static_cast<uint32_t>(state));
        return cell;
    }

    template <typename T> static T& AddScript(int entity)
    {
        Registry().mScriptSection.GetList<T>()->Add(entity);
        return Registry().GetScript<T>(entity);
    }
    template <typename T> static T& Script(int entity) { return Registry().GetScript<T>(entity); }

    static int State(int entity)
    {
        return Registry().GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex();
    }

    // The physics block of one frame: overlaps are current after it.
    static void Physics()
    {
        PhysicsSystem& physics = PhysicsSystem::GetInstance();
        physics.SyncToPhysics();
        physics.StepSimulation(kTick, 10, kTick);
        physics.SyncFromPhysics();
    }

    static Transform& TransformOf(int entity) { return Registry().GetComponent<Transform>(entity); }
    static RigidBody& BodyOf(int entity) { return Registry().GetComponent<RigidBody>(entity); }
};

} // namespace LevelTest
