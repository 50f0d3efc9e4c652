/*
 * Covers saving a tree of entities as a prefab file and reading such a file back into templates,
 * through ArchetypeManager::SaveArchetype and LoadArchetype. Both work on singletons: the registry
 * holds entities and templates, the model, material and animation managers supply the assets that
 * a save lists, and AssetsLoader takes those that a load asks for. The fixture resets shared state
 * before each test, since what one test leaves there would be seen by the next. Saving tests build
 * entities with the fixture helpers and inspect the file as JSON, while loading tests instantiate
 * the resulting template and look at the entity.
 */
#include "tests/core/scenemanager/SceneTestSupport.h"

#include "engine/core/SceneManager.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/ModelManager.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/AnimationSystem.h"
#include "tests/support/EngineState.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using SceneTestSupport::ListFolder;
using SceneTestSupport::LogCapture;
using SceneTestSupport::ReadFile;
using SceneTestSupport::ScratchDirectory;
using SceneTestSupport::WriteFile;
using namespace TolvekEngine;

namespace
{

using Pairs = std::vector<std::pair<std::string, std::string>>;

class PrefabFileTest : public ::testing::Test
{
protected:
    // Clears leftovers at the start, so a test does not depend on which one ran before it. The log
    // goes last, because the steps above it may themselves write lines.
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        ClearScene();
        ModelManager::GetInstance().Clear();
        MaterialManager::GetInstance().Clear();
        AnimationSystem::GetInstance().mSkeletalAnimators.clear();
        TolvekTest::DropQueuedAssets();
        log.Clear();
    }

    void TearDown() override
    {
        ClearScene();
        TolvekTest::DropQueuedAssets();
    }

    EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    ArchetypeManager& Archetypes() { return ArchetypeManager::GetInstance(); }

    // Creates an entity with a name and a transform. A parent of -1 means none, and SetParent
    // takes the parent first and the child second.
    int MakeEntity(const std::string& name, int parent = -1)
    {
        const int e = Registry().CreateEntity();
        Registry().AddComponent<EntityNameComponent>(e);
        Registry().GetComponent<EntityNameComponent>(e).mName = name;
        Registry().AddComponent<Transform>(e);
        if (parent != -1)
            Registry().SetParent(parent, e);
        return e;
    }

    // Stores names only; nothing here requires that a model or material of that name is loaded,
    // and the asset list test depends on this.
    void GiveRender(int e, const std::string& model, const std::string& material)
    {
        Registry().AddComponent<RenderComponent>(e);
        auto& render = Registry().GetComponent<RenderComponent>(e);
        render.mName = model;
        render.mMaterialName = material;
    }

    void GiveSkeletal(int e, const std::string& animator, const std::string& material)
    {
        Registry().AddComponent<SkeletalAnimationComponent>(e);
        auto& skeletal = Registry().GetComponent<SkeletalAnimationComponent>(e);
        skeletal.mAnimator = animator;
        skeletal.mMaterial = material;
    }

    // A parse error fails the test but the document is still returned, because EXPECT does not
    // leave the function. Parse copies the strings it needs, so the temporary text from ReadFile
    // may go away afterwards.
    rapidjson::Document ReadPrefab(const std::string& fileName)
    {
        rapidjson::Document document;
        document.Parse(ReadFile(scratch.Path() / "Assets/Archetypes" / fileName).c_str());
        EXPECT_FALSE(document.HasParseError()) << fileName;
        return document;
    }

    // Keeps the order of the file and any duplicates, so comparing with an expected list checks
    // sorting and uniqueness too. Both keys must be present as strings in each entry, since
    // RapidJSON asserts on a missing member.
    static Pairs ReadPairs(const rapidjson::Value& list, const char* idKey, const char* pathKey)
    {
        Pairs pairs;
        for (const auto& entry : list.GetArray())
            pairs.emplace_back(entry[idKey].GetString(), entry[pathKey].GetString());
        return pairs;
    }

    ScratchDirectory scratch;
    LogCapture log;
};

// The extension is added unless the name already ends in it. Besides the file, a save records the
// path, a template and the saved entity as an instance, all under the full file name.
TEST_F(PrefabFileTest, SaveNamesTheFileAfterThePrefab)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    // "Bacteria.prefab.old" contains the extension but does not end in it, so it gets another one.
    // The first two cases write the same file, which is why four saves leave three files.
    const Case cases[] = {{"Bacteria", "Bacteria.prefab"},
                          {"Bacteria.prefab", "Bacteria.prefab"},
                          {"Bacteria.prefab.old", "Bacteria.prefab.old.prefab"},
                          {"Bacteria.json", "Bacteria.json.prefab"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int e = MakeEntity("Bacteria");
        log.Clear();
        ASSERT_TRUE(Archetypes().SaveArchetype(e, c.name));
        EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "Assets/Archetypes" / c.file));
        EXPECT_TRUE(log.Contains(std::string("[ARCHETYPE] Archetype \"") + c.file + "\" saved"));
        EXPECT_EQ(Archetypes().mPaths[c.file], std::string("Assets\\Archetypes\\") + c.file);
        EXPECT_GE(Registry().FindArchetypeId(c.file), 0);
        EXPECT_EQ(Archetypes().mInstances[c.file].count(e), 1u);
    }
    // Only the prefab files themselves: no temporary file is left behind.
    EXPECT_EQ(ListFolder(scratch.Path() / "Assets/Archetypes"),
              (std::vector<std::string>{"Bacteria.json.prefab", "Bacteria.prefab",
                                        "Bacteria.prefab.old.prefab"}));
}

// The refused names hold a separator or two dots in a row; "a..b" is turned down although it would
// stay in the folder. A refusal must leave no file, template or instance.
TEST_F(PrefabFileTest, SaveRefusesNamesThatWouldLeaveTheFolderAndDeadEntities)
{
    const int e = MakeEntity("Cell");
    for (const char* name : {"../Cell", "Sub/Cell", "Sub\\Cell.prefab", "..", "a..b"})
    {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_FALSE(Archetypes().SaveArchetype(e, name));
        EXPECT_FALSE(log.ContainsPart("\" saved"));
    }
    EXPECT_FALSE(Archetypes().SaveArchetype(4321, "Ghost"));
    EXPECT_FALSE(Archetypes().SaveArchetype(-1, "Ghost"));
    EXPECT_EQ(Registry().FindArchetypeId("Ghost.prefab"), -1);
    EXPECT_TRUE(ListFolder(scratch.Path() / "Assets/Archetypes").empty());
    EXPECT_TRUE(ListFolder(scratch.Path()).size() == 1u) << "nothing written beside Assets";
    EXPECT_TRUE(Archetypes().mInstances.empty());
}

TEST_F(PrefabFileTest, SaveThatCannotWriteReportsFalseAndRecordsNoPath)
{
    std::filesystem::remove_all(scratch.Path() / "Assets/Archetypes");
    const int e = MakeEntity("Cell");
    // No other test here uses this prefab name, so the path check at the end cannot be upset by an
    // entry from another save.
    EXPECT_FALSE(Archetypes().SaveArchetype(e, "Unwritable"));
    EXPECT_FALSE(log.ContainsPart("\" saved"));
    const auto* line = log.Find("[ARCHETYPE] Archetype \"Unwritable.prefab\" not saved: "
                                "Assets\\Archetypes\\Unwritable.prefab cannot be written");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLevel, spdlog::level::err);
    EXPECT_EQ(Archetypes().mPaths.count("Unwritable.prefab"), 0u);
}

TEST_F(PrefabFileTest, AssetListsAreSortedDuplicateFreeAndSkipWhatIsNotLoaded)
{
    ModelManager& models = ModelManager::GetInstance();
    for (const char* id : {"Cell", "Alpha", "Zeta", "Pathless"})
    {
        Model model;
        model.mId = id;
        if (model.mId != "Pathless")
            model.mPath = std::string("Assets\\GameAssets\\Models\\") + id + ".model";
        models.AddModel(model);
    }
    MaterialManager& materials = MaterialManager::GetInstance();
    for (const char* id : {"Red", "Blue", "Skin", "Violet"})
    {
        auto material = std::make_shared<BlinnMaterial>(id);
        material->mPath = std::string("Assets\\GameAssets\\Materials\\") + id + ".material";
        materials.AddMaterial(material);
    }
    SkeletalAnimator walker;
    walker.mAnimatorType = 1;
    walker.mAnimatorID = "Walker";
    walker.mAnimatorPath = "Assets\\Animators\\Walker.animator";
    AnimationSystem::GetInstance().AddStaticSkeletalAnimator(walker);
    SkeletalAnimator crawler;
    crawler.mAnimatorID = "Crawler";
    crawler.mAnimatorPath = "Assets\\GameAssets\\Animations\\Crawler.sa";
    AnimationSystem::GetInstance().AddStaticSkeletalAnimator(crawler);

    // root (Cell/Red) -> a (Cell/Red, and a skeletal Walker with Violet: only Red counts)
    //                 -> b (not loaded "Missing"/Blue) -> c (Zeta/Blue, Pathless)
    //                 -> d (skeletal Walker/Skin), e (skeletal Crawler), f (skeletal Unknown)
    const int root = MakeEntity("Root");
    GiveRender(root, "Cell", "Red");
    const int a = MakeEntity("A", root);
    GiveRender(a, "Cell", "Red");
    // Violet is a loaded material, so its absence from the expected list shows that the material
    // of the render component is taken when an entity has both.
    GiveSkeletal(a, "Walker", "Violet");
    const int b = MakeEntity("B", root);
    GiveRender(b, "Missing", "Blue");
    const int c = MakeEntity("C", b);
    GiveRender(c, "Zeta", "Blue");
    const int c2 = MakeEntity("C2", b);
    // Both names must be left out: the model is loaded but has no path, and no such material is
    // loaded.
    GiveRender(c2, "Pathless", "NotLoaded");
    const int d = MakeEntity("D", root);
    GiveSkeletal(d, "Walker", "Skin");
    const int e = MakeEntity("E", root);
    GiveSkeletal(e, "Crawler", "");
    const int f = MakeEntity("F", root);
    GiveSkeletal(f, "Unknown", "Skin");
    const int g = MakeEntity("G", root);
    // Used last in the tree but expected first in the model list, which shows sorting by id and
    // not by order of use.
    GiveRender(g, "Alpha", "Blue");

    ASSERT_TRUE(Archetypes().SaveArchetype(root, "Tree"));
    const rapidjson::Document document = ReadPrefab("Tree.prefab");
    ASSERT_TRUE(document.IsObject());
    // Cell is used by two entities and Blue by three, yet each appears once.
    EXPECT_EQ(ReadPairs(document["Models"], "modelId", "modelPath"),
              (Pairs{{"Alpha", "Assets\\GameAssets\\Models\\Alpha.model"},
                     {"Cell", "Assets\\GameAssets\\Models\\Cell.model"},
                     {"Zeta", "Assets\\GameAssets\\Models\\Zeta.model"}}));
    EXPECT_EQ(ReadPairs(document["Materials"], "materialId", "materialPath"),
              (Pairs{{"Blue", "Assets\\GameAssets\\Materials\\Blue.material"},
                     {"Red", "Assets\\GameAssets\\Materials\\Red.material"},
                     {"Skin", "Assets\\GameAssets\\Materials\\Skin.material"}}));
    const auto& animators = document["Animators"];
    // Walker is used by A and D and Crawler by E, while Unknown is not loaded, which leaves two
    // entries.
    ASSERT_EQ(animators.Size(), 2u);
    EXPECT_STREQ(animators[0]["animatorID"].GetString(), "Crawler");
    EXPECT_EQ(animators[0]["animatorType"].GetInt(), 0);
    EXPECT_STREQ(animators[0]["animatorPath"].GetString(),
                 "Assets\\GameAssets\\Animations\\Crawler.sa");
    EXPECT_STREQ(animators[1]["animatorID"].GetString(), "Walker");
    EXPECT_EQ(animators[1]["animatorType"].GetInt(), 1);

    // The members stand in their fixed order.
    std::vector<std::string> keys;
    // RapidJSON keeps members in the order of the text, so this reads the order the writer used.
    for (const auto& member : document.GetObject())
        keys.emplace_back(member.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"Models", "Materials", "Animators", "ArcheActor"}));
}

TEST_F(PrefabFileTest, ArcheActorHoldsTheTreeInTheSceneEntityForm)
{
    const int root = MakeEntity("Neutrophil");
    const int nucleus = MakeEntity("Nucleus", root);
    const int dot = MakeEntity("Dot", nucleus);
    Registry().AddComponent<Tags>(dot);
    // Marks the child as an instance of another prefab; the writer turns that into the PrefabName
    // member checked below.
    Archetypes().AddInstance(nucleus, "Nucleus.prefab");

    ASSERT_TRUE(Archetypes().SaveArchetype(root, "Neutrophil.prefab"));
    // The child's template is filed under the child's own name and listed under the root's.
    const int rootId = Registry().FindArchetypeId("Neutrophil.prefab");
    // Saving files the child's template under the plain entity name, without the extension; the
    // loading tests further down find theirs under Nucleus.prefab.
    const int childId = Registry().FindArchetypeId("Nucleus");
    ASSERT_GE(childId, 0);
    EXPECT_EQ(Registry().mArchetypeChildren[rootId], std::vector<int>{childId});

    const rapidjson::Document document = ReadPrefab("Neutrophil.prefab");
    const auto& actor = document["ArcheActor"];
    ASSERT_TRUE(actor.IsObject());
    std::vector<std::string> keys;
    for (const auto& member : actor.GetObject())
        keys.emplace_back(member.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"eId", "EntityNameComponent", "Transform",
                                              "EntityScripts", "Child"}));
    EXPECT_EQ(actor["eId"].GetInt(), root);
    ASSERT_EQ(actor["Child"].Size(), 1u);
    const auto& child = actor["Child"][0];
    EXPECT_STREQ(child["EntityNameComponent"]["mName"].GetString(), "Nucleus");
    EXPECT_STREQ(child["PrefabName"].GetString(), "Nucleus.prefab");
    ASSERT_TRUE(child.HasMember("Child"));
    const auto& grandchild = child["Child"][0];
    EXPECT_TRUE(grandchild.HasMember("Tags"));
    EXPECT_FALSE(grandchild.HasMember("Child")) << "a childless child has no Child member";

    // A root without children still writes "Child": [].
    const int single = MakeEntity("Single");
    ASSERT_TRUE(Archetypes().SaveArchetype(single, "Single"));
    const rapidjson::Document lone = ReadPrefab("Single.prefab");
    ASSERT_TRUE(lone["ArcheActor"].HasMember("Child"));
    EXPECT_TRUE(lone["ArcheActor"]["Child"].IsArray());
    EXPECT_EQ(lone["ArcheActor"]["Child"].Size(), 0u);
}

// A save is also an update: instances already in the scene take over the new component values,
// while their position and entity name stay as they are.
TEST_F(PrefabFileTest, SaveRefreshesEveryLiveInstanceButKeepsItsPlaceAndName)
{
    const int original = MakeEntity("Platelet");
    GiveRender(original, "Disc", "Yellow");
    ASSERT_TRUE(Archetypes().SaveArchetype(original, "Platelets"));

    // InstantiateArchetype makes the entity; AddInstance then links it to the prefab, so that the
    // second save counts it among the instances.
    const int copy = Registry().InstantiateArchetype("Platelets.prefab");
    ASSERT_NE(copy, -1);
    Archetypes().AddInstance(copy, "Platelets.prefab");
    Registry().GetComponent<Transform>(copy).mPosition = float3{5.0f, 6.0f, 7.0f};
    Registry().GetComponent<EntityNameComponent>(copy).mName = "Moved";

    // Changed on the original only, so the new values can reach the copy only through the save.
    Registry().GetComponent<RenderComponent>(original).mMaterialName = "Purple";
    Registry().GetComponent<RenderComponent>(original).mAlpha = 0.25f;
    // With or without the extension the name means the same prefab, so this updates the template
    // the copy came from.
    ASSERT_TRUE(Archetypes().SaveArchetype(original, "Platelets.prefab"));

    const auto& render = Registry().GetComponent<RenderComponent>(copy);
    EXPECT_EQ(render.mMaterialName, "Purple");
    EXPECT_EQ(render.mAlpha, 0.25f);
    EXPECT_EQ(Registry().GetComponent<Transform>(copy).mPosition.x, 5.0f);
    EXPECT_EQ(Registry().GetComponent<Transform>(copy).mPosition.z, 7.0f);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(copy).mName, "Moved");
}

// The text of a prefab file as the writer makes it, for the reading tests.
std::string WbcText(const std::string& rootName)
{
    // These are raw strings, so a double backslash here is JSON for a single one. rootName is
    // inserted as it stands and must not hold quotes or backslashes. The component called Unknown
    // and the script NoSuchScript are there for the reader to pass over, and the child with eId 14
    // has no name on purpose for the template checks.
    return R"({
    "Models": [{"modelId": "Cell", "modelPath": "Assets\\GameAssets\\Models\\Cell.model"}],
    "Materials": [{"materialId": "White", "materialPath": "Assets\\GameAssets\\Materials\\White.material"}],
    "Animators": [],
    "ArcheActor": {
        "eId": 12,
        "EntityNameComponent": {"mName": ")" +
           rootName + R"("},
        "RenderComponent": {"mName": "Cell", "mMaterialName": "White", "mAlpha": 0.5},
        "Unknown": {"x": 1},
        "EntityScripts": {"NoSuchScript": {}},
        "Child": [
            {"eId": 13, "EntityNameComponent": {"mName": "Nucleus"},
             "RenderComponent": {"mName": "Dot"}, "EntityScripts": {}},
            {"eId": 14, "Transform": {"mPosition": {"x": 1, "y": 2, "z": 3}},
             "EntityScripts": {}}
        ]
    }
})";
}

TEST_F(PrefabFileTest, LoadFillsTemplatesNamesChildrenAfterThemAndQueuesAssets)
{
    WriteFile(scratch.Path() / "Assets/Archetypes/WBC.prefab", WbcText("WBC"));
    // A load returns the template id, or -1 on failure. The entity checks further down need a
    // separate InstantiateArchetype call.
    const int id = Archetypes().LoadArchetype("Assets\\Archetypes\\WBC.prefab");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Registry().FindArchetypeId("WBC.prefab"), id);
    EXPECT_EQ(Archetypes().mPaths["WBC.prefab"], "Assets\\Archetypes\\WBC.prefab");
    const int nucleus = Registry().FindArchetypeId("Nucleus.prefab");
    ASSERT_GE(nucleus, 0);
    // The nameless second child names no template and is listed under no parent.
    EXPECT_EQ(Registry().mArchetypeChildren[id], std::vector<int>{nucleus});
    // The assets were queued and drained at once.
    EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 0);
    EXPECT_TRUE(AssetsLoader::GetInstance().mModels.empty());
    EXPECT_TRUE(AssetsLoader::GetInstance().mMaterials.empty());

    const int made = Registry().InstantiateArchetype("WBC.prefab");
    ASSERT_NE(made, -1);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(made).mName, "WBC");
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(made).mAlpha, 0.5f);
    // The copy is built from templates, so it gets the one named child; the second child in the
    // file has no template and is not made.
    const auto& children = Registry().GetEntityRecord(made).mChildren;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(*children.begin()).mName, "Dot");

    // Reading the same file again keeps the id and the child list.
    const auto childrenBefore = Registry().mArchetypeChildren[id];
    // An unchanged next id shows that the second read reused the existing templates, for the child
    // as well as for the root.
    const int nextBefore = Registry().mNextArchetypeId;
    EXPECT_EQ(Archetypes().LoadArchetype("Assets\\Archetypes\\WBC.prefab"), id);
    EXPECT_EQ(Registry().mArchetypeChildren[id], childrenBefore);
    EXPECT_EQ(Registry().mNextArchetypeId, nextBefore);
}

TEST_F(PrefabFileTest, SavedPrefabReadsBackIntoEqualTemplates)
{
    const int root = MakeEntity("Bacteria");
    GiveRender(root, "Blob", "Green");
    Registry().GetComponent<RenderComponent>(root).mAlpha = 0.75f;
    Registry().GetComponent<Transform>(root).mScale = float3{2.0f, 3.0f, 4.0f};
    const int flagellum = MakeEntity("Flagellum", root);
    GiveRender(flagellum, "Tail", "Green");
    ASSERT_TRUE(Archetypes().SaveArchetype(root, "Bacteria"));

    // The same text under another file name gives a fresh prefab to read into.
    std::filesystem::copy_file(scratch.Path() / "Assets/Archetypes/Bacteria.prefab",
                               scratch.Path() / "Assets/Archetypes/Copy.prefab");
    // Bacteria.prefab already has templates from the save, so instantiating it would prove nothing
    // about reading. The template for Copy.prefab comes from this load.
    ASSERT_GE(Archetypes().LoadArchetype("Assets\\Archetypes\\Copy.prefab"), 0);
    const int made = Registry().InstantiateArchetype("Copy.prefab");
    ASSERT_NE(made, -1);
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(made).mName, "Blob");
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(made).mAlpha, 0.75f);
    EXPECT_EQ(Registry().GetComponent<Transform>(made).mScale.z, 4.0f);
    const auto& children = Registry().GetEntityRecord(made).mChildren;
    ASSERT_EQ(children.size(), 1u);
    const int child = *children.begin();
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(child).mName, "Flagellum");
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(child).mName, "Tail");
    // The save filed this child as plain Flagellum; the name with the extension comes from the
    // load.
    EXPECT_GE(Registry().FindArchetypeId("Flagellum.prefab"), 0);
}

// Each failure gives -1 and leaves no template, but the log output and the recorded path depend on
// how far the reading got.
TEST_F(PrefabFileTest, LoadFailuresReportAndReturnMinusOne)
{
    struct Case
    {
        const char* what;
        const char* text; // null: no file
        // Null means the failure is silent about the archetype: no line with ARCHETYPE may appear.
        const char* message;
        // The path is recorded once the root is known to be an object and before ArcheActor is
        // found to be unusable, so the last two cases have it although they fail.
        bool pathRecorded;
    };
    const Case cases[] = {
        {"missing file", nullptr, "[ARCHETYPE] Unable to locate archetype \"Bad.prefab\"", false},
        {"syntax error", "{\"ArcheActor\": {", "Unable to locate parse document.", false},
        {"empty file", "", "Unable to locate parse document.", false},
        {"trailing comma", "{\"ArcheActor\": {},}", "Unable to locate parse document.", false},
        {"root not an object", "[{\"ArcheActor\": {}}]", nullptr, false},
        {"no ArcheActor", "{\"Models\": [{\"modelId\": \"M\", \"modelPath\": \"m.model\"}]}",
         "[ARCHETYPE] Incorrect archetype parse format", true},
        {"ArcheActor not an object", "{\"ArcheActor\": [1]}", nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(scratch.Path() / "Assets/Archetypes/Bad.prefab");
        if (c.text != nullptr)
            WriteFile(scratch.Path() / "Assets/Archetypes/Bad.prefab", c.text);
        // The last two cases both expect a path, so the entry from the first has to go or it would
        // satisfy the second.
        Archetypes().mPaths.erase("Bad.prefab");
        log.Clear();
        EXPECT_EQ(Archetypes().LoadArchetype("Assets\\Archetypes\\Bad.prefab"), -1);
        if (c.message != nullptr)
        {
            const auto* line = log.Find(c.message);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->mLogger, "ENGINE");
            EXPECT_EQ(line->mLevel, spdlog::level::warn);
        }
        else
        {
            EXPECT_FALSE(log.ContainsPart("ARCHETYPE"));
        }
        EXPECT_EQ(Archetypes().mPaths.count("Bad.prefab"), c.pathRecorded ? 1u : 0u);
        EXPECT_EQ(Registry().FindArchetypeId("Bad.prefab"), -1);
    }
    // The file without "ArcheActor" still had its assets queued and drained.
    EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 0);
}

// Wrong types inside the file are tolerated here as long as the root and ArcheActor are objects,
// in contrast to the failing cases above.
TEST_F(PrefabFileTest, OddlyTypedMembersAreSkippedWithoutHarm)
{
    // From top to bottom: asset lists that are not arrays, components and children of the wrong
    // kind, broken entries inside the Child array, and broken entries inside Models.
    const char* const texts[] = {
        R"({"Models": 5, "Materials": {"a": 1}, "Animators": "x", "ArcheActor": {}})",
        R"({"ArcheActor": {"EntityNameComponent": 3, "EntityScripts": [], "Child": {}}})",
        R"({"ArcheActor": {"Child": [1, "two", null, {"EntityNameComponent": {"mName": 7}},
            {"EntityNameComponent": {"mName": "Deep"}, "Child": [{"EntityNameComponent": {}}]}]}})",
        R"({"Models": [1, {"modelId": 2, "modelPath": []}], "ArcheActor": {"eId": "x"}})",
    };
    // A new file name per text gives each its own template, so one left by an earlier text cannot
    // make a later one pass.
    int n = 0;
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const std::string file = "Odd" + std::to_string(n++) + ".prefab";
        WriteFile(scratch.Path() / "Assets/Archetypes" / file, text);
        const int id = Archetypes().LoadArchetype("Assets\\Archetypes\\" + file);
        EXPECT_GE(id, 0);
        EXPECT_NE(Registry().InstantiateArchetype(file), -1);
    }
}

} // namespace
