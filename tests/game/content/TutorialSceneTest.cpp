// The first level as the game loads it: read with every asset for real and nothing logged at
// warning level or above, the pieces the level is built from where its later sections and the
// cells' behaviour expect them, and everything standing still where it was put.

#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "engine/systems/navigation/NavMeshData.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/PlayerCameraScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "tests/game/content/ContentFiles.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineState.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace TolvekEngine;

namespace
{

constexpr const char* kTutorial = "Assets\\Scene\\Tutorial.scene";

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

void ClearWorld()
{
    Registry().ClearEntities();
    ArchetypeManager::GetInstance().ClearInstances();
    NavMeshSystem::GetInstance().Clear();
    NavMeshSystem::GetInstance().mCreated = false;
    PhysicsSystem::GetInstance().ClearBodies();
    RenderEngine::GetInstance().mCameraManager.Clear();
    TolvekTest::DropQueuedAssets();
}

class TutorialScene : public TolvekTest::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        TolvekTest::RegisterTypesOnce();
        PhysicsSystem::GetInstance().Init();
        ClearWorld();
    }
    void TearDown() override
    {
        ClearWorld();
        GLTest::TearDown();
    }

    // Loads the level; what the loggers complained about and what the registry printed.
    void Load()
    {
        ContentTest::BothLogsCapture log;
        testing::internal::CaptureStdout();
        mLoaded = Serializer::GetInstance().LoadScene(Registry(), kTutorial, true, true);
        mOutput = testing::internal::GetCapturedStdout();
        mProblems = log.Problems();
        const auto view = Registry().GetView<EntityNameComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
            mByName[it.Get<EntityNameComponent>().mName.ToString()] = it.GetEntity();
    }

    int Named(const std::string& name)
    {
        const auto found = mByName.find(name);
        EXPECT_NE(found, mByName.end()) << "no entity named " << name;
        return found != mByName.end() ? found->second : -1;
    }

    // The static body straight below a point, and the height of its top there.
    float GroundBelow(float x, float z, int& entity)
    {
        float3 hit;
        entity = PhysicsSystem::GetInstance().RayCast({x, 20.0f, z}, {x, -20.0f, z}, hit);
        return hit.y;
    }

    // One frame of the physics pass, which also brings the ghosts' overlaps up to date.
    static void Step()
    {
        PhysicsSystem& physics = PhysicsSystem::GetInstance();
        physics.SyncToPhysics();
        physics.StepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
        physics.SyncFromPhysics();
    }

    bool mLoaded = false;
    std::string mOutput;
    std::vector<std::string> mProblems;
    std::map<std::string, int> mByName;
};

TEST_F(TutorialScene, LoadsWithEveryAssetAndNoComplaint)
{
    Load();
    EXPECT_TRUE(mLoaded);
    EXPECT_EQ(mProblems, std::vector<std::string>{});
    // The registry prints its own errors ("Entity does not exist", "Error: ...").
    EXPECT_EQ(mOutput.find("rror"), std::string::npos) << mOutput;
    EXPECT_EQ(mOutput.find("does not"), std::string::npos) << mOutput;
    // Every render component finds its model and material once the frame resolves them.
    RenderEngine::GetInstance().UpdateRenderables();
    const auto view = Registry().GetView<RenderComponent, Transform>();
    int drawn = 0;
    for (auto it = view.begin(); it != view.end(); ++it, ++drawn)
    {
        const RenderComponent& render = it.Get<RenderComponent>();
        EXPECT_NE(render.mModelIndex, -1) << render.mName.ToString();
        EXPECT_GT(render.mMaterialIndex, 0) << render.mMaterialName.ToString();
    }
    EXPECT_GE(drawn, 10);
}

TEST_F(TutorialScene, HoldsThePlayerItsCamerasALightANavigationVolumeAndIdleCells)
{
    Load();
    const int player = Named("Player");
    ASSERT_NE(player, -1);
    EXPECT_EQ(Registry().mTagManager.FirstEntityWithTag("Player"), player);
    const RigidBody& body = Registry().GetComponent<RigidBody>(player);
    EXPECT_EQ(body.mShapeType.GetSelectedIndex(), 2) << "a capsule";
    EXPECT_GT(body.mMass, 0.0f);
    EXPECT_TRUE(Registry().HasComponent<GhostObject>(player)) << "its touch volume";
    ASSERT_TRUE(Registry().HasScript<PlayerControllerScript>(player));
    const PlayerControllerScript& controller = Registry().GetScript<PlayerControllerScript>(player);
    EXPECT_EQ(controller.wideCamera, Named("WideCamera"));
    EXPECT_EQ(controller.aimCamera, Named("AimCamera"));
    EXPECT_EQ(controller.mainCamera, Named("MainCamera"));
    EXPECT_TRUE(Registry().HasScript<PlayerCameraScript>(Named("MainCamera")));
    // Until the controller takes over, the wide camera is the one the level is seen through.
    RenderEngine::GetInstance().mCameraManager.Update();
    EXPECT_EQ(RenderEngine::GetInstance().mCameraManager.mActiveCamera, Named("WideCamera"));

    const int light = Named("Light");
    ASSERT_TRUE(Registry().HasComponent<LightComponent>(light));
    EXPECT_TRUE(Registry().GetComponent<LightComponent>(light).isActive);
    EXPECT_FALSE(Registry().GetComponent<LightComponent>(light).generateShadow);

    // name, tag, prefab, the navigation volume around it (the way's or the annex's)
    struct Cell
    {
        const char* mName;
        const char* mTag;
        const char* mPrefab;
        const char* mVolume;
    };
    const Cell cells[] = {{"RBC_1", "RBC", "RBC_Baby.prefab", "NavVolume"},
                          {"RBC_2", "RBC", "RBC_Baby.prefab", "NavVolume"},
                          {"RBC_3", "RBC", "RBC_Baby.prefab", "NavVolume"},
                          {"WBC_1", "WBC", "WBC.prefab", "NavVolume"},
                          {"Platelet_1", "Platelet", "Platelets.prefab", "NavVolume"},
                          {"Platelet_2", "Platelet", "Platelets.prefab", "NavVolume_Annex"},
                          {"Platelet_5", "Platelet", "Platelets.prefab", "NavVolume_Annex"},
                          {"RBC_4", "RBC", "RBC_Baby.prefab", "NavVolume_Annex"},
                          {"RBC_5", "RBC", "RBC_Baby.prefab", "NavVolume_Annex"},
                          {"WBC_2", "WBC", "WBC.prefab", "NavVolume_Annex"},
                          {"WBC_4", "WBC", "WBC.prefab", "NavVolume_Annex"}};
    const auto& instances = ArchetypeManager::GetInstance().mInstances;
    for (const Cell& cell : cells)
    {
        SCOPED_TRACE(cell.mName);
        const int e = Named(cell.mName);
        ASSERT_NE(e, -1);
        EXPECT_EQ(Registry().mTagManager.GetTagOfEntity(e), Registry().GetTagId(cell.mTag));
        EXPECT_EQ(Registry().GetComponent<AIStateComponent>(e).mAIState.GetSelectedIndex(), 0);
        EXPECT_TRUE(Registry().HasScript<CellBehaviourScript>(e));
        const auto set = instances.find(cell.mPrefab);
        ASSERT_NE(set, instances.end());
        EXPECT_EQ(set->second.count(e), 1u);
        // Inside a navigation volume, so a lost cell can find its way back.
        const int volume = Named(cell.mVolume);
        ASSERT_TRUE(Registry().HasComponent<NavMeshBoxVolume>(volume));
        ASSERT_TRUE(Registry().HasComponent<GhostObject>(volume));
        const GhostAabb box = Registry().GetComponent<GhostObject>(volume).GetAabb();
        const float3& at = Registry().GetComponent<Transform>(e).mPosition;
        EXPECT_TRUE(at.x > box.mMin.x && at.x < box.mMax.x && at.y > box.mMin.y &&
                    at.y < box.mMax.y && at.z > box.mMin.z && at.z < box.mMax.z);
    }
    EXPECT_EQ(Registry().mTagManager.mSets[Registry().GetTagId("RBC")].mDense.size(), 5u);
}

TEST_F(TutorialScene, FloorStepWallAndVoidStandWhereTheLevelPutsThem)
{
    Load();
    int hit = -1;
    // The floor's top is y = 0; beyond its west edge lies the void.
    EXPECT_NEAR(GroundBelow(0.0f, -8.0f, hit), 0.0f, 1e-3f);
    EXPECT_EQ(hit, Named("Floor"));
    EXPECT_NEAR(GroundBelow(-11.5f, 0.0f, hit), 0.0f, 1e-3f);
    GroundBelow(-12.5f, 0.0f, hit);
    EXPECT_EQ(hit, -1) << "the void west of the floor";
    // A step 2 high.
    EXPECT_NEAR(GroundBelow(8.0f, 0.0f, hit), 2.0f, 1e-3f);
    EXPECT_EQ(hit, Named("Step"));
    // The wall across the level, with its doorway between x -2 and 2 closed by the gate.
    float3 at;
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({-7.0f, 1.0f, 10.0f}, {-7.0f, 1.0f, 20.0f}, at),
              Named("Wall_West"));
    EXPECT_NEAR(at.z, 14.0f, 1e-3f);
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({7.0f, 1.0f, 10.0f}, {7.0f, 1.0f, 20.0f}, at),
              Named("Wall_East"));
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({-1.0f, 1.0f, 10.0f}, {-1.0f, 1.0f, 20.0f}, at),
              Named("Gate_A"));
    EXPECT_EQ(PhysicsSystem::GetInstance().RayCast({1.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 20.0f}, at),
              Named("Gate_B"));
    // Past the wall the floor runs on up to ledge 1.
    for (float x : {-10.0f, 10.0f})
    {
        for (float z : {16.0f, 20.0f})
        {
            EXPECT_NEAR(GroundBelow(x, z, hit), 0.0f, 1e-3f) << x << ", " << z;
            EXPECT_EQ(hit, Named("Floor"));
        }
    }
}

TEST_F(TutorialScene, EverythingRestsWhereItWasPut)
{
    Load();
    std::map<int, float3> start;
    const auto bodies = Registry().GetView<RigidBody, Transform>();
    for (auto it = bodies.begin(); it != bodies.end(); ++it)
    {
        ASSERT_NE(it.Get<RigidBody>().OwnBody(), nullptr) << "entity " << it.GetEntity();
        if (it.Get<RigidBody>().mMass > 0.0f)
            start[it.GetEntity()] = it.Get<Transform>().mPosition;
    }
    EXPECT_EQ(start.size(), 17u) << "the player, fourteen cells, the path mover and the bacterium";
    for (int frame = 0; frame < 120; ++frame)
        Step();
    for (const auto& [entity, from] : start)
    {
        const float3& at = Registry().GetComponent<Transform>(entity).mPosition;
        SCOPED_TRACE(Registry().GetComponent<EntityNameComponent>(entity).mName.ToString());
        // Placed resting: a body put in the air would drop, one put into the floor would jump.
        EXPECT_NEAR(at.y, from.y, 0.03f);
        EXPECT_NEAR(at.x, from.x, 0.01f);
        EXPECT_NEAR(at.z, from.z, 0.01f);
    }
}

TEST_F(TutorialScene, ACellCutOffBehindTheWallFindsAWayBackThroughTheDoorway)
{
    Load();
    // The gate in the doorway stands open, as its switch leaves it.
    for (const auto& [panel, x] : {std::pair{"Gate_A", -3.0f}, std::pair{"Gate_B", 3.0f}})
    {
        Transform& gate = Registry().GetComponent<Transform>(Named(panel));
        gate.mPosition.x = x;
        gate.mDirty = true;
    }
    Step();
    NavMeshSystem& navigation = NavMeshSystem::GetInstance();
    navigation.Create();
    ASSERT_NE(navigation.mData, nullptr);
    int steps = 0;
    while (!navigation.mData->BuildStep() && ++steps < 10)
    {
    }
    ASSERT_LT(steps, 10) << "one volume, built in one step";

    // A red cell thrown past the wall, and the player at the start.
    const int cell = Named("RBC_1");
    const float3 behindTheWall{-6.0f, 0.4f, 18.0f};
    Transform& place = Registry().GetComponent<Transform>(cell);
    place.mPosition = behindTheWall;
    place.mDirty = true;
    RigidBody& body = Registry().GetComponent<RigidBody>(cell);
    // A simulated body goes where its world transform says; the scripts move cells so.
    btRigidBody* object = body.OwnBody();
    ASSERT_NE(object, nullptr);
    btTransform moved = object->getWorldTransform();
    moved.setOrigin(btVector3(behindTheWall.x + body.mOffset.x, behindTheWall.y + body.mOffset.y,
                              behindTheWall.z + body.mOffset.z));
    object->setWorldTransform(moved);
    object->getMotionState()->setWorldTransform(moved);
    Step();
    ASSERT_NEAR(body.GetPosition().z, behindTheWall.z, 0.1f);
    const float3 player = Registry().GetComponent<Transform>(Named("Player")).mPosition;
    std::vector<float3> path;
    ASSERT_TRUE(navigation.FindPath(cell, body.GetPosition(), player, path));
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(path.back().x, player.x, 1.5f);
    EXPECT_NEAR(path.back().z, player.z, 1.5f);
    // Where the way crosses the wall's line it goes through the doorway.
    bool crossed = false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const float3& a = path[i - 1];
        const float3& b = path[i];
        if ((a.z - 14.5f) * (b.z - 14.5f) > 0.0f || a.z == b.z)
            continue;
        const float t = (14.5f - a.z) / (b.z - a.z);
        const float x = a.x + (b.x - a.x) * t;
        EXPECT_LT(std::fabs(x), 2.0f) << "crosses the wall at x " << x;
        crossed = true;
    }
    EXPECT_TRUE(crossed);
}

} // namespace
