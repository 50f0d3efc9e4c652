#include "engine/graphics/Culling.h"
#include "engine/core/SceneManager.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;

namespace
{

constexpr float kStep = 0.016666668f;

// Render components on entities with colliders in a real Bullet world, culled through a
// camera at the origin looking down -z (45 degrees, 160 x 120, near 0.1, far 100).
class Culling : public TolvekTest::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        TolvekTest::RegisterTypesOnce();
        Physics().Init();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        GLTest::TearDown();
    }
    static void Reset()
    {
        Registry().ClearEntities();
        Physics().ClearBodies();
    }

    static PhysicsSystem& Physics() { return PhysicsSystem::GetInstance(); }
    static RenderEngine& Render() { return RenderEngine::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }

    static int Place(const float3& position)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<Transform>(entity);
        Registry().GetComponent<Transform>(entity).mPosition = position;
        return entity;
    }
    // An entity at the position drawing the built-in cube.
    static int Renderable(const float3& position)
    {
        const int entity = Place(position);
        Registry().AddComponent<RenderComponent>(entity);
        Registry().GetComponent<RenderComponent>(entity).mName = "cube";
        return entity;
    }
    static void AddPicking(int entity)
    {
        Registry().AddComponent<PickingComponent>(entity);
        Registry().GetComponent<PickingComponent>(entity).Create(TransformOf(entity),
                                                                 float3{0.5f, 0.5f, 0.5f});
    }
    static void AddBody(int entity, float mass)
    {
        Registry().AddComponent<RigidBody>(entity);
        RigidBody& body = Registry().GetComponent<RigidBody>(entity);
        body.mMass = mass;
        body.mGravity = false;
        body.Create(TransformOf(entity), float3{}, float3{});
    }
    static GhostObject& AddGhost(int entity, const float3& half)
    {
        Registry().AddComponent<GhostObject>(entity);
        GhostObject& ghost = Registry().GetComponent<GhostObject>(entity);
        ghost.HalfExtent = half;
        ghost.Create(TransformOf(entity));
        return ghost;
    }

    static Transform& TransformOf(int entity) { return Registry().GetComponent<Transform>(entity); }
    static RenderComponent& RenderOf(int entity)
    {
        return Registry().GetComponent<RenderComponent>(entity);
    }
    static bool Visible(int entity) { return RenderOf(entity).mIsVisible; }

    static void CullFromOrigin()
    {
        float4x4 projection;
        ASSERT_TRUE(PerspectiveMatrix(45.0f, 160, 120, 0.1f, 100.0f, projection));
        Render().CullRenderables(
            LookAtMatrix(float3{}, float3{0.0f, 0.0f, -1.0f}, float3{0.0f, 1.0f, 0.0f}),
            projection);
    }

    // Lets the broadphase move every proxy that has not moved into its static tree.
    static void SettleIntoStaticTree()
    {
        for (int i = 0; i < 10 && Physics().mBroadphase->m_sets[0].m_leaves > 0; ++i)
            Physics().mWorld->computeOverlappingPairs();
        ASSERT_EQ(Physics().mBroadphase->m_sets[0].m_leaves, 0);
    }
};

TEST(CullingPlanes, IdentityMatricesGiveTheUnitColumnAtAnyDepth)
{
    const FrustumSides planes = FrustumSidePlanes(float4x4{}, float4x4{});
    struct Case
    {
        const char* mName;
        btVector3 mPoint;
        bool mInside;
    };
    const Case cases[] = {
        {"centre", btVector3(0.0f, 0.0f, 0.0f), true},
        {"corner on the boundary", btVector3(1.0f, -1.0f, 0.0f), true},
        {"far in front", btVector3(0.5f, 0.5f, -1000.0f), true},
        {"far behind", btVector3(-0.5f, 0.9f, 1000.0f), true},
        {"right of x = 1", btVector3(1.01f, 0.0f, 0.0f), false},
        {"left of x = -1", btVector3(-1.01f, 0.0f, 0.0f), false},
        {"above y = 1", btVector3(0.0f, 1.01f, 0.0f), false},
        {"below y = -1", btVector3(0.0f, -1.01f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        bool inside = true;
        for (const CullingPlane& plane : planes)
            inside = inside && plane.mNormal.dot(c.mPoint) + plane.mOffset >= 0.0f;
        EXPECT_EQ(inside, c.mInside);
    }
    // Right, left, top, bottom.
    EXPECT_EQ(planes[0].mNormal, btVector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(planes[1].mNormal, btVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(planes[2].mNormal, btVector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(planes[3].mNormal, btVector3(0.0f, 1.0f, 0.0f));
    for (const CullingPlane& plane : planes)
        EXPECT_FLOAT_EQ(plane.mOffset, 1.0f);
}

TEST(CullingPlanes, ACamerasSidePlanesMeetAtItsEye)
{
    const float3 eye{3.0f, 2.0f, 5.0f};
    float4x4 projection;
    ASSERT_TRUE(PerspectiveMatrix(60.0f, 1280, 720, 0.1f, 1000.0f, projection));
    const float4x4 view = LookAtMatrix(eye, float3{0.0f, 0.0f, -1.0f}, float3{0.0f, 1.0f, 0.0f});
    const btVector3 at(eye.x, eye.y, eye.z);
    for (const CullingPlane& plane : FrustumSidePlanes(view, projection))
        EXPECT_NEAR(plane.mNormal.dot(at) + plane.mOffset, 0.0f, 1e-4f);
}

TEST(CullingCollectorPolicy, SkipsGroupsOutsideTheMaskAndTheExcludedObject)
{
    btCollisionObject first;
    btCollisionObject second;
    btBroadphaseProxy inGroup(btVector3(), btVector3(), &first, 8, -1);
    btBroadphaseProxy groupZero(btVector3(), btVector3(), &second, 0, -1);
    btBroadphaseProxy excluded(btVector3(), btVector3(), &second, 2, -1);
    btDbvtNode leaf{};
    CullingCollector collector;
    collector.mExcluded = &second;
    for (btBroadphaseProxy* proxy : {&inGroup, &groupZero, &excluded, &inGroup})
    {
        leaf.data = proxy;
        collector.Process(&leaf);
    }
    ASSERT_EQ(collector.mObjects.size(), 2);
    EXPECT_EQ(collector.mObjects[0], &first);
    EXPECT_EQ(collector.mObjects[1], &first);

    CullingCollector narrow;
    narrow.mMask = 2;
    leaf.data = &inGroup;
    narrow.Process(&leaf);
    EXPECT_EQ(narrow.mObjects.size(), 0);
}

TEST_F(Culling, OnlyEntitiesWhoseCollidersReachTheSidePlanesAreVisible)
{
    struct Case
    {
        const char* mName;
        float3 mPosition;
        bool mVisible;
    };
    const Case cases[] = {
        {"ahead", float3{0.0f, 0.0f, -10.0f}, true},
        {"beyond the far distance", float3{0.0f, 0.0f, -500.0f}, true},
        {"centre outside, box across the right side", float3{5.8f, 0.0f, -10.0f}, true},
        {"behind the camera", float3{0.0f, 0.0f, 10.0f}, false},
        {"right of the view", float3{30.0f, 0.0f, -10.0f}, false},
        {"above the view", float3{0.0f, 30.0f, -10.0f}, false},
        {"below the view, far away", float3{0.0f, -300.0f, -500.0f}, false},
    };
    std::vector<int> entities;
    for (const Case& c : cases)
    {
        entities.push_back(Renderable(c.mPosition));
        AddPicking(entities.back());
    }
    CullFromOrigin();
    for (size_t i = 0; i < entities.size(); ++i)
    {
        SCOPED_TRACE(cases[i].mName);
        EXPECT_EQ(Visible(entities[i]), cases[i].mVisible);
    }

    // Each cull starts from nothing visible: a visible entity moved out of view goes.
    RenderOf(entities[3]).mIsVisible = true;
    TransformOf(entities[0]).mPosition = float3{0.0f, 0.0f, 10.0f};
    Physics().SyncEntityToPhysics(entities[0]);
    CullFromOrigin();
    EXPECT_FALSE(Visible(entities[0]));
    EXPECT_FALSE(Visible(entities[3]));
}

TEST_F(Culling, EveryKindOfColliderInBothTreesShowsItsEntity)
{
    const int resting = Renderable(float3{-1.0f, 0.0f, -10.0f});
    AddBody(resting, 0.0f);
    const int volume = Renderable(float3{1.0f, 0.0f, -10.0f});
    AddGhost(volume, float3{0.5f, 0.5f, 0.5f});
    const int restingAway = Renderable(float3{0.0f, 0.0f, 20.0f});
    AddBody(restingAway, 0.0f);
    SettleIntoStaticTree();
    const int moving = Renderable(float3{0.0f, 1.0f, -10.0f});
    AddBody(moving, 1.0f);
    const int movingAway = Renderable(float3{0.0f, 1.0f, 20.0f});
    AddBody(movingAway, 1.0f);
    const int picked = Renderable(float3{0.0f, -1.0f, -10.0f});
    AddPicking(picked);
    ASSERT_EQ(Physics().mBroadphase->m_sets[1].m_leaves, 3);
    ASSERT_EQ(Physics().mBroadphase->m_sets[0].m_leaves, 3);

    CullFromOrigin();
    EXPECT_TRUE(Visible(resting));
    EXPECT_TRUE(Visible(volume));
    EXPECT_TRUE(Visible(moving));
    EXPECT_TRUE(Visible(picked));
    EXPECT_FALSE(Visible(restingAway));
    EXPECT_FALSE(Visible(movingAway));
}

TEST_F(Culling, EntitiesWithoutAColliderOfTheirOwnStayVisible)
{
    // Made in code without colliders: the walk can never find it.
    const int bare = Renderable(float3{0.0f, 0.0f, 10.0f});
    RenderOf(bare).mIsVisible = false;
    // A copy made by the list for another entity holds no object until it builds its own.
    const int source = Renderable(float3{0.0f, 0.0f, 10.0f});
    AddPicking(source);
    const int copy = Registry().CreateEntity();
    Registry().GetComponentList<Transform>()->CopyTo(source, copy);
    Registry().GetComponentList<RenderComponent>()->CopyTo(source, copy);
    Registry().GetComponentList<PickingComponent>()->CopyTo(source, copy);
    ASSERT_TRUE(Registry().HasComponent<PickingComponent>(copy));
    // A body component whose body was never built.
    const int unbuilt = Renderable(float3{0.0f, 0.0f, 10.0f});
    Registry().AddComponent<RigidBody>(unbuilt);

    CullFromOrigin();
    EXPECT_TRUE(Visible(bare));
    EXPECT_TRUE(Visible(copy));
    EXPECT_TRUE(Visible(unbuilt));
    EXPECT_FALSE(Visible(source));

    // The trigger-volume cull keeps them too.
    const int trigger = Place(float3{0.0f, 0.0f, -10.0f});
    Render().CullToGhost(AddGhost(trigger, float3{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Visible(bare));
    EXPECT_TRUE(Visible(copy));
    EXPECT_FALSE(Visible(source));
}

TEST_F(Culling, AnimatedModelsFollowTheirColliders)
{
    // A render component wins over a skinned model on the same entity.
    const int both = Renderable(float3{0.0f, 0.0f, -10.0f});
    Registry().AddComponent<SkeletalAnimationComponent>(both);
    AddPicking(both);
    const int skinned = Place(float3{1.0f, 0.0f, -10.0f});
    Registry().AddComponent<SkeletalAnimationComponent>(skinned);
    AddPicking(skinned);
    const int skinnedAway = Place(float3{1.0f, 0.0f, 10.0f});
    Registry().AddComponent<SkeletalAnimationComponent>(skinnedAway);
    AddPicking(skinnedAway);
    const int framed = Renderable(float3{-1.0f, 0.0f, -10.0f});
    Registry().AddComponent<AnimationComponent>(framed);
    AddPicking(framed);
    const int framedAway = Place(float3{-1.0f, 0.0f, 10.0f});
    Registry().AddComponent<AnimationComponent>(framedAway);
    AddPicking(framedAway);

    CullFromOrigin();
    auto skeletal = [](int e) { return Registry().GetComponent<SkeletalAnimationComponent>(e); };
    auto frames = [](int e) { return Registry().GetComponent<AnimationComponent>(e); };
    EXPECT_TRUE(Visible(both));
    EXPECT_FALSE(skeletal(both).mIsVisible);
    EXPECT_TRUE(skeletal(skinned).mIsVisible);
    EXPECT_FALSE(skeletal(skinnedAway).mIsVisible);
    EXPECT_TRUE(frames(framed).mIsVisible);
    EXPECT_FALSE(frames(framedAway).mIsVisible);

    // The trigger-volume cull leaves animation components alone.
    const int trigger = Place(float3{0.0f, 0.0f, 50.0f});
    Render().CullToGhost(AddGhost(trigger, float3{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(skeletal(skinned).mIsVisible);
    EXPECT_FALSE(skeletal(skinnedAway).mIsVisible);
}

TEST_F(Culling, WithoutABroadphaseTheLastVisibilityStays)
{
    const int shown = Renderable(float3{0.0f, 0.0f, -10.0f});
    const int hidden = Renderable(float3{0.0f, 0.0f, 10.0f});
    AddPicking(shown);
    AddPicking(hidden);
    CullFromOrigin();
    ASSERT_TRUE(Visible(shown));
    ASSERT_FALSE(Visible(hidden));

    Registry().ClearEntities();
    Physics().Shutdown();
    const int kept = Renderable(float3{0.0f, 0.0f, 10.0f});
    const int away = Renderable(float3{0.0f, 0.0f, 10.0f});
    RenderOf(away).mIsVisible = false;
    EngineLogCapture log;
    CullFromOrigin();
    Physics().Init();
    EXPECT_EQ(log.Count(spdlog::level::err, "Culling: Broadphase invalid. Skipping...."), 1);
    EXPECT_TRUE(Visible(kept));
    EXPECT_FALSE(Visible(away));
}

TEST_F(Culling, AGhostShowsExactlyTheSolidBodiesOverlappingIt)
{
    const int volume = Renderable(float3{});
    GhostObject& ghost = AddGhost(volume, float3{3.0f, 3.0f, 3.0f});
    std::vector<int> bodies;
    for (const float3& at :
         {float3{-2.0f, 0.0f, 0.0f}, float3{0.0f, 0.0f, 0.0f}, float3{2.0f, 0.0f, 0.0f}})
    {
        bodies.push_back(Renderable(at));
        AddBody(bodies.back(), 1.0f);
    }
    const int otherGhost = Renderable(float3{0.0f, 2.0f, 0.0f});
    AddGhost(otherGhost, float3{1.0f, 1.0f, 1.0f});
    const int outside = Renderable(float3{20.0f, 0.0f, 0.0f});
    AddBody(outside, 1.0f);
    Physics().mWorld->computeOverlappingPairs();

    Render().CullToGhost(ghost);
    for (const int body : bodies)
        EXPECT_TRUE(Visible(body));
    EXPECT_FALSE(Visible(otherGhost));
    EXPECT_FALSE(Visible(outside));
    EXPECT_FALSE(Visible(volume));

    // Moved away in the editor, with play off: the list follows and so does the cull.
    TransformOf(volume).mPosition = float3{20.0f, 0.0f, 0.0f};
    Physics().SyncEntityToPhysics(volume);
    Render().CullToGhost(ghost);
    for (const int body : bodies)
        EXPECT_FALSE(Visible(body));
    EXPECT_TRUE(Visible(outside));
}

TEST_F(Culling, NewlyVisibleComponentsAreResolved)
{
    const int entity = Renderable(float3{0.0f, 0.0f, -10.0f});
    AddPicking(entity);
    ASSERT_EQ(RenderOf(entity).mModelIndex, -1);
    CullFromOrigin();
    EXPECT_EQ(RenderOf(entity).mModelIndex, Render().mModelManager.GetModelIndex("cube"));
}

TEST_F(Culling, BothCullsDropThePerFrameInstances)
{
    InstanceModel* model = Render().mModelManager.GetInstanceModel(
        Render().mModelManager.GetInstanceModelIndex("cube_instance_default"));
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(model->mRenderers.empty());
    auto& renderer = model->mRenderers[0];
    const std::uint32_t kept = renderer.StaticCount();
    const int trigger = Place(float3{0.0f, 0.0f, 50.0f});
    const GhostObject& ghost = AddGhost(trigger, float3{1.0f, 1.0f, 1.0f});

    for (const bool byGhost : {false, true})
    {
        SCOPED_TRACE(byGhost ? "ghost" : "camera");
        renderer.Add(MeshProperties{}, renderer.kPerFrame);
        renderer.Add(MeshProperties{}, renderer.kPerFrame);
        ASSERT_EQ(renderer.Count(), kept + 2);
        if (byGhost)
            Render().CullToGhost(ghost);
        else
            CullFromOrigin();
        EXPECT_EQ(renderer.Count(), kept);
    }
}

TEST_F(Culling, BoxesAreCurrentAfterThePlayStepAndAfterEditorMoves)
{
    const int scripted = Renderable(float3{0.0f, 0.0f, -10.0f});
    AddPicking(scripted);
    const int flying = Renderable(float3{0.0f, 0.0f, 10.0f});
    AddBody(flying, 1.0f);
    Registry().GetComponent<RigidBody>(flying).SetVelocity(float3{0.0f, 0.0f, -1200.0f});
    CullFromOrigin();
    ASSERT_TRUE(Visible(scripted));
    ASSERT_FALSE(Visible(flying));

    // In play a script moves the model behind the camera, and the body flies 20 units into
    // the view in one step.
    TransformOf(scripted).mPosition = float3{0.0f, 0.0f, 10.0f};
    Physics().SyncToPhysics();
    Physics().StepSimulation(kStep, 10, kStep);
    Physics().SyncFromPhysics();
    CullFromOrigin();
    EXPECT_FALSE(Visible(scripted));
    EXPECT_TRUE(Visible(flying));

    // With play off the editor puts both back.
    TransformOf(scripted).mPosition = float3{0.0f, 0.0f, -10.0f};
    Physics().SyncEntityToPhysics(scripted);
    TransformOf(flying).mPosition = float3{0.0f, 0.0f, 10.0f};
    Physics().SyncEntityToPhysics(flying);
    CullFromOrigin();
    EXPECT_TRUE(Visible(scripted));
    EXPECT_FALSE(Visible(flying));
}

// A scene file of two cubes, one at each z, read by the scene reader.
std::string TwoCubeScene(float firstZ, float secondZ)
{
    auto entity = [](int id, float z)
    {
        return "{\"eId\": " + std::to_string(id) +
               ", \"Transform\": {\"mPosition\": {\"x\": 0.0, \"y\": 0.0, \"z\": " +
               std::to_string(z) +
               "}}, \"RenderComponent\": {\"mName\": \"cube\", \"mMaterialName\": \"\"}}";
    };
    return "{\"ECS\": {\"AllEntities\": [" + entity(0, firstZ) + ", " + entity(1, secondZ) + "]}}";
}

TEST_F(Culling, ScenesFromFilesAreCulledThroughTheReadersPickingBoxesAcrossReloads)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tolvek-culling-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".scene");
    for (const auto& [firstZ, secondZ] : {std::pair{-10.0f, 10.0f}, std::pair{10.0f, -10.0f}})
    {
        SCOPED_TRACE(firstZ);
        {
            std::ofstream out(path, std::ios::binary);
            out << TwoCubeScene(firstZ, secondZ);
        }
        ClearScene();
        ASSERT_TRUE(Serializer::GetInstance().LoadScene(Registry(), path.string(), true, true));
        // Neither entity has a body: only the reader's picking boxes stand in the world.
        ASSERT_EQ(Physics().mWorld->getNumCollisionObjects(), 2);
        CullFromOrigin();
        EXPECT_EQ(Visible(0), firstZ < 0.0f);
        EXPECT_EQ(Visible(1), secondZ < 0.0f);
    }
    std::filesystem::remove(path);
}

} // namespace
