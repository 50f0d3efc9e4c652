/*
 * Runs the real application turn by turn and checks how the scene manager serves requests left in
 * its fields. A test stores a path or a name, raises the matching flag and takes a turn; the
 * manager acts in its own frame step, ahead of input, and lowers the flag. The world and several
 * managers are singletons, so what a test swaps or sets has to be put back, and the fixture ends
 * by loading the empty scene. Where order matters, captured log lines are matched with the frame
 * step in which they appeared.
 */
#include "tests/core/app/AppHarness.h"
#include "tests/core/scenemanager/SceneTestSupport.h"

#include "engine/core/GUITool.h"
#include "engine/core/SceneManager.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "game/scripts/TestScript.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "platform/PadInput.h"
#include "platform/Window.h"
#include "tests/support/NullScriptList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

using SceneTestSupport::LogCapture;
using namespace TolvekEngine;

namespace
{

// Stands in for one script list of the world and counts the hooks run on it.
struct CountingList final : TolvekTest::NullScriptList
{
    // Counts calls on the list as a whole, not scripts: no entity in kLevel carries a script, yet
    // a load while playing still adds one.
    int mInits = 0;

    void Init(EntityRegistry*) override { ++mInits; }
};

// Three root entities with ids 0, 2 and 5; 2 has the child 3.
const char* const kLevel = R"({
    "ECS": {"AllEntities": [
        {"eId": 0, "EntityNameComponent": {"mName": "Start"}, "EntityScripts": {}, "Child": []},
        {"eId": 2, "EntityNameComponent": {"mName": "Gate"}, "EntityScripts": {},
         "Child": [{"eId": 3, "EntityNameComponent": {"mName": "Panel"}, "EntityScripts": {}}]},
        {"eId": 5, "Transform": {"mPosition": {"x": 1, "y": 2, "z": 3}}, "EntityScripts": {},
         "Child": []}
    ]}
})";

class SceneManagerTest : public TolvekTest::AppTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because mHarness is used from the next line on.
        AppTest::SetUp();
        const auto root = mHarness->Root();
        SceneTestSupport::WriteFile(root / "Assets/Scene/Level.scene", kLevel);
        // The pause flag belongs to the application's scene manager, so a test must not depend on
        // how it was left.
        Scenes().mGamePaused = false;
        Platform::InjectPadState(std::nullopt);
    }

    void TearDown() override
    {
        // Observers set by the tests capture their locals by reference. They have to be gone
        // before the turn below runs another frame.
        App().mFrameStepObserver = nullptr;
        // Without the focus the turn below would pause the game again.
        Platform::SetFocusOverride(true);
        Platform::InjectPadState(std::nullopt);
        // Back to the initial scene, so that the next test starts from it.
        Request("Assets\\Scene\\Empty.scene");
        mHarness->Turn();
        // The base class goes last, since the turn above still needs the harness.
        AppTest::TearDown();
    }

    TolvekApplication& App() { return mHarness->App(); }
    SceneManager& Scenes() { return App().mSceneManager; }
    EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }

    // Only leaves the request. Nothing is loaded until the scene manager's step of a later turn
    // finds the flag set.
    void Request(const std::string& path)
    {
        Scenes().mNextScenePath = path;
        Scenes().mChangeScene = true;
    }

    // Runs one turn and records, for each frame step, how many log lines existed when it began.
    std::vector<std::pair<FrameStep, size_t>> TurnWithMarks(LogCapture& log)
    {
        std::vector<std::pair<FrameStep, size_t>> marks;
        // The line count at the start of a step is the index of the first line that the step can
        // log, so two neighbouring marks enclose one step's output.
        App().mFrameStepObserver = [&](FrameStep step)
        { marks.emplace_back(step, log.Lines().size()); };
        App().RunTurn();
        // The lambda refers to marks and log, which do not outlive this call and its caller.
        App().mFrameStepObserver = nullptr;
        return marks;
    }

    // Returns the mark of the first matching step. A step that did not run is recorded as a
    // failure, and the 0 merely lets the test carry on.
    static size_t MarkOf(const std::vector<std::pair<FrameStep, size_t>>& marks, FrameStep step)
    {
        for (const auto& [s, count] : marks)
            if (s == step)
                return count;
        ADD_FAILURE() << "step " << FrameStepName(step) << " did not run";
        return 0;
    }

    // The "[SCENE_MGR]" lines among the lines from index begin to index end.
    static std::vector<std::string> SceneManagerLines(const LogCapture& log, size_t begin,
                                                      size_t end)
    {
        std::vector<std::string> lines;
        // The line at end is not included, and an end past the last line is cut off. Calling rfind
        // with position 0 tests for a prefix without searching the rest of the text.
        for (size_t i = begin; i < end && i < log.Lines().size(); ++i)
            if (log.Lines()[i].mText.rfind("[SCENE_MGR]", 0) == 0)
                lines.push_back(log.Lines()[i].mText);
        return lines;
    }
};

// Compared as a whole list, so a missing, extra or reordered line fails. It also means that a
// successful load adds no line with this prefix.
const std::vector<std::string> kClearLines = {
    "[SCENE_MGR] ECS cleared",
    "[SCENE_MGR] Physics System cleared",
    "[SCENE_MGR] Camera manager buffer cleared",
    "[SCENE_MGR] Animation System buffer cleared",
    "[SCENE_MGR] Gizmo is cleared",
    "[SCENE_MGR] Audio Channels cleared",
};

TEST_F(SceneManagerTest, ChangeRequestedDuringAFrameHappensAtTheStartOfTheNext)
{
    auto& lists = Registry().mScriptSection.mScriptLists;
    const std::type_index slot(typeid(TestScript));
    // Kept so that the world's own list can be put back at the end; the registry lives on after
    // this test.
    const std::shared_ptr<IScriptList> original = lists.at(slot);
    auto counter = std::make_shared<CountingList>();
    lists.insert_or_assign(slot, counter);

    LogCapture log;
    // A script or a hot key asks for the change late in a frame.
    App().mFrameStepObserver = [&](FrameStep step)
    {
        // The hot keys step comes after the scene manager's step, so the request has to wait for
        // the following frame.
        if (step == FrameStep::HotKeys)
            Request("Assets\\Scene\\Level.scene");
    };
    App().RunTurn();
    App().mFrameStepObserver = nullptr;
    EXPECT_TRUE(Scenes().mChangeScene) << "nothing happens in the frame of the request";
    EXPECT_EQ(Scenes().mSceneName, "Empty.scene");
    EXPECT_TRUE(SceneManagerLines(log, 0, log.Lines().size()).empty());

    const auto marks = TurnWithMarks(log);
    // The clear and the load ran inside the scene manager's step, before input and the rest.
    const size_t begin = MarkOf(marks, FrameStep::SceneManager);
    // Input is the step right after the scene manager, so its mark closes the range of lines the
    // manager could have logged.
    const size_t end = MarkOf(marks, FrameStep::Input);
    EXPECT_EQ(SceneManagerLines(log, begin, end), kClearLines);
    EXPECT_TRUE(SceneManagerLines(log, end, log.Lines().size()).empty());
    EXPECT_TRUE(log.Contains("[SERIALIZER] ECS loaded"));
    EXPECT_FALSE(Scenes().mChangeScene);
    EXPECT_TRUE(Scenes().mNextScenePath.empty());
    EXPECT_EQ(Scenes().mSceneName, "Level.scene");
    // Three roots and one child. The ids come from the file with their gaps, so 1 and 4 stay
    // unused.
    EXPECT_EQ(Registry().GetLiveCount(), 4);
    for (int e : {0, 2, 3, 5})
        EXPECT_TRUE(Registry().IsAlive(e)) << e;
    EXPECT_EQ(Registry().GetEntityRecord(3).mParent, 2);
    EXPECT_EQ(counter->mInits, 1) << "a scene loaded while playing runs every Init once";

    // The same scene again: it is read from its file anew.
    Registry().DestroyEntity(5);
    // One entity destroyed and one renamed, in memory only. Both changes must vanish, which shows
    // that asking for the current scene is not skipped as already loaded.
    Registry().GetComponent<EntityNameComponent>(0).mName = "Changed";
    Request("Assets\\Scene\\" + Scenes().mSceneName);
    log.Clear();
    mHarness->Turn();
    EXPECT_EQ(SceneManagerLines(log, 0, log.Lines().size()), kClearLines);
    EXPECT_EQ(Scenes().mSceneName, "Level.scene");
    EXPECT_TRUE(Registry().IsAlive(5));
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(0).mName, "Start");
    // The same counter is still in the slot: clearing the world empties the script lists but does
    // not replace them.
    EXPECT_EQ(counter->mInits, 2);

    lists.insert_or_assign(slot, original);
}

TEST_F(SceneManagerTest, NoInitHooksForALoadWhileNotPlaying)
{
    auto& lists = Registry().mScriptSection.mScriptLists;
    const std::type_index slot(typeid(TestScript));
    const std::shared_ptr<IScriptList> original = lists.at(slot);
    auto counter = std::make_shared<CountingList>();
    lists.insert_or_assign(slot, counter);
    auto& gui = TolvekEditor::GUITool::GetInstance();
    gui.mPlaying = false;
    // Stopping play has work of its own to do. Taking that turn first keeps it apart from the load
    // that is being tested.
    mHarness->Turn(); // the frame's own play-stop pass runs here
    Request("Assets\\Scene\\Level.scene");
    mHarness->Turn();
    EXPECT_EQ(Scenes().mSceneName, "Level.scene");
    EXPECT_EQ(counter->mInits, 0);
    // The GUI tool is a singleton, so later tests would otherwise run in the stopped state.
    gui.mPlaying = true;
    lists.insert_or_assign(slot, original);
}

TEST_F(SceneManagerTest, ChangeClearsTheWorldsPerSceneTables)
{
    // One entry in each table: the change has to empty the instances and leave the paths alone.
    ArchetypeManager::GetInstance().AddInstance(0, "Cell.prefab");
    ArchetypeManager::GetInstance().mPaths["Cell.prefab"] = "Assets\\Archetypes\\Cell.prefab";
    Request("Assets\\Scene\\Level.scene");
    mHarness->Turn();
    EXPECT_TRUE(ArchetypeManager::GetInstance().mInstances.empty());
    EXPECT_EQ(ArchetypeManager::GetInstance().mPaths.count("Cell.prefab"), 1u)
        << "prefab paths outlive the scene";
}

TEST_F(SceneManagerTest, SceneChangeUnpausesTheGame)
{
    // Also shows that a paused game still serves a change request.
    Scenes().mGamePaused = true;
    Request("Assets\\Scene\\Level.scene");
    mHarness->Turn();
    EXPECT_FALSE(Scenes().mGamePaused);
}

TEST_F(SceneManagerTest, FailedLoadKeepsTheNameAndSaysNothingAboutADefault)
{
    // A real scene first, so that the failing request has four entities to clear and a name to
    // keep.
    Request("Assets\\Scene\\Level.scene");
    mHarness->Turn();
    ASSERT_EQ(Scenes().mSceneName, "Level.scene");
    // Set again to show that a change ends the pause even when its load fails.
    Scenes().mGamePaused = true;

    LogCapture log;
    Request("Assets\\Scene\\Missing.scene");
    mHarness->Turn();
    EXPECT_EQ(Scenes().mSceneName, "Level.scene");
    EXPECT_EQ(Registry().GetLiveCount(), 0) << "the world was cleared before the load";
    EXPECT_FALSE(Scenes().mGamePaused);
    EXPECT_FALSE(Scenes().mChangeScene);
    // The failed request is used up. If it stayed, the following frames would clear the world and
    // fail again.
    EXPECT_TRUE(Scenes().mNextScenePath.empty());
    const auto* line = log.Find(
        "[SCENE_MGR] Unable to locate scene Assets\\Scene\\Missing.scene. No scene loaded.");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLevel, spdlog::level::warn);
    EXPECT_FALSE(log.ContainsPart("default"));
}

TEST_F(SceneManagerTest, SaveRequestWritesTheSceneUnderItsName)
{
    const auto folder = mHarness->Root() / "Assets/Scene";
    Request("Assets\\Scene\\Level.scene");
    mHarness->Turn();

    LogCapture log;
    // Given without an extension; the save adds .scene, and the result becomes the name of the
    // current scene.
    Scenes().mSaveAsName = "foo";
    Scenes().mSaveRequested = true;
    mHarness->Turn();
    EXPECT_TRUE(std::filesystem::exists(folder / "foo.scene"));
    EXPECT_EQ(Scenes().mSceneName, "foo.scene");
    EXPECT_EQ(Scenes().mSceneFiles.count("foo.scene"), 1u);
    EXPECT_FALSE(Scenes().mSaveRequested);
    EXPECT_TRUE(Scenes().mSaveAsName.empty());
    const auto* line = log.Find("[SCENE_MGR] Scene saved to foo.scene");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLogger, "CLIENT");

    // Saving again under the current name: the same file, listed once.
    const size_t files = Scenes().mSceneFiles.size();
    // Called directly with an empty mSaveAsName, in which case the current name foo.scene is used.
    EXPECT_TRUE(Scenes().SaveCurrent());
    EXPECT_EQ(Scenes().mSceneFiles.size(), files);

    // What was saved loads back.
    Request("Assets\\Scene\\foo.scene");
    mHarness->Turn();
    // The count and the parent link together show that the child was written under its parent and
    // not as a fourth root.
    EXPECT_EQ(Registry().GetLiveCount(), 4);
    EXPECT_EQ(Registry().GetEntityRecord(3).mParent, 2);

    struct Case
    {
        const char* asName;
        const char* file;
    };
    // Only .scene itself is taken as complete: bar.bak becomes bar.bak.scene. SetSceneName differs
    // here, as it keeps any extension it finds.
    const Case cases[] = {{"bar.scene", "bar.scene"}, {"bar.bak", "bar.bak.scene"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asName);
        Scenes().mSaveAsName = c.asName;
        EXPECT_TRUE(Scenes().SaveCurrent());
        EXPECT_TRUE(std::filesystem::exists(folder / c.file));
        EXPECT_EQ(Scenes().mSceneName, c.file);
    }
    // Removed so that no later test finds these scenes in the folder.
    std::filesystem::remove(folder / "foo.scene");
    std::filesystem::remove(folder / "bar.scene");
    std::filesystem::remove(folder / "bar.bak.scene");
}

TEST_F(SceneManagerTest, SaveRefusesNamesOutsideTheSceneFolderAndReportsFailedWrites)
{
    const auto folder = mHarness->Root() / "Assets/Scene";
    const std::string before = Scenes().mSceneName;
    const size_t files = Scenes().mSceneFiles.size();
    LogCapture log;
    // One name climbs out of the scene folder and two go below it, with either kind of slash.
    for (const char* name : {"../outside", "Sub\\inner", "a/b.scene"})
    {
        SCOPED_TRACE(name);
        Scenes().mSaveAsName = name;
        Scenes().mSaveRequested = true;
        EXPECT_FALSE(Scenes().SaveCurrent());
        // A refused save also takes back the request; otherwise it would be tried again in the
        // next frame.
        EXPECT_FALSE(Scenes().mSaveRequested);
        EXPECT_EQ(Scenes().mSceneName, before);
    }
    // This is where ../outside would have ended up, seen from Assets/Scene.
    EXPECT_FALSE(std::filesystem::exists(mHarness->Root() / "Assets/outside.scene"));

    // A folder standing where the file should go: the write fails and nothing claims success.
    std::filesystem::create_directories(folder / "blocked.scene/inside");
    // The name itself is acceptable, so this time the failure comes from the write. The current
    // name and the file list may change only after a write that worked.
    Scenes().mSaveAsName = "blocked";
    EXPECT_FALSE(Scenes().SaveCurrent());
    EXPECT_EQ(Scenes().mSceneName, before);
    EXPECT_EQ(Scenes().mSceneFiles.size(), files);
    EXPECT_FALSE(log.ContainsPart("Scene saved to"));
    // The folder has a folder inside it, so a plain remove would not do.
    std::filesystem::remove_all(folder / "blocked.scene");
}

// Materials and models share one pending count. It goes from 3 to 2, 1 and 0, one per turn, and
// the flag drops in the same turn that takes the last asset, not one turn later.
TEST_F(SceneManagerTest, PreloadLoadsOneQueuedAssetPerFrameUntilNoneIsLeft)
{
    AssetsLoader& loader = AssetsLoader::GetInstance();
    loader.QueueMaterial("PreloadA", "Assets\\GameAssets\\Materials\\PreloadA.material");
    loader.QueueMaterial("PreloadB", "Assets\\GameAssets\\Materials\\PreloadB.material");
    loader.QueueModel("PreloadC", "Assets\\GameAssets\\Models\\PreloadC.model");
    Scenes().mIncrementalLoad = true;
    mHarness->Turn();
    EXPECT_EQ(loader.GetPending(), 2);
    EXPECT_TRUE(Scenes().mIncrementalLoad);
    mHarness->Turn();
    EXPECT_EQ(loader.GetPending(), 1);
    EXPECT_TRUE(Scenes().mIncrementalLoad);
    mHarness->Turn();
    EXPECT_EQ(loader.GetPending(), 0);
    EXPECT_FALSE(Scenes().mIncrementalLoad);
}

TEST(SceneNameTest, StoresTheFileNamePartWithTheSceneExtensionWhenItHasNone)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // .scene is added only where the file name has no extension at all. Level2.bak keeps its own,
    // and in Archive.scene.old the last part decides. Both kinds of slash end the folder part.
    const Case cases[] = {
        {"Assets\\Scene\\Level1.scene", "Level1.scene"},
        {"Assets\\Scene\\Level1", "Level1.scene"},
        {"Level2", "Level2.scene"},
        {"Level2.bak", "Level2.bak"},
        {"Assets\\Scene\\Archive.scene.old", "Archive.scene.old"},
        {"Assets/Scene/Slashed.scene", "Slashed.scene"},
    };
    for (const Case& c : cases)
    {
        // A manager of its own for each case, without an application: setting the name needs
        // neither a world nor a file.
        SceneManager scenes;
        scenes.mSceneName = "Before.scene";
        scenes.SetSceneName(c.path);
        EXPECT_EQ(scenes.mSceneName, c.name) << c.path;
    }
    SceneManager scenes;
    scenes.mSceneName = "Before.scene";
    // An empty path has no file name to take, so the old name stays and does not turn into a bare
    // .scene.
    scenes.SetSceneName("");
    EXPECT_EQ(scenes.mSceneName, "Before.scene");
}

// The pause toggle and the focus test, through real frames.
class ScenePauseTest : public SceneManagerTest
{
protected:
    // The pad stays connected when the button is up, so letting go is seen as a release and not as
    // a pad that went away.
    static void SetStart(bool down)
    {
        Platform::PadState pad;
        pad.mConnected = true;
        pad.mButtons[Platform::PadState::ButtonStart] = down;
        Platform::InjectPadState(pad);
    }

    // The pad is sampled at the end of a frame and seen by the scene manager in the next.
    void TapStart()
    {
        // Two turns for each state: the first samples the pad, the second lets the scene manager
        // act on it. The release needs the same, or the next tap would find Start still held and
        // toggle nothing.
        SetStart(true);
        mHarness->Turns(2);
        SetStart(false);
        mHarness->Turns(2);
    }
};

TEST_F(ScenePauseTest, EscapeAndStartEachToggleThePause)
{
    SetStart(false);
    // Lets the manager see a connected pad with Start up, so that the first tap counts as a new
    // press.
    mHarness->Turns(2);
    mHarness->TapKey(Platform::VK::Escape);
    EXPECT_TRUE(Scenes().mGamePaused);
    mHarness->TapKey(Platform::VK::Escape);
    EXPECT_FALSE(Scenes().mGamePaused);
    TapStart();
    EXPECT_TRUE(Scenes().mGamePaused);
    TapStart();
    EXPECT_FALSE(Scenes().mGamePaused);
}

TEST_F(ScenePauseTest, HeldEscapeTogglesOnlyInItsFirstFrame)
{
    mHarness->PressKey(Platform::VK::Escape);
    // The key stays down over several frames. A toggle in each of them would flip the pause back
    // and forth.
    mHarness->Turns(3);
    EXPECT_TRUE(Scenes().mGamePaused);
    mHarness->ReleaseKey(Platform::VK::Escape);
    EXPECT_TRUE(Scenes().mGamePaused);
}

TEST_F(ScenePauseTest, EscapeAndStartInTheSameFrameToggleOnce)
{
    SetStart(false);
    mHarness->Turns(2);
    SetStart(true);
    mHarness->Turn(); // Start is sampled: the next frame sees it as newly pressed
    ASSERT_FALSE(Scenes().mGamePaused);
    // The frame that sees both presses runs inside this call: Start from the sample taken in the
    // turn before, Escape from the key that goes down now.
    mHarness->PressKey(Platform::VK::Escape);
    // Two separate toggles would cancel out and leave the game running.
    EXPECT_TRUE(Scenes().mGamePaused);
    mHarness->Turn();
    EXPECT_TRUE(Scenes().mGamePaused) << "the Start press of that frame does not count later";
    mHarness->ReleaseKey(Platform::VK::Escape);
}

TEST_F(ScenePauseTest, LosingTheFocusPausesAndRegainingItDoesNotUnpause)
{
    Platform::SetFocusOverride(false);
    mHarness->Turn();
    EXPECT_TRUE(Scenes().mGamePaused);
    // A second frame without the focus: losing it sets the pause and does not toggle it, or the
    // game would run again here.
    mHarness->Turn();
    EXPECT_TRUE(Scenes().mGamePaused);
    Platform::SetFocusOverride(true);
    mHarness->Turns(2);
    EXPECT_TRUE(Scenes().mGamePaused);
    // Once the focus is back, the pause has to be lifted by hand, and one press is enough.
    mHarness->TapKey(Platform::VK::Escape);
    EXPECT_FALSE(Scenes().mGamePaused);
}

} // namespace
