// The model manager's tables and loads, and the asset loader draining a scene's queues into
// the managers, with the render engine started (models get their GL objects).

#include "engine/graphics/assets/ModelManager.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/meta/Serializer.h"
#include "tests/graphics/materials/MaterialTestSupport.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/UnlitProgram.h"
#include "tests/support/EngineState.h"

#include <glad/gl.h>

#include <optional>

using namespace TolvekEngine;
using namespace TolvekTest;
namespace fs = std::filesystem;

namespace
{

// Runs the model and instance tables of ModelManager from plain adds to full scene loads. The
// fixture copies both tables and their slot arrays before a test and puts them back afterwards, so
// a test may fill a table to its last slot without touching the next one. Model files are
// generated into a scratch folder that is also the working directory, which is why short relative
// paths load. The later tests go through AssetsLoader and Serializer, which end in the same
// tables, and then look the results up by id. The path below is absolute, so the Assimp sample
// models must be installed there.
const std::string kBox = "/usr/share/assimp/models/OBJ/box.obj";

class Models : public GLTest
{
protected:
    // The harness comes first, then the scratch folder, then the emptied registry and queues, and
    // the tables are copied last, once nothing queued can still add to them.
    void SetUp() override
    {
        GLTest::SetUp();
        // Made once the harness has started, which sets the working directory itself.
        mScratch.emplace();
        RegisterTypesOnce();
        Registry().ClearEntities();
        DropQueuedAssets();
        // The size of this copy also marks where the models of the test begin: TearDown takes each
        // index from it upwards as one to destroy, so tests may append to the table but not
        // reorder it.
        mSavedModels = Manager().mModels;
        mSavedSlots = Manager().mModelSlots;
        mSavedInstanceModels = Manager().mInstanceModels;
        mSavedInstanceSlots = Manager().mInstanceModelSlots;
    }
    // GL objects are destroyed while the harness still runs, and GLTest::TearDown comes last. The
    // loop dereferences mRenderers of each added model, so even a bare Model with just an id must
    // have a renderer list there, if an empty one.
    void TearDown() override
    {
        // The models of the test go; the built-in ones stay as start-up left them.
        for (std::size_t i = 0; i < Manager().mModels.size(); ++i)
            if (i >= mSavedModels.size())
                for (MeshRenderer& renderer : *Manager().mModels[i].mRenderers)
                    renderer.Destroy();
        // Assigned only after the loop above, since the entries dropped here are what leads to the
        // renderers to destroy. The slot array follows at once, so that it never describes entries
        // that are gone.
        Manager().mModels = mSavedModels;
        Manager().mModelSlots = mSavedSlots;
        // The same cut-off by saved size as for models, but an instance model holds its renderers
        // by value and is destroyed as a whole.
        for (std::size_t i = mSavedInstanceModels.size(); i < Manager().mInstanceModels.size(); ++i)
            Manager().mInstanceModels[i].Destroy();
        Manager().mInstanceModels = mSavedInstanceModels;
        Manager().mInstanceModelSlots = mSavedInstanceSlots;
        Registry().ClearEntities();
        DropQueuedAssets();
        // Undone in the reverse order of SetUp: the scratch folder goes before the harness that
        // was started ahead of it.
        mScratch.reset();
        GLTest::TearDown();
    }
    static ModelManager& Manager() { return ModelManager::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }

    // A model file of one triangle under the stored name.
    static void WriteModelFile(const fs::path& path, const std::string& storedName)
    {
        // The geometry is taken from kBox; storedName is written into the file and becomes the id
        // on loading, so "one.model" written with "One" is later found as "One". ASSERT_TRUE
        // leaves only this helper: a failed write is reported, but the calling test runs on.
        Model model;
        ASSERT_TRUE(AssetHelper::GenerateModelFile(storedName, kBox, path.string(), false, model));
    }

    // Holds a value only between SetUp and TearDown, so mRoot() must not be called outside that
    // span.
    std::optional<ScratchRoot> mScratch;
    ScratchRoot& mRoot() { return *mScratch; }
    std::vector<Model> mSavedModels;
    std::array<int, ModelManager::kSlotCount> mSavedSlots{};
    std::vector<InstanceModel> mSavedInstanceModels;
    std::array<int, ModelManager::kSlotCount> mSavedInstanceSlots{};
};

TEST_F(Models, StartUpBuildsTheBasicModels)
{
    for (const char* id : {"cube", "cylinder", "sphere"})
    {
        SCOPED_TRACE(id);
        // An unknown id gives index -1, for which GetModel answers null, so a model that was not
        // built stops at the assertion below instead of being dereferenced.
        const Model* model = Manager().GetModel(Manager().GetModelIndex(id));
        ASSERT_NE(model, nullptr);
        // The basic models come from no file, which shows as an empty path.
        EXPECT_EQ(model->mPath, "");
        ASSERT_EQ(model->mRenderers->size(), 1u);
        EXPECT_FALSE((*model->mRenderers)[0].mMesh.mVertices.empty());
        EXPECT_NE((*model->mRenderers)[0].mVAO, 0u);
        const float dx = model->mMax.x - model->mMin.x, dy = model->mMax.y - model->mMin.y,
                    dz = model->mMax.z - model->mMin.z;
        // The diagonal of the bounding box is scaled to 2. For a cube with edge e that is e *
        // sqrt(3) = 2, so e is about 1.155.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2.0f, 1e-4f);
    }
    // The cube must hold the first slot, not merely some slot.
    EXPECT_EQ(Manager().GetModelIndex("cube"), 0);
}

TEST_F(Models, TheCubeDrawsThroughBasic)
{
    OffscreenTarget target;
    target.Clear({0, 0, 1, 1});
    const Model& cube = *Manager().GetModel(Manager().GetModelIndex("cube"));
    const Shader& basic = UseUnlitBasic();
    // The matrix is set on a copy, but the renderers are reached through a pointer that the copy
    // can share with the built-in cube; the identity matrix set at the end keeps later tests from
    // drawing a squashed one.
    Model placed = cube;
    float4x4 scale;
    // An edge of about 1.155 becomes about 0.577 in depth.
    scale.At(2, 2) = 0.5f; // keeps the normalised cube inside the depth range
    placed.SetModelMatrix(scale);
    for (MeshRenderer& renderer : *placed.mRenderers)
        renderer.Draw();
    // The test has set no colour yet, so this red comes with the state UseUnlitBasic hands over.
    // The second pixel lies near the corner, outside the cube, and keeps the clear colour.
    ExpectPixelNear(80, 60, {1, 0, 0, 1});
    ExpectPixelNear(2, 2, {0, 0, 1, 1});

    // Of two cubes the nearer one's colour wins, whichever is drawn first.
    const auto drawAt = [&](float z, const float3& colour)
    {
        // Starts from the scale each time, so z is an absolute offset and does not add up over
        // calls. Element (2, 3) is the translation along z.
        float4x4 m = scale;
        m.At(2, 3) = z;
        placed.SetModelMatrix(m);
        basic.SetVec3(colour, "material.diffuse");
        for (MeshRenderer& renderer : *placed.mRenderers)
            renderer.Draw();
    };
    // The red cube is the near one in both rounds, at z = -0.3, and green is at 0.3. Their centres
    // are 0.6 apart and each is about 0.577 deep, so they do not intersect. Without a depth test
    // the round with red first would end up green.
    for (bool nearFirst : {true, false})
    {
        SCOPED_TRACE(nearFirst);
        // Cleared for each round, so the red left by the first cannot pass for the result of the
        // second.
        target.Clear({0, 0, 1, 1});
        drawAt(nearFirst ? -0.3f : 0.3f, nearFirst ? float3{1, 0, 0} : float3{0, 1, 0});
        drawAt(nearFirst ? 0.3f : -0.3f, nearFirst ? float3{0, 1, 0} : float3{1, 0, 0});
        ExpectPixelNear(80, 60, {1, 0, 0, 1});
    }
    placed.SetModelMatrix(float4x4{});
    glUseProgram(0);
}

TEST_F(Models, SlotsDuplicatesAndAFullTable)
{
    Model a;
    a.mId = "a";
    // The slot is kept to compare with what a second add of the same id returns.
    const int slot = Manager().AddModel(a);
    ASSERT_NE(slot, -1);
    EngineLogCapture log;
    // An id already in the table is answered with its existing slot and takes no new one; the only
    // trace is a debug message.
    EXPECT_EQ(Manager().AddModel(a), slot);
    EXPECT_EQ(log.Count(spdlog::level::debug, "ModelManager::AddModel (duplicate id found)"), 1);
    // Starts at the current size because the built-in models and "a" already take slots. The index
    // in the id keeps each filler distinct; a repeated id would be answered as a duplicate and the
    // table would not fill.
    for (int i = static_cast<int>(Manager().mModels.size()); i < ModelManager::kSlotCount; ++i)
    {
        Model filler;
        filler.mId = "filler" + std::to_string(i);
        ASSERT_NE(Manager().AddModel(filler), -1);
    }
    // A new id, since a known one would still get its slot back from a full table.
    Model extra;
    extra.mId = "201st";
    EXPECT_EQ(Manager().AddModel(extra), -1);
    EXPECT_EQ(Manager().mModels.size(), 200u);
    // Valid slots run from 0 to 199; the index just outside either end gives null.
    EXPECT_EQ(Manager().GetModel(-1), nullptr);
    EXPECT_EQ(Manager().GetModel(200), nullptr);

    // The instance table follows the same rules.
    InstanceModel grass("grass", {});
    const int grassSlot = Manager().AddInstanceModel(grass);
    ASSERT_NE(grassSlot, -1);
    EXPECT_EQ(Manager().AddInstanceModel(grass), grassSlot);
    EXPECT_EQ(
        log.Count(spdlog::level::debug, "ModelManager::AddInstanceModel (duplicate id found)"), 1);
    // Counts on from the built-in instance model and "grass", again with distinct ids.
    for (int i = static_cast<int>(Manager().mInstanceModels.size()); i < ModelManager::kSlotCount;
         ++i)
        ASSERT_NE(Manager().AddInstanceModel(InstanceModel("filler" + std::to_string(i), {})), -1);
    EXPECT_EQ(Manager().AddInstanceModel(InstanceModel("201st", {})), -1);
    EXPECT_EQ(Manager().mInstanceModels.size(), 200u);
    EXPECT_EQ(Manager().GetInstanceModel(200), nullptr);
    // A full table refuses silently; the load still answers true.
    MaterialManager::GetInstance().AddMaterial(std::make_shared<BlinnMaterial>("default"));
    EXPECT_TRUE(Manager().LoadInstanceModel("late", kBox, "default"));
    // For instance models the return value does not tell whether a slot was taken; only looking
    // the id up does.
    EXPECT_EQ(Manager().GetInstanceModelIndex("late"), -1);

    // Loads report the full table.
    WriteModelFile(mRoot().Dir().Path() / "full.model", "full");
    // Unlike the instance load above, LoadModel answers false when no slot is free.
    EXPECT_FALSE(Manager().LoadModel("full.model"));
    EXPECT_TRUE(log.Contains("NO FREE SLOT"));
}

TEST_F(Models, LoadByNameByPathAndWithId)
{
    // Relative to the working directory, which is the scratch folder, so no real asset folder is
    // touched.
    fs::create_directories("Assets/GameAssets/Models/Numbers");
    WriteModelFile("Assets/GameAssets/Models/Crate.model", "Crate");
    WriteModelFile("Assets/GameAssets/Models/Numbers/zero.model", "zero");
    EngineLogCapture log;
    EXPECT_TRUE(Manager().LoadModelByName("Crate"));
    const int crate = Manager().GetModelIndex("Crate");
    ASSERT_NE(crate, -1);
    // The name is put between the models folder and ".model", and the path is kept with
    // backslashes although the file was written with forward slashes.
    EXPECT_EQ(Manager().GetModel(crate)->mPath, "Assets\\GameAssets\\Models\\Crate.model");
    // Loading a known id again counts as success; one debug message is the only difference.
    EXPECT_TRUE(Manager().LoadModelByName("Crate"));
    EXPECT_EQ(log.Count(spdlog::level::debug, "ModelManager::LoadModel (duplicate id found)"), 1);
    // A sub-folder may be part of the name asked for, but the id is the stored name: "zero", not
    // "Numbers/zero".
    EXPECT_TRUE(Manager().LoadModelByName("Numbers/zero"));
    EXPECT_NE(Manager().GetModelIndex("zero"), -1);
    // Names that climb out of the models folder answer false with either separator. The second
    // goes into Numbers, back to Models and on up to GameAssets before it names x.
    EXPECT_FALSE(Manager().LoadModelByName("../Crate"));
    EXPECT_FALSE(Manager().LoadModelByName("Numbers\\..\\..\\x"));

    // A source model: refused by LoadModel, imported normalised by LoadModelWithId.
    EXPECT_FALSE(Manager().LoadModel(kBox));
    EXPECT_EQ(Manager().GetModelIndex("box"), -1);
    // A source model has no stored name, so the caller's id is used, capital letter included, and
    // the path is kept exactly as given.
    EXPECT_TRUE(Manager().LoadModelWithId("Box", kBox));
    const Model* box = Manager().GetModel(Manager().GetModelIndex("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mPath, kBox);
    // A non-zero bound shows that the extents were computed on import, and the vertex array below
    // that the GL objects were made.
    EXPECT_NE(box->mMax.x, 0.0f);
    EXPECT_NE((*box->mRenderers)[0].mVAO, 0u);
    // A ".model" keeps its stored name whatever id is asked for.
    EXPECT_TRUE(Manager().LoadModelWithId("Other", "Assets\\GameAssets\\Models\\Crate.model"));
    // The load above still answers true because "Crate" is already in the table, so a caller
    // cannot rely on finding the id it passed.
    EXPECT_EQ(Manager().GetModelIndex("Other"), -1);
    // No '.' at all.
    EXPECT_FALSE(Manager().LoadModel("Assets\\noextension"));
    EXPECT_FALSE(Manager().LoadModelWithId("n", "Assets\\noextension"));
    // Missing and malformed files log and fail.
    EXPECT_FALSE(Manager().LoadModelWithId("m", "Assets\\missing.model"));
    mRoot().Dir().Write("broken.model", "not a model");
    EXPECT_FALSE(Manager().LoadModelWithId("b", "broken.model"));
    // The message ends with the path as it was passed in, so a log line leads back to the file.
    EXPECT_TRUE(log.Contains("AssetHelper::LoadModel (MALFORMED FILE): broken.model"));
}

TEST_F(Models, UsedModelsAndClearedReferences)
{
    Model a;
    a.mId = "A";
    a.mPath = "Assets\\A.model";
    Model b;
    b.mId = "B";
    b.mPath = "Assets\\B.model";
    const int slotA = Manager().AddModel(a);
    const int slotB = Manager().AddModel(b);
    int entities[4];
    for (int& e : entities)
    {
        e = Registry().CreateEntity();
        Registry().AddComponent<RenderComponent>(e);
    }
    // B is named by two entities and comes first, and one entity names a model that does not
    // exist, so repeats, order and unresolved names are tested together.
    const char* names[4] = {"B", "A", "B", "missing"};
    const int slots[4] = {slotB, slotA, slotB, -1};
    for (int i = 0; i < 4; ++i)
    {
        Registry().GetComponent<RenderComponent>(entities[i]).mName = names[i];
        Registry().GetComponent<RenderComponent>(entities[i]).mModelIndex = slots[i];
    }
    // Each used model appears once, A before B although the first entity uses B, and "missing"
    // with its index of -1 is left out.
    const std::vector<std::pair<std::string, std::string>> expected = {{"A", "Assets\\A.model"},
                                                                       {"B", "Assets\\B.model"}};
    EXPECT_EQ(Manager().GetUsedModels(), expected);

    // Entities 0 and 2 both point at slot B. The index is checked on one and the name on the
    // other, while the entity using slot A must stay as it was.
    Manager().ClearModelReferences(slotB);
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(entities[0]).mModelIndex, -1);
    EXPECT_TRUE(Registry().GetComponent<RenderComponent>(entities[2]).mName.empty());
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(entities[1]).mModelIndex, slotA);

    const int instance = Registry().CreateEntity();
    Registry().AddComponent<InstanceMeshComponent>(instance);
    Registry().GetComponent<InstanceMeshComponent>(instance).mName = "grass";
    // No instance model is added at slot 3: the references are matched by the number in the
    // component, so the slot itself may be empty.
    Registry().GetComponent<InstanceMeshComponent>(instance).mInstanceModelIndex = 3;
    Manager().ClearInstanceModelReferences(3);
    EXPECT_EQ(Registry().GetComponent<InstanceMeshComponent>(instance).mInstanceModelIndex, -1);
}

TEST_F(Models, InstanceModelsNeedALoadedMaterial)
{
    MaterialManager::GetInstance().AddMaterial(std::make_shared<BlinnMaterial>("default"));
    EngineLogCapture log;
    // The material must be in the manager before the load; an unknown one is an error and leaves
    // no entry behind, so the same id can be loaded properly afterwards.
    EXPECT_FALSE(Manager().LoadInstanceModel("grass", kBox, "NoSuchMaterial"));
    EXPECT_EQ(
        log.Count(
            spdlog::level::err,
            "ModelManager::LoadInstanceModel (Fail to load material due to invalid material)"),
        1);
    EXPECT_EQ(Manager().GetInstanceModelIndex("grass"), -1);
    EXPECT_TRUE(Manager().LoadInstanceModel("grass", kBox, "default"));
    // Slot 0 holds the built-in "cube_instance_default".
    EXPECT_EQ(Manager().GetInstanceModelIndex("cube_instance_default"), 0);
    const int slot = Manager().GetInstanceModelIndex("grass");
    // The first free slot after the built-in one, which also shows that the refused load used
    // none.
    EXPECT_EQ(slot, 1);
    const InstanceModel* grass = Manager().GetInstanceModel(slot);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->mPath, kBox);
    EXPECT_EQ(grass->mMaterial, "default");
    // The material's slot is looked up during the load and stored beside its name.
    EXPECT_EQ(grass->mMaterialIndex, MaterialManager::GetInstance().GetMaterialIndex("default"));
    ASSERT_EQ(grass->mRenderers.size(), 1u);
    EXPECT_NE(grass->mRenderers[0].mVAO, 0u);
    EXPECT_TRUE(Manager().LoadInstanceModel("grass", kBox, "default"));
    EXPECT_EQ(
        log.Count(spdlog::level::debug, "ModelManager::LoadInstanceModel (duplicate id found)"), 1);
}

TEST_F(Models, TheLoaderDrainsMaterialsFirst)
{
    for (const char* id : {"M1", "M2"})
    {
        // Each object is gone after its round and only the saved file stays, so finding M1 and M2
        // later proves that they were read back from disk.
        BlinnMaterial material(id);
        ASSERT_TRUE(material.SaveFile());
    }
    WriteModelFile("one.model", "One");
    WriteModelFile("two.model", "Two");
    auto& loader = AssetsLoader::GetInstance();
    // Models are queued ahead of the materials on purpose: a loader working in plain queue order
    // would load "One" first.
    loader.QueueModel("One", "one.model");
    loader.QueueModel("Box", kBox);
    loader.QueueModel("Two", "two.model");
    loader.QueueMaterial("M1", "Assets\\GameAssets\\Materials\\M1.material");
    loader.QueueMaterial("M2", "Assets\\GameAssets\\Materials\\M2.material");

    // Each call loads one asset and returns how many are left: five are queued, so the first call
    // gives 4.
    EXPECT_EQ(loader.LoadNext(), 4);
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("M1"), -1);
    EXPECT_EQ(loader.LoadNext(), 3);
    EXPECT_NE(MaterialManager::GetInstance().GetMaterialIndex("M2"), -1);
    // Two calls have used up the materials, and no model has been touched yet.
    EXPECT_EQ(Manager().GetModelIndex("One"), -1);
    EXPECT_EQ(loader.LoadNext(), 2);
    EXPECT_NE(Manager().GetModelIndex("One"), -1);
    EXPECT_EQ(loader.LoadNext(), 1);
    EXPECT_NE(Manager().GetModelIndex("Box"), -1);
    EXPECT_EQ(loader.LoadNext(), 0);
    EXPECT_NE(Manager().GetModelIndex("Two"), -1);
    // On empty queues the call does nothing and answers 0 again, so it can be polled without a
    // check.
    EXPECT_EQ(loader.LoadNext(), 0);

    // Missing and malformed assets are logged and dropped.
    mRoot().Dir().Write("bad.model", std::string(5, '\x7f'));
    // The missing material is met before the models, so this also shows that one failure does not
    // stop those behind it.
    loader.QueueMaterial("gone", "Assets\\GameAssets\\Materials\\gone.material");
    loader.QueueModel("bad", "bad.model");
    loader.QueueModel("absent", "absent.obj");
    loader.QueueInstanceModel("grass", kBox, "M1");
    loader.LoadAll();
    EXPECT_EQ(loader.GetPending(), 0);
    EXPECT_EQ(Manager().GetModelIndex("bad"), -1);
    // Succeeds because M1 was loaded in the first half of the test; an instance model with an
    // unknown material is refused.
    EXPECT_NE(Manager().GetInstanceModelIndex("grass"), -1);
}

TEST_F(Models, ASceneLoadsItsAssetsAndItsComponentsResolve)
{
    BlinnMaterial stone("Stone");
    ASSERT_TRUE(stone.SaveFile());
    WriteModelFile("one.model", "One");
    // The raw string is closed and reopened around kBox to splice the path in. Double backslashes
    // stay double in a raw string and are read by JSON as single ones; kBox has none, so it needs
    // no escaping.
    mRoot().Dir().Write("Assets/Scene/Assets.scene", R"({
        "Materials": [{"materialId": "Stone",
                       "materialPath": "Assets\\GameAssets\\Materials\\Stone.material"}],
        "Models": [{"modelId": "One", "modelPath": "one.model"},
                   {"modelId": "Box", "modelPath": ")" + kBox +
                                                         R"("}],
        "Instance_Models": [{"modelId": "grass", "modelPath": ")" +
                                                         kBox + R"(",
                             "modelMaterial": "Stone"}],
        "ECS": {"AllEntities": [
            {"eId": 0, "Transform": {},
             "RenderComponent": {"mName": "One", "mMaterialName": "Stone"}},
            {"eId": 1, "Transform": {},
             "RenderComponent": {"mName": "Box", "mMaterialName": "Stone"}},
            {"eId": 2, "Transform": {}, "InstanceMeshComponent": {"mName": "grass"}}]}})");

    ASSERT_TRUE(
        Serializer::GetInstance().LoadScene(Registry(), "Assets\\Scene\\Assets.scene", true, true));
    // LoadScene has emptied the queues itself; nobody has to call the loader afterwards.
    EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 0);
    // The scene file gives components names only, so the slot indexes are read after this step.
    RenderEngine::GetInstance().UpdateRenderables();

    const int stoneSlot = MaterialManager::GetInstance().GetMaterialIndex("Stone");
    ASSERT_NE(stoneSlot, -1);
    for (int entity : {0, 1})
    {
        SCOPED_TRACE(entity);
        // Entities are found by the eId given in the scene, so 0, 1 and 2 stay valid as ids after
        // loading.
        const RenderComponent& render = Registry().GetComponent<RenderComponent>(entity);
        const Model* model = Manager().GetModel(render.mModelIndex);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->mId, entity == 0 ? "One" : "Box");
        EXPECT_NE((*model->mRenderers)[0].mVAO, 0u);
        EXPECT_EQ(render.mMaterialIndex, stoneSlot);
    }
    const InstanceMeshComponent& instance = Registry().GetComponent<InstanceMeshComponent>(2);
    const InstanceModel* grass = Manager().GetInstanceModel(instance.mInstanceModelIndex);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->mId, "grass");
    // The instance component names no material; the slot comes from the "modelMaterial" entry of
    // its model.
    EXPECT_EQ(grass->mMaterialIndex, stoneSlot);
    ASSERT_EQ(grass->mRenderers.size(), 1u);
    EXPECT_NE(grass->mRenderers[0].mVAO, 0u);
}

} // namespace
