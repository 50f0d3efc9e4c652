/*
 * Drops files on the running editor by queuing a platform event and turning a frame, then looks at
 * the world, the scene name and the console. A scene file replaces the world only while play is
 * stopped, whereas a prefab adds an instance in either state. Every test starts from Before.scene,
 * whose falling "Box" serves as the marker: if it is still there, the drop did not replace the
 * world. Files are written below the harness root first, because the drop hands over nothing but a
 * path.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/ArchetypeHandler.h"
#include "editor/CameraControl.h"
#include "editor/Console.h"
#include "editor/EditorManager.h"
#include "editor/ToolWindow.h"
#include "engine/core/GUITool.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/graphics/Camera.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/EventInjection.h"
#include "tests/support/NullScriptList.h"

#include <filesystem>
#include <fstream>

using namespace TolvekTest;

namespace
{

// Counts the per-entity Init calls a prefab instance gets while playing, and any whole-list one.
struct InitCounter final : NullScriptList
{
    // Ids are kept in call order, so comparing with a one-element vector rules out both a second
    // call and a call for another entity.
    std::vector<int> mEntityInits;
    int mListInits = 0;
    // Counted apart from the per-entity calls, so a test can tell an instance's own Init from a
    // run over the whole list.
    void Init(TolvekEngine::EntityRegistry*) override { ++mListInits; }
    void InitEntity(int entity, TolvekEngine::EntityRegistry*) override
    {
        mEntityInits.push_back(entity);
    }
};

// Everything the instance needs stands under ArcheActor, including the name "Probe" the tests
// search for. The string is raw, so the doubled backslashes reach the JSON text as they stand, and
// there each pair is the escape for one backslash.
const char* const kProbePrefab = R"({"Models": [], "Materials": [], "Animators": [],
 "ArcheActor": {"eId": 0, "EntityNameComponent": {"mName": "Probe"}, "Transform": {},
  "Audio": {"mAudioUsed": 1, "mSoundType": [{"selectedIndex": 0}], "mLoop": [true],
            "mSounds": ["Assets\\Sounds\\EditorSine.wav"]},
  "EntityScripts": {"HeartBeatScript": {}}, "Child": []}})";

class Drops : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mHarness->LoadScene("Before.scene", FallingBoxScene());
    }
    void TearDown() override
    {
        // Play outlives a test that ends early on a failed ASSERT, so it is ended here, ahead of
        // the base teardown. That is why the tests that start play do not stop it themselves.
        if (TolvekEditor::GUITool::GetInstance().mPlaying)
            TolvekEditor::StopPlay();
        EditorTest::TearDown();
    }
    std::filesystem::path Write(const std::string& relative, const std::string& text)
    {
        const auto path = mHarness->Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes on disk equal to the text on every platform. The stream is a
        // temporary that dies at the end of this statement, so the file is flushed and closed
        // before the path is returned and dropped.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Drop(const std::filesystem::path& path)
    {
        TolvekEngine::Platform::PushDroppedFiles({path.string()});
        // The push only queues the event; this frame handles it. A test that must also see the
        // frame after turns once more itself.
        mHarness->Turn();
    }
    std::string SceneName() { return mHarness->App().mSceneManager.mSceneName; }
};

TEST_F(Drops, ASceneDroppedWhileStoppedReplacesTheWorld)
{
    const auto path = Write("Assets/Scene/level.scene", R"({"ECS": {"AllEntities": [
        {"eId": 2, "EntityNameComponent": {"mName": "FromTheDrop"}, "Transform": {}, "Child": []}]}})");
    Drop(path);
    EXPECT_EQ(SceneName(), "level.scene");
    // The two checks belong together: the new entity shows that the file was read, and the missing
    // box that the old world was cleared rather than added to.
    EXPECT_NE(FindEntity("FromTheDrop"), -1);
    EXPECT_EQ(FindEntity("Box"), -1);
}

TEST_F(Drops, ASceneDroppedWhilePlayingOnlyWarnsOnce)
{
    const auto path = Write("Assets/Scene/level.scene", R"({"ECS": {"AllEntities": []}})");
    ASSERT_TRUE(TolvekEditor::StartPlay());
    Drop(path);
    // A second frame without a new drop: the warning must not come again, and the refused change
    // must not be carried out late.
    mHarness->Turn();
    EXPECT_EQ(ConsoleCount(1, "[WARN ] Unable to change scene while scene is playing!"), 1);
    EXPECT_EQ(SceneName(), "Before.scene");
    EXPECT_NE(FindEntity("Box"), -1);
}

TEST_F(Drops, FilesThatAreNotAReadableSceneOrAPrefabChangeNothing)
{
    struct Case
    {
        const char* mRelative;
        const char* mLine; // a line the drop logs once, or none
    };
    // The content is a valid prefab and only the case of the extension differs, so a "Probe" in
    // the world would mean the extension was matched without regard to case.
    Write("Assets/Prefabs/x.PREFAB", kProbePrefab);
    Write("Assets/Prefabs/README", "text");
    Write("Assets/Scene/broken.scene", R"({"ECS": {"AllEntities": [)");
    Write("Assets/Scene/array.scene", "[1, 2]");
    // The path exists and ends like a scene, but a folder cannot be read as a file. It must give
    // the same line as a missing file.
    std::filesystem::create_directories(mHarness->Root() / "Assets/Scene/folder.scene");
    const Case cases[] = {
        {"Assets/Scene/missing.scene", "is not a readable scene file; scene kept"},
        {"Assets/Scene/folder.scene", "is not a readable scene file; scene kept"},
        {"Assets/Scene/broken.scene", "is not a scene file ("},
        {"Assets/Scene/array.scene", "is not a scene file (not a JSON object); scene kept"},
        {"Assets/Prefabs/x.PREFAB", nullptr},
        {"Assets/Prefabs/README", nullptr},
    };
    for (const Case& c : cases)
    {
        auto* console = TolvekEditor::EditorManager::GetInstance().GetConsole();
        // The counts below are per case. Without the clear, the line of missing.scene would be
        // counted again for folder.scene, which logs the same text.
        console->Clear();
        Drop(mHarness->Root() / c.mRelative);
        mHarness->Turn();
        EXPECT_NE(FindEntity("Box"), -1) << c.mRelative;
        EXPECT_EQ(SceneName(), "Before.scene") << c.mRelative;
        EXPECT_EQ(FindEntity("Probe"), -1) << c.mRelative;
        // The two files from the Prefabs folder have no line of their own to look for, so the
        // check is that nothing was logged about archetypes.
        if (c.mLine)
            EXPECT_EQ(ConsoleCount(1, c.mLine), 1) << c.mRelative;
        else
            EXPECT_EQ(ConsoleCount(0, "[ARCHETYPE]"), 0) << c.mRelative;
    }
}

TEST_F(Drops, APrefabDroppedTwiceGivesTwoInstancesInFrontOfTheCameraFromOneRead)
{
    const auto path = Write("Assets/Prefabs/Probe.prefab", kProbePrefab);
    Drop(path);
    EXPECT_EQ(ConsoleCount(1, "[INFO ] [ARCHETYPE] Creating \"Probe.prefab\" from "
                              "\"Assets\\Prefabs\\Probe.prefab\""),
              1);
    // The second drop must not need the file.
    std::filesystem::remove(path);
    Drop(path);
    const auto probes = GameHarness::FindEntities("Probe");
    // This is an ASSERT because probes[0] and probes[1] are read below.
    ASSERT_EQ(probes.size(), 2u);
    const auto& instances = TolvekEngine::ArchetypeManager::GetInstance().mInstances;
    ASSERT_TRUE(instances.count("Probe.prefab"));
    // Instances are filed under the bare file name, without its folders, and both drops land in
    // the same set.
    EXPECT_EQ(instances.at("Probe.prefab"), (std::set<int>{probes[0], probes[1]}));

    auto& camera = TolvekEditor::CameraControl::GetInstance().GetCamera();
    // The spawn point is the camera position plus its front vector once. Both instances are
    // expected on this same spot, since the camera does not move between the drops.
    const float3 expected{camera.mPosition.x + camera.mFront.x,
                          camera.mPosition.y + camera.mFront.y,
                          camera.mPosition.z + camera.mFront.z};
    for (int probe : probes)
    {
        const float3 at = GameHarness::Position(probe);
        EXPECT_NEAR(at.x, expected.x, 1e-4f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-4f);
    }
    // The picking ray of the editor finds an instance where it stands.
    const float3 far{camera.mPosition.x + 3.0f * camera.mFront.x,
                     camera.mPosition.y + 3.0f * camera.mFront.y,
                     camera.mPosition.z + 3.0f * camera.mFront.z};
    // The ray reaches three times the front vector, so it passes the instances at one third of its
    // length. They share one place, so either id is a correct hit.
    const int hit = TolvekEngine::PhysicsSystem::GetInstance().RayTest(
        camera.mPosition, far, TolvekEngine::PhysicsGroups::kEditorPickRay,
        TolvekEngine::PhysicsGroups::kPicking);
    EXPECT_TRUE(hit == probes[0] || hit == probes[1]) << hit;
    // Not a static-body ray: the picking boxes answer only the editor's ray group.
    EXPECT_EQ(TolvekEngine::PhysicsSystem::GetInstance().RayTest(
                  camera.mPosition, far, TolvekEngine::PhysicsGroups::kDynamic,
                  TolvekEngine::PhysicsGroups::kStatic),
              -1);
}

TEST_F(Drops, APrefabDroppedWhilePlayingRunsEachNewEntitysInitOnce)
{
    const auto path = Write("Assets/Prefabs/Probe.prefab", kProbePrefab);
    auto counter = std::make_shared<InitCounter>();
    auto& lists = TolvekEngine::ECSWorld::GetInstance().mRegistry.mScriptSection.mScriptLists;
    ASSERT_TRUE(TolvekEditor::StartPlay());
    mHarness->Turns(2);
    // Added only after play has started and two frames have run, so the Init calls of the entities
    // already in the scene are over and the counter sees just what the drop causes.
    lists.insert_or_assign(std::type_index(typeid(InitCounter)), counter);
    Drop(path);
    // Further frames give a repeated Init the chance to show up in the counter.
    mHarness->Turns(2);
    const int probe = FindEntity("Probe");
    ASSERT_NE(probe, -1);
    EXPECT_EQ(counter->mEntityInits, std::vector<int>{probe});
    EXPECT_EQ(counter->mListInits, 0);
    // The prefab's own script started its sound in its Init.
    EXPECT_TRUE(mHarness->Game().SlotPlaying(probe, 0));
    // The map sits in the world singleton, so the counter is replaced under its own key by a list
    // that does nothing.
    lists.insert_or_assign(std::type_index(typeid(InitCounter)),
                           std::make_shared<NullScriptList>());
}

TEST_F(Drops, ABrokenPrefabLogsAndInstancesNothing)
{
    struct Case
    {
        const char* mName;
        const char* mText;
    };
    // Three ways to fail: JSON that breaks off, valid JSON with a number where an object belongs,
    // and a file with no content.
    const Case cases[] = {
        {"Truncated.prefab", R"({"ArcheActor": {"eId": 0, )"},
        {"WrongType.prefab", R"({"ArcheActor": 5})"},
        {"Empty.prefab", ""},
    };
    for (const Case& c : cases)
    {
        // Comparing the number of entities also catches a half-built instance that never got a
        // name to search for.
        const std::size_t before = TolvekEditor::ECSEditorHandler::GetInstance().mEntities.size();
        Drop(Write(std::string("Assets/Prefabs/") + c.mName, c.mText));
        mHarness->Turn();
        EXPECT_EQ(TolvekEditor::ECSEditorHandler::GetInstance().mEntities.size(), before)
            << c.mName;
    }
    // Each of the three drops announces its prefab once, although none of them leaves an entity
    // behind.
    EXPECT_EQ(ConsoleCount(1, "[ARCHETYPE] Creating"), 3);
}

} // namespace
