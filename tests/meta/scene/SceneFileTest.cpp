/*
 * Checks the scene format in both directions: what world, skybox and asset queues a text produces,
 * and what text a world is saved as. Tests load a fixture or inline JSON and inspect the registry,
 * RenderEngine and AssetsLoader, or save again and compare; the captured log shows skips and
 * refusals that leave no other trace. A load can leave out the entities, and it can leave the
 * asset requests queued instead of draining them. These objects are singletons, so tests that need
 * an empty start between two loads call Reset themselves.
 */
#include "tests/meta/scene/SceneFileSupport.h"

#include "engine/core/ecs/ECSEditorHandler.h"
#include "game/scripts/Scripts.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <deque>
#include <string>
#include <vector>

using namespace SceneFileSupport;

namespace
{

// Keeps the queue's order, because that order decides which id CreateEntity hands out next.
std::vector<int> FreeIds(EntityRegistry& registry)
{
    return std::vector<int>(registry.mFreeIds.begin(), registry.mFreeIds.end());
}

// The same document with its top-level members in reverse order.
std::string Reversed(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // MemberEnd points past the last member, so the iterator steps back before it is read. An
    // object without members ends the loop at once.
    for (auto it = document.MemberEnd(); it != document.MemberBegin();)
    {
        --it;
        writer.Key(it->name.GetString());
        // Only the top level is turned round; the value is written with its inner order unchanged.
        it->value.Accept(writer);
    }
    writer.EndObject();
    return buffer.GetString();
}

using SceneFile = SceneFileTest;

TEST_F(SceneFile, FixtureLoadsAndSavesBackByteForByte)
{
    const std::string fixture = ReadFile(Fixture("RoundTrip.scene"));
    ASSERT_FALSE(fixture.empty());
    ASSERT_TRUE(Load(Fixture("RoundTrip.scene")));
    // Comparing bytes also fixes the member order, the indentation and the way numbers are
    // written.
    EXPECT_EQ(SaveText(), fixture);

    // The world the file describes: ids as written, the child under its parent, the gaps free.
    EntityRegistry& registry = Registry();
    EXPECT_TRUE(registry.IsAlive(0));
    EXPECT_TRUE(registry.IsAlive(2));
    EXPECT_TRUE(registry.IsAlive(5));
    EXPECT_EQ(registry.GetEntityRecord(2).mParent, 0);
    // Only the gaps below the highest loaded id are queued; ids above 5 are not in the list.
    EXPECT_EQ(FreeIds(registry), (std::vector<int>{1, 3, 4}));
    EXPECT_FLOAT_EQ(registry.GetScript<PlayerControllerScript>(0).playerSpeed, 6.5f);
    EXPECT_EQ(registry.GetScript<PlayerControllerScript>(0).mOwner, 0);
    EXPECT_STREQ(registry.GetScript<Checkpoint>(0).mNextScene.mData, "Level2.scene");
    EXPECT_TRUE(registry.HasScript<PlayerCameraScript>(2));
    EXPECT_EQ(registry.mTagManager.FirstEntityWithTag("Player"), 0);
    EXPECT_EQ(ArchetypeManager::GetInstance().FindPrefabOf(5), "Probe.prefab");
    // The scene's skybox is asked for (it has no faces here, so it is not made current).
    EXPECT_NE(RenderEngine::GetInstance().FindSkybox("Assets\\GameAssets\\Skybox\\Day.skybox"), -1);

    // The prefab of "Prefabs" was read before the entities: its template is there.
    const int archetype = registry.FindArchetypeId("Probe.prefab");
    ASSERT_NE(archetype, -1);
    const int copy = registry.InstantiateArchetype("Probe.prefab");
    EXPECT_EQ(copy, 1); // the first gap
    EXPECT_FLOAT_EQ(registry.GetScript<GateScript>(copy).mSpeed, 4.0f);
    EXPECT_FLOAT_EQ(registry.GetComponent<Transform>(copy).mPosition.y, 1.0f);
}

TEST_F(SceneFile, SectionsAreReadInTheirFixedOrderWhateverTheFileSays)
{
    const std::string fixture = ReadFile(Fixture("RoundTrip.scene"));
    ASSERT_TRUE(LoadText(Reversed(fixture)));
    // The result must be the fixture and not its reversed form, so the writer's order may not
    // depend on the order that was read.
    EXPECT_EQ(SaveText(), fixture);
}

TEST_F(SceneFile, TheHarnessesEmptySceneIsAnEmptyWorldInTheWrittenForm)
{
    const std::string path = Fixture("Empty.scene");
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(Registry().GetLiveCount(), 0);
    EXPECT_EQ(SaveText(), ReadFile(path));
}

TEST_F(SceneFile, AnEmptyWorldWritesEveryListEmpty)
{
    RenderEngine::GetInstance().mClearColor = float4{0.3f, 0.0f, 1.0f, 0.5f};
    const std::string text = SaveText();
    // The pattern includes the line break and the eight spaces of indentation, so it checks the
    // layout along with the values.
    EXPECT_NE(text.find("\"skyboxPath\": \"\",\n        \"useSkybox\": 0,"), std::string::npos);
    // 0.3f has no exact binary form. It is written with the digits of its value as a double, which
    // read back to the same float.
    EXPECT_NE(text.find("\"x\": 0.30000001192092896,"), std::string::npos);
    for (const char* list : {"\"Prefabs\": []", "\"Materials\": []", "\"Models\": []",
                             "\"Instance_Models\": []", "\"Animators\": []", "\"AllEntities\": []"})
        EXPECT_NE(text.find(list), std::string::npos) << list;
    EXPECT_NE(text.back(), '\n'); // no line break after the closing brace
}

TEST_F(SceneFile, RecordsWriteChildOnlyWhereTheFormatSays)
{
    EntityRegistry& registry = Registry();
    const int root = registry.CreateEntity();
    const int child = registry.CreateEntity();
    const int grandchild = registry.CreateEntity();
    const int lone = registry.CreateEntity();
    // The parent is the first argument, the child the second.
    registry.SetParent(root, child);
    registry.SetParent(child, grandchild);
    const std::string text = SaveText();

    rapidjson::Document document;
    document.Parse(text.c_str());
    const auto& all = document["ECS"]["AllEntities"];
    // Four entities make two top-level records, since the child and the grandchild appear only
    // inside their parents.
    ASSERT_EQ(all.Size(), 2u);
    EXPECT_EQ(all[0]["eId"].GetInt(), root);
    EXPECT_EQ(all[1]["eId"].GetInt(), lone);
    // A root writes "Child" even when it has none, as an empty array; a nested record without
    // children leaves the member out.
    EXPECT_TRUE(all[1]["Child"].IsArray());
    EXPECT_EQ(all[1]["Child"].Size(), 0u);
    EXPECT_TRUE(all[1]["EntityScripts"].ObjectEmpty());
    const auto& first = all[0]["Child"][0];
    EXPECT_EQ(first["eId"].GetInt(), child);
    ASSERT_TRUE(first.HasMember("Child"));
    EXPECT_FALSE(first["Child"][0].HasMember("Child")); // a childless child: no member
    EXPECT_EQ(first["Child"][0]["eId"].GetInt(), grandchild);
}

// Records that each hold a different mix of every component type, children among them, come
// back as they were written: the reader meets more distinct keys than it keeps at hand at once.
TEST_F(SceneFile, RecordsOfEveryComponentMixReadBackAsWritten)
{
    EntityRegistry& registry = Registry();
    // Passing an empty object to a helper adds its component without this test having to name the
    // type.
    const rapidjson::Value empty(rapidjson::kObjectType);
    std::vector<ISerializerHelper*> helpers;
    for (const auto& [name, helper] : Files().mComponentHelpersByName)
        helpers.push_back(helper.get());
    // With too few helpers the records could not hold enough distinct keys, and the test would
    // pass without reaching its case.
    ASSERT_GT(helpers.size(), 12u);
    for (int i = 0; i < 9; ++i)
    {
        const int entity = registry.CreateEntity();
        for (std::size_t j = 0; j < helpers.size(); ++j)
        {
            // Leaves out every third helper, shifted by one per entity: i = 0 misses helpers 0, 3,
            // 6 and so on, i = 1 misses 2, 5, 8, and i = 2 misses 1, 4, 7. The mix repeats after
            // three entities.
            if ((j + static_cast<std::size_t>(i)) % 3 != 0)
                helpers[j]->Deserialize(registry, entity, empty);
        }
        // The post-load set-up gives every entity a picking box.
        Files().FindComponentHelper("PickingComponent")->Deserialize(registry, entity, empty);
        // The third entity of each group becomes a child of the second. This relies on a cleared
        // world handing out consecutive ids.
        if (i % 3 == 2)
            registry.SetParent(entity - 1, entity);
    }
    const std::string written = SaveText();
    Reset();
    ASSERT_TRUE(LoadText(written));
    EXPECT_EQ(SaveText(), written);
}

TEST_F(SceneFile, MembersBeforeTheIdAreDropped)
{
    EngineLog log;
    ASSERT_TRUE(LoadText(R"({"ECS": {"AllEntities": [
        {"Transform": {"mScale": {"x": 3, "y": 3, "z": 3}}, "eId": 4,
         "EntityNameComponent": {"mName": "Late"},
         "Child": [{"Tags": {"mName": "X"}, "EntityScripts": {"GateScript": {}}, "eId": 6,
                    "EntityNameComponent": {"mName": "Kid"}},
                   {"eId": -1, "Transform": {}},
                   {"Transform": {}}]}]}})"));
    EntityRegistry& registry = Registry();
    // Members are applied as they are met, so what follows the id is kept and what stands before
    // it has no entity to go to. Entity 4 keeps its name but loses its Transform.
    EXPECT_TRUE(registry.HasComponent<EntityNameComponent>(4));
    EXPECT_FALSE(registry.HasComponent<Transform>(4));
    EXPECT_TRUE(registry.HasComponent<EntityNameComponent>(6));
    EXPECT_FALSE(registry.HasComponent<Tags>(6));
    EXPECT_FALSE(registry.HasScript<GateScript>(6));
    EXPECT_EQ(registry.GetEntityRecord(6).mParent, 4);
    EXPECT_EQ(registry.GetLiveCount(), 2); // records with no id or -1 make no entity
    // Two members before the child's id, one after an id of -1, one in a record without id.
    EXPECT_EQ(log.Count(spdlog::level::debug, "eneity id not saved"), 4);
}

TEST_F(SceneFile, LoadedIdsLeaveTheGapsFreeInAscendingOrder)
{
    Registry().CreateEntity(); // a freed id from before is not queued twice
    // Id 0 is on the free queue when the load begins. The file then claims it, so it has to leave
    // the queue, or a later CreateEntity could hand it out again.
    Registry().DestroyEntity(0);
    ASSERT_TRUE(LoadText(R"({"ECS": {"AllEntities": [{"eId": 0}, {"eId": 2}, {"eId": 5}]}})"));
    EXPECT_EQ(FreeIds(Registry()), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Registry().CreateEntity(), 1);
    EXPECT_EQ(Registry().CreateEntity(), 3);
}

TEST_F(SceneFile, BadEntityIdsAreRefusedAndTheirRecordsSkipped)
{
    struct Case
    {
        const char* what;
        const char* record;
    };
    // An id must be written as an integer, lie from 0 to 5999 and not be taken. 4294967296 is 2 to
    // the power of 32 and would turn into 0 if cut to 32 bits; 3.0 is refused although its value
    // is whole.
    const Case cases[] = {
        {"beyond the last id", R"({"eId": 6000, "Transform": {}})"},
        {"far beyond", R"({"eId": 2147483647, "Transform": {}})"},
        {"too big for an int", R"({"eId": 4294967296, "Transform": {}})"},
        {"negative", R"({"eId": -7, "Transform": {}})"},
        {"a real", R"({"eId": 3.0, "Transform": {}})"},
        {"a string", R"({"eId": "3", "Transform": {}})"},
        {"null", R"({"eId": null, "Transform": {}})"},
        {"repeated", R"({"eId": 1, "Transform": {"mScale": {"x": 9, "y": 9, "z": 9}}})"},
        {"repeated by a child", R"({"eId": 8, "Child": [{"eId": 1, "Transform": {}}]})"},
    };
    for (const Case& c : cases)
    {
        Reset();
        EngineLog log;
        // The bad record stands between two good ones: entity 1 shows whether a repeated id
        // changes the first owner, entity 2 whether reading goes on.
        const std::string text = std::string(R"({"ECS": {"AllEntities": [{"eId": 1}, )") +
                                 c.record + R"(, {"eId": 2, "Tags": {}}]}})";
        ASSERT_TRUE(LoadText(text)) << c.what;
        EntityRegistry& registry = Registry();
        EXPECT_TRUE(log.Contains("Entity record skipped")) << c.what;
        EXPECT_FALSE(registry.HasComponent<Transform>(1)) << c.what;
        // Id 3 would exist if the real 3.0 or the text "3" were converted to an integer.
        EXPECT_FALSE(registry.HasComponent<Transform>(3)) << c.what;
        EXPECT_TRUE(registry.HasComponent<Tags>(2)) << c.what; // later records still load
        EXPECT_FALSE(registry.IsAlive(6000)) << c.what;
    }
}

TEST_F(SceneFile, ADuplicateIdMemberInOneRecordIsIgnored)
{
    EngineLog log;
    ASSERT_TRUE(LoadText(R"({"ECS": {"AllEntities": [{"eId": 3, "eId": 4, "Tags": {}}]}})"));
    // The first id stands, and members after the second "eId" still go to entity 3.
    EXPECT_TRUE(Registry().HasComponent<Tags>(3));
    EXPECT_FALSE(Registry().IsAlive(4));
    EXPECT_TRUE(log.Contains("Second \"eId\""));
}

TEST_F(SceneFile, SkyboxColourNeedsAllFourComponentsAndTheSkyboxTheInteger1)
{
    struct Case
    {
        const char* what;
        const char* skybox;
        // True when the reader should ask for the skybox. None can be built without a GL context,
        // so the request is observed through FindSkybox and not through the current index.
        bool current;
        float4 color;
    };
    // No case writes this colour, so a kept colour can be told from one that was reset to zero.
    const float4 kept{0.5f, 0.5f, 0.5f, 0.5f};
    // A "Skybox" object first sets the colour to zero and replaces it only when all four
    // components are numbers. If the section is absent or no object, the colour stays, yet the
    // current skybox is dropped all the same. Of two "useSkybox" members the last one counts,
    // unlike "eId", where the first does.
    const Case cases[] = {
        {"all there",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": 1,
            "skyboxColor": {"x": 1, "y": 0.5, "z": 0.25, "w": 1}})",
         true,
         {1.0f, 0.5f, 0.25f, 1.0f}},
        {"no w",
         R"("Skybox": {"skyboxColor": {"x": 1, "y": 1, "z": 1}})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a text component",
         R"("Skybox": {"skyboxColor": {"x": "1", "y": 1, "z": 1, "w": 1}})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"colour not an object",
         R"("Skybox": {"skyboxColor": [1, 1, 1, 1]})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"off",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": 0})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a real 1",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": 1.0})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"true",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": true})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"a text 1",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": "1"})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"2",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": 2})",
         false,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"the last of two",
         R"("Skybox": {"skyboxPath": "a.skybox", "useSkybox": 0,
            "useSkybox": 1})",
         true,
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {"no section", R"("Other": 1)", false, kept},
        {"section not an object", R"("Skybox": [1])", false, kept},
    };
    for (const Case& c : cases)
    {
        Reset();
        RenderEngine& render = RenderEngine::GetInstance();
        // Gives the load a current skybox to drop; after Reset alone the index would be -1 from
        // the start.
        MakeCurrentStandIn("before.skybox");
        render.mClearColor = kept;
        ASSERT_TRUE(LoadText(std::string("{") + c.skybox + "}")) << c.what;
        // The reader drops the current skybox first and asks for "skyboxPath" only when the
        // skybox is used.
        EXPECT_EQ(render.mCurrentSkybox, -1) << c.what;
        EXPECT_EQ(render.FindSkybox("a.skybox") != -1, c.current) << c.what;
        EXPECT_FLOAT_EQ(render.mClearColor.x, c.color.x) << c.what;
        EXPECT_FLOAT_EQ(render.mClearColor.y, c.color.y) << c.what;
        EXPECT_FLOAT_EQ(render.mClearColor.z, c.color.z) << c.what;
        EXPECT_FLOAT_EQ(render.mClearColor.w, c.color.w) << c.what;
    }
}

TEST_F(SceneFile, AssetListsFillTheLoaderQueuesInOrder)
{
    // The last argument keeps the load from draining, so the queues can be inspected as the reader
    // filled them.
    ASSERT_TRUE(LoadText(R"({
        "Instance_Models": [{"modelId": "grass", "modelPath": "g.model", "modelMaterial": "gm"}],
        "Models": [{"modelId": "a", "modelPath": "a.model"}, 7, {"modelPath": "b.model"},
                   {"modelId": 5, "modelPath": "c.model", "extra": true}],
        "Materials": [{"materialId": "m", "materialPath": "m.material"}, {}],
        "Animators": [{"animatorID": "walk", "animatorPath": "walk.sa", "animatorType": 0},
                      {"animatorID": "x", "animatorPath": "x.sa", "animatorType": 2},
                      {"animatorID": "y", "animatorPath": "y.sa"},
                      {"animatorID": "z", "animatorPath": "z.sa", "animatorType": "0"}]})",
                         true, false));
    AssetsLoader& loader = AssetsLoader::GetInstance();
    ASSERT_EQ(loader.mMaterials.size(), 2u);
    EXPECT_EQ(loader.mMaterials[1].mId, ""); // every element is queued
    // The bare 7 is skipped, while objects with missing or mistyped members are still queued with
    // empty strings, so four elements give three requests.
    ASSERT_EQ(loader.mModels.size(), 3u);
    EXPECT_EQ(loader.mModels[0].mPath, "a.model");
    EXPECT_EQ(loader.mModels[1].mId, "");
    EXPECT_EQ(loader.mModels[2].mId, ""); // a number is no id
    ASSERT_EQ(loader.mInstanceModels.size(), 1u);
    EXPECT_EQ(loader.mInstanceModels[0].mMaterial, "gm");
    ASSERT_EQ(loader.mSkeletalModels.size(), 1u); // only type 0 is queued
    EXPECT_EQ(loader.mSkeletalModels[0].mId, "walk");
    EXPECT_TRUE(loader.mAnimators.empty());
    // Two materials, three models, one instance model and one skeletal model.
    EXPECT_EQ(loader.GetPending(), 7);

    std::vector<std::string> drained;
    // The callbacks hold a reference to the local vector; they go away when TearDown calls Reset,
    // which empties mLoaders.
    auto record = [&](const AssetRequest& r) { drained.push_back(r.mPath); };
    loader.mLoaders.mMaterial = record;
    loader.mLoaders.mModel = record;
    loader.mLoaders.mInstanceModel = record;
    loader.mLoaders.mSkeletalModel = record;
    // One call handles one request and returns how many are left: 7 - 1 = 6.
    EXPECT_EQ(loader.LoadNext(), 6);
    EXPECT_EQ(drained, (std::vector<std::string>{"m.material"}));
    loader.LoadAll();
    // Draining goes by kind, materials first and skeletal models last, although the file lists the
    // instance models first. The empty string is the material that was queued without a path.
    EXPECT_EQ(drained, (std::vector<std::string>{"m.material", "", "a.model", "b.model", "c.model",
                                                 "g.model", "walk.sa"}));
    EXPECT_EQ(loader.GetPending(), 0);
    EXPECT_EQ(loader.LoadNext(), 0);
}

TEST_F(SceneFile, AnAnimatorFileIsReadAtOnceEvenWithoutDraining)
{
    // The fixture path is pasted into the JSON text without escaping, so it may not contain a
    // backslash or a quote.
    const std::string scene = std::string(R"({"Animators": [{"animatorID": "Walker",
        "animatorPath": ")") + Fixture("Walker.animator") +
                              R"(", "animatorType": 1}]})";
    // Type 1 is read as an animator file on the spot, whereas type 0 is queued as a skeletal
    // model. With entities and draining both off, only that immediate read can fill mAnimators.
    ASSERT_TRUE(LoadText(scene, false, false));
    ASSERT_EQ(AssetsLoader::GetInstance().mAnimators.size(), 1u);
    EXPECT_EQ(AssetsLoader::GetInstance().mAnimators.front().mAnimatorId, "Walker");
}

TEST_F(SceneFile, APreloadAppliesTheSkyboxAndQueuesAssetsButMakesNoEntity)
{
    // The two flags leave out the entities and the draining. Skybox, clear colour and prefab files
    // are applied regardless.
    ASSERT_TRUE(Load(Fixture("RoundTrip.scene"), false, false));
    EXPECT_EQ(Registry().GetLiveCount(), 0);
    EXPECT_FALSE(RenderEngine::GetInstance().mSkyboxes.empty());
    EXPECT_FLOAT_EQ(RenderEngine::GetInstance().mClearColor.z, 0.3f);
    EXPECT_NE(Registry().FindArchetypeId("Probe.prefab"), -1); // prefab files are read at once
}

TEST_F(SceneFile, FilesThatDoNotOpenOrParseAreRefusedWithTheirMessages)
{
    RenderEngine& render = RenderEngine::GetInstance();
    MakeCurrentStandIn("kept.skybox");
    // The index serves as a probe. Reading a root object drops the current skybox, so an unchanged
    // value shows that a refused file was turned down before any of it was applied.
    const int current = render.mCurrentSkybox;

    struct Case
    {
        const char* what;
        std::string path;
        std::string message;
    };
    const std::string broken = mScratch / "broken.scene";
    // The only error is the comma before the last brace. A reader that applied sections while
    // parsing would have reached "Skybox" before finding it.
    WriteFile(broken, R"({"Skybox": {"useSkybox": 0},})");
    const std::string trailing = mScratch / "trailing.scene";
    // A complete document followed by a second one is refused as a whole, not read up to the first
    // end.
    WriteFile(trailing, R"({} {})");
    const Case cases[] = {
        {"missing", mScratch / "none.scene", "File cannot be open. " + (mScratch / "none.scene")},
        {"the scene folder", "Assets\\Scene\\", "File cannot be open. Assets\\Scene\\"},
        {"an empty name", "", "File cannot be open. "},
        {"a syntax error", broken, "Unable to locate parse document."},
        {"two documents", trailing, "Unable to locate parse document."},
    };
    // There is no Reset between the cases, because the same skybox has to outlast all of them.
    for (const Case& c : cases)
    {
        EngineLog log;
        EXPECT_FALSE(Load(c.path)) << c.what;
        EXPECT_EQ(log.Count(spdlog::level::warn, c.message), 1) << c.what;
        EXPECT_EQ(render.mCurrentSkybox, current) << c.what;
    }
}

TEST_F(SceneFile, ARootThatIsNoObjectReadsNothingButStillDrains)
{
    AssetsLoader& loader = AssetsLoader::GetInstance();
    // Queued before the load, so the callback can run only if the load drains requests it did not
    // make itself.
    loader.QueueMaterial("m", "m.material");
    int loaded = 0;
    loader.mLoaders.mMaterial = [&](const AssetRequest&) { ++loaded; };
    MakeCurrentStandIn("kept.skybox");
    // An array is valid JSON, so the load reports success even though there is nothing in it to
    // read.
    EXPECT_TRUE(LoadText("[]"));
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(RenderEngine::GetInstance().mCurrentSkybox, -1); // "Skybox" was not even reset
}

TEST_F(SceneFile, PostLoadSetUpRunsChildrenBeforeParents)
{
    ASSERT_TRUE(LoadText(R"({"ECS": {"AllEntities": [{"eId": 10, "Child": [
        {"eId": 11, "Child": [{"eId": 12}]}, {"eId": 13, "Child": [{"eId": 14}]}]}]}})"));
    auto pickings = Registry().GetComponentList<PickingComponent>();
    ASSERT_EQ(pickings->mCount, 5);
    // The set-up adds a PickingComponent to each entity, so the dense list records the order in
    // which entities were handled. Only the first mCount entries belong to live components, hence
    // the fixed length.
    const std::vector<int> order(pickings->mDense.begin(), pickings->mDense.begin() + 5);
    // Depth first with siblings in file order: 12 before its parent 11, then 14 before 13, and the
    // root 10 last.
    EXPECT_EQ(order, (std::vector<int>{12, 11, 14, 13, 10}));
}

TEST_F(SceneFile, SavingReplacesTheFileWholeOrNotAtAll)
{
    const std::string target = mScratch / "kept.scene";
    // Text that no save could produce, so a file left alone can be told from a replaced one.
    WriteFile(target, "old contents");
    Registry().CreateEntity();
    EngineLog log;

    // The temporary file cannot be made: the old file stays as it was.
    std::filesystem::create_directory(target + ".tmp");
    EXPECT_FALSE(Files().SaveScene(Registry(), target));
    EXPECT_EQ(ReadFile(target), "old contents");
    EXPECT_TRUE(log.Contains("Unable to write scene"));
    // The folder blocks the name of the temporary file and has to go before the save that is meant
    // to succeed.
    std::filesystem::remove(target + ".tmp");

    // A missing parent folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(Files().SaveScene(Registry(), mScratch / "no-such-folder/x.scene"));
    EXPECT_TRUE(Files().SaveScene(Registry(), target));
    EXPECT_NE(ReadFile(target).find("\"AllEntities\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(SceneFile, AReusedIdIsNotSavedAsTheOldEntitysPrefabInstance)
{
    ASSERT_TRUE(Load(Fixture("RoundTrip.scene")));
    Registry().DestroyEntity(5);
    int reused = -1;
    // The gaps 1, 3 and 4 are free as well and may be handed out before 5, so entities are made
    // until the freed id comes round again.
    while (reused != 5)
        reused = Registry().CreateEntity();
    // The new entity 5 was not made from the prefab. The name must be gone from the whole text, so
    // nothing remembered under the id may survive its destruction.
    EXPECT_EQ(SaveText().find("\"PrefabName\""), std::string::npos);
}

TEST_F(SceneFile, OnlyLiveRootsOfTheEntityListAreWritten)
{
    const int kept = Registry().CreateEntity();
    // An id the entity list holds although no entity has it.
    TolvekEditor::ECSEditorHandler::GetInstance().mEntities.push_back(77);
    // However often the list holds this id, a single record is expected for it.
    TolvekEditor::ECSEditorHandler::GetInstance().mEntities.push_back(kept);
    rapidjson::Document document;
    // Parse copies what it needs into the document, so the temporary string may end with this
    // statement.
    document.Parse(SaveText().c_str());
    const auto& all = document["ECS"]["AllEntities"];
    ASSERT_EQ(all.Size(), 1u);
    EXPECT_EQ(all[0]["eId"].GetInt(), kept);
    auto& list = TolvekEditor::ECSEditorHandler::GetInstance().mEntities;
    // The list belongs to a singleton and 77 is no live entity, so the id is taken out by hand to
    // keep it from later tests.
    list.erase(std::remove(list.begin(), list.end(), 77), list.end());
}

} // namespace
