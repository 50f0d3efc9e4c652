// The shipped cell prefabs as the game uses them: each loads with its model and material and no
// complaint, makes an instance with everything a cell needs, comes to rest on the ground it is
// dropped on (the body matches the model: neither floating nor sunk), and shows its colour.

#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ModelManager.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "tests/game/content/ContentFiles.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/LitScene.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace TolvekEngine;
using ContentTest::BothLogsCapture;

namespace
{

// What one prefab file is expected to hold. The position in the table also counts: the drop test
// and the colour test pair their own arrays with it by index.
struct CellPrefab
{
    // Used in two ways: joined to the folder to load the archetype, and alone as the name to
    // instantiate it by.
    const char* mFile;
    const char* mTag;
    const char* mModel;
    const char* mMaterial;
    // How many sound slots are in use, so the slots to check run from 0 to one less than this.
    int mSounds;
};

// Sound slots: 0 running, 1 landing; a white cell's 2 and 3 are its voices.
const CellPrefab kCells[] = {
    {"RBC_Baby.prefab", "RBC", "Vox_RedBloodCell", "RED_PBR", 2},
    {"WBC.prefab", "WBC", "Vox_Sphere", "WHITE_PBR", 4},
    {"Platelets.prefab", "Platelet", "Vox_Sphere", "PURPLE_PBR", 2},
};

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

// The registry, the archetype manager and the physics system are singletons that outlive a test,
// so whatever one test leaves there would be met by the next. The fixture calls this both before
// and after each test, which also covers leftovers from other fixtures.
void ClearWorld()
{
    Registry().ClearEntities();
    ArchetypeManager::GetInstance().ClearInstances();
    PhysicsSystem::GetInstance().ClearBodies();
    TolvekTest::DropQueuedAssets();
}

// Loads the prefab and makes one instance of it; -1 (and a failure) when either fails.
int LoadAndInstantiate(const CellPrefab& cell)
{
    // The load comes first because the instance is then asked for by file name alone. The checks
    // here don't stop the function, as it has to return a value; the caller stops on -1.
    const int archetype = ArchetypeManager::GetInstance().LoadArchetype(
        std::string("Assets\\Archetypes\\") + cell.mFile);
    EXPECT_GE(archetype, 0);
    const int entity = Registry().InstantiateArchetype(cell.mFile);
    EXPECT_GE(entity, 0);
    return archetype >= 0 ? entity : -1;
}

class CellPrefabs : public TolvekTest::GLTest
{
protected:
    void SetUp() override
    {
        // The graphics set-up goes first, since loading a prefab brings in its model and its
        // material. TearDown runs the other way round and clears the world while the graphics base
        // is still up.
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
};

TEST_F(CellPrefabs, EachLoadsCleanAndMakesACompleteIdleCell)
{
    for (const CellPrefab& cell : kCells)
    {
        SCOPED_TRACE(cell.mFile);
        // Made before the load so that it records what loading and instantiating print, and made
        // anew for each cell so that complaints don't carry over.
        BothLogsCapture log;
        const int e = LoadAndInstantiate(cell);
        ASSERT_NE(e, -1);
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // complaints themselves.
        EXPECT_EQ(log.Problems(), std::vector<std::string>{});
        // Nothing else in the test asks for these assets by name, so finding them shows that
        // loading the prefab brought them in.
        EXPECT_NE(ModelManager::GetInstance().GetModelIndex(cell.mModel), -1);
        EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex(cell.mMaterial), -1);

        ASSERT_TRUE(Registry().HasComponent<Tags>(e));
        EXPECT_EQ(Registry().GetComponent<Tags>(e).mName.ToString(), cell.mTag);
        ASSERT_TRUE(Registry().HasComponent<RenderComponent>(e));
        EXPECT_EQ(Registry().GetComponent<RenderComponent>(e).mName.ToString(), cell.mModel);
        EXPECT_EQ(Registry().GetComponent<RenderComponent>(e).mMaterialName.ToString(),
                  cell.mMaterial);
        ASSERT_TRUE(Registry().HasComponent<RigidBody>(e));
        const RigidBody& body = Registry().GetComponent<RigidBody>(e);
        EXPECT_EQ(body.mShapeType.GetSelectedIndex(), 1) << "a ball";
        EXPECT_GT(body.mMass, 0.0f);
        EXPECT_GT(body.mRadius, 0.0f);
        EXPECT_FALSE(body.mIsKinematic);
        EXPECT_TRUE(body.mGravity);
        ASSERT_TRUE(Registry().HasComponent<AIStateComponent>(e));
        // A new cell must start in the first state, index 0, and with no switch id, which is -1.
        EXPECT_EQ(Registry().GetComponent<AIStateComponent>(e).mAIState.GetSelectedIndex(), 0);
        EXPECT_EQ(Registry().GetComponent<AIStateComponent>(e).mDeployedSwitchID, -1);
        EXPECT_TRUE(Registry().HasComponent<Flock>(e));
        EXPECT_TRUE(Registry().HasComponent<PickingComponent>(e));
        EXPECT_FALSE(Registry().HasComponent<SkeletalAnimationComponent>(e));
        ASSERT_TRUE(Registry().HasComponent<Audio>(e));
        const Audio& audio = Registry().GetComponent<Audio>(e);
        EXPECT_EQ(audio.mAudioUsed, cell.mSounds);
        for (int slot = 0; slot < cell.mSounds; ++slot)
        {
            EXPECT_FALSE(audio.mSounds[slot].ToString().empty()) << "slot " << slot;
            EXPECT_FALSE(audio.mLoop[slot]) << "no script stops a looping cell sound on every "
                                               "path; slot "
                                            << slot;
        }
        EXPECT_TRUE(Registry().HasScript<CellBehaviourScript>(e));
    }
}

TEST_F(CellPrefabs, EachDroppedOnTheGroundComesToRestOnIt)
{
    // A floor whose top is y = 0.
    const int floor = Registry().CreateEntity();
    Registry().AddComponent<Transform>(floor);
    Registry().GetComponent<Transform>(floor).mPosition = {0.0f, -0.5f, 0.0f};
    Registry().AddComponent<RigidBody>(floor);
    // Centre -0.5 plus half height 0.5 puts the top at 0. The half width of 20 leaves ample floor
    // around the cells, which land at x = -4, 0 and 4 with z = 2.
    Registry().GetComponent<RigidBody>(floor).mHalfExtent = {20.0f, 0.5f, 20.0f};
    CreateEntityColliders(Registry(), floor);

    // What is known of a cell before the first step, kept because the simulation overwrites the
    // transform.
    struct Dropped
    {
        int mEntity;
        float3 mStart;
        float mModelBottom; // the model's lowest point below its origin, scaled
    };
    std::vector<Dropped> dropped;
    float x = -4.0f;
    for (const CellPrefab& cell : kCells)
    {
        const int e = LoadAndInstantiate(cell);
        ASSERT_NE(e, -1);
        Transform& place = Registry().GetComponent<Transform>(e);
        // Raised one unit above the height stored in the prefab, so there is a real fall to
        // measure. The spacing of 4 along x keeps the cells from touching each other.
        place.mPosition = {x, place.mPosition.y + 1.0f, 2.0f};
        x += 4.0f;
        // Called only after the new position is set, as with the floor above.
        CreateEntityColliders(Registry(), e);
        ASSERT_NE(Registry().GetComponent<RigidBody>(e).OwnBody(), nullptr) << cell.mFile;
        const Model* model = ModelManager::GetInstance().GetModel(
            ModelManager::GetInstance().GetModelIndex(cell.mModel));
        ASSERT_NE(model, nullptr);
        // With a lowest vertex at -0.5 and a scale of 0.4 the bottom is -0.2, so the cell should
        // rest with its origin at 0.2. An error in the body's radius shows up as a difference from
        // that.
        dropped.push_back({e, place.mPosition, model->mMin.y * place.mScale.y});
    }

    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    std::vector<float> heightBefore(dropped.size());
    // 150 frames of 1/60 s make 2.5 s of fall and settling. Heights are noted before frame 140 is
    // stepped, so the later comparison covers the last ten steps.
    for (int frame = 0; frame < 150; ++frame)
    {
        if (frame == 140)
        {
            for (size_t i = 0; i < dropped.size(); ++i)
                heightBefore[i] =
                    Registry().GetComponent<Transform>(dropped[i].mEntity).mPosition.y;
        }
        // Transforms go to the bodies, the bodies move, and the results come back. Without the
        // last call the heights read here and after the loop would not follow the simulation.
        physics.SyncToPhysics();
        physics.StepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
        physics.SyncFromPhysics();
    }
    // Index i means the same cell in both arrays, because cells were added in table order and any
    // failure on the way ended the test.
    for (size_t i = 0; i < dropped.size(); ++i)
    {
        SCOPED_TRACE(kCells[i].mFile);
        const float3& at = Registry().GetComponent<Transform>(dropped[i].mEntity).mPosition;
        // From a start at 1.2 the cell must end below 0.3. This catches a body that never moves,
        // which would also pass the check for being at rest.
        EXPECT_LT(at.y, dropped[i].mStart.y - 0.9f) << "it fell";
        EXPECT_NEAR(at.y + dropped[i].mModelBottom, 0.0f, 0.03f)
            << "the model's underside should touch the ground";
        // A cell still bouncing or slowly sinking would change by more than this in ten steps.
        EXPECT_NEAR(at.y, heightBefore[i], 1e-3f) << "still moving";
        // Dropped straight down on a flat floor, a ball has no reason to drift or roll sideways.
        EXPECT_NEAR(at.x, dropped[i].mStart.x, 0.01f);
        EXPECT_NEAR(at.z, dropped[i].mStart.z, 0.01f);
    }
}

// One cell of each prefab in front of a fixed camera, lit from above and behind the camera.
class CellColours : public TolvekTest::LitScene
{
protected:
    // The base class is not relied on to clear the archetype instances, so they are dropped here
    // before it takes the scene down.
    void TearDown() override
    {
        ArchetypeManager::GetInstance().ClearInstances();
        TolvekTest::LitScene::TearDown();
    }

    // The picture's pixel where a world point shows.
    TolvekTest::Pixel PixelAt(const float3& point)
    {
        const CameraComponent& camera = Registry().GetComponent<CameraComponent>(mCamera);
        // Projection times view takes a world point straight to clip space. The loop below
        // multiplies by a point whose fourth coordinate is 1, which is why the last column is
        // added unscaled.
        const float4x4 m = camera.mPerspectiveMatrix * camera.mViewMatrix;
        float clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] =
                m.At(r, 0) * point.x + m.At(r, 1) * point.y + m.At(r, 2) * point.z + m.At(r, 3);
        // Dividing by the fourth coordinate gives -1 to 1 across the picture, which is then mapped
        // to 0 to 1 and scaled by the size. For a width of 800, -0.5 becomes 0.25 and then pixel
        // 200. Y is not flipped, so rows count upwards from the bottom.
        const int px = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * camera.mMaxX);
        const int py = static_cast<int>((clip[1] / clip[3] * 0.5f + 0.5f) * camera.mMaxY);
        EXPECT_TRUE(px >= 0 && px < camera.mMaxX && py >= 0 && py < camera.mMaxY)
            << "out of the picture at " << px << ", " << py;
        return TolvekTest::ReadPixel(px, py);
    }
};

TEST_F(CellColours, RedWhiteAndPurpleShowWhereTheCellsStand)
{
    int cells[3] = {-1, -1, -1};
    float x = 1.3f; // +x is on the left of a camera looking along +z
    for (int i = 0; i < 3; ++i)
    {
        cells[i] = LoadAndInstantiate(kCells[i]);
        ASSERT_NE(cells[i], -1);
        Transform& place = Registry().GetComponent<Transform>(cells[i]);
        place.mPosition = {x, place.mPosition.y, 0.0f};
        // The position is written directly into the component, so the change has to be flagged by
        // hand.
        place.mDirty = true;
        x -= 1.3f;
    }
    const int sun = AddLight({0.0f, 10.0f, -5.0f}, 1);
    // Points down and towards +z, the way the camera looks, so the sides of the cells that face
    // the camera are the lit ones.
    Light(sun).direction = {0.35f, -1.0f, 0.55f};
    Light(sun).intensity = 40.0f;
    Light(sun).ambient = 0.02f;
    Light(sun).diffuse = 0.2f;
    PlaceCamera({0.0f, 1.0f, -3.5f}, 90.0f);
    // The picture must exist before PixelAt reads from it.
    Draw();

    struct Expected
    {
        const char* mWhat;
        bool (*mMatches)(const TolvekTest::Pixel&);
    };
    // In the order of the prefab table. The rules compare channels instead of exact colours, so
    // small changes in shading don't break them. Red 120 with green and blue at 40 passes, as 120
    // is above both 90 and 100; with green at 50 it fails, as the limit is then 125. Purple needs
    // red and blue each above 1.4 times green.
    const Expected expected[3] = {
        {"red",
         [](const TolvekTest::Pixel& p) { return p.r > 90 && p.r > 2.5 * p.g && p.r > 2.5 * p.b; }},
        {"white",
         [](const TolvekTest::Pixel& p)
         {
             // White means bright and nearly even: 180, 175, 160 passes with a lowest channel of
             // 160 and a spread of 20.
             const int low = std::min({p.r, p.g, p.b});
             const int high = std::max({p.r, p.g, p.b});
             return low > 100 && high - low < 50;
         }},
        {"purple",
         [](const TolvekTest::Pixel& p) { return p.b > 60 && p.r > 1.4 * p.g && p.b > 1.4 * p.g; }},
    };
    for (int i = 0; i < 3; ++i)
    {
        const float3 centre = Registry().GetComponent<Transform>(cells[i]).mPosition;
        const TolvekTest::Pixel pixel = PixelAt(centre);
        EXPECT_TRUE(expected[i].mMatches(pixel))
            << kCells[i].mFile << " should show " << expected[i].mWhat << ", shows " << int(pixel.r)
            << ", " << int(pixel.g) << ", " << int(pixel.b);
    }
    // Between the cells the background shows: the colours belong to the cells.
    const TolvekTest::Pixel between = PixelAt({0.65f, 0.1f, 0.0f});
    // x = 0.65 is midway between the first cell at 1.3 and the second at 0. All three channels
    // together must stay below 30, while red alone needs more than 90 on a cell.
    EXPECT_LT(between.r + between.g + between.b, 30);
}

} // namespace
