/*
 * Works the File menu through clicks on the drawn items and checks the world, the files on disk
 * and the menu bar's dialog state. Questions to the user go to a recording message box: a test
 * sets the answer before the click and reads the recorded calls afterwards. Some actions are
 * spread over frames, with the click leaving a request or an open popup and a later turn doing the
 * loading or writing. For that reason many tests turn once more between an action and its check.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/IconGlyphs.h"
#include "editor/ToolWindow.h"
#include "engine/core/GUITool.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/graphics/Camera.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"

#include <filesystem>

using namespace TolvekTest;
using TolvekEngine::Platform::MessageBoxAnswer;
using TolvekEngine::Platform::MessageBoxKind;
namespace Icon = TolvekEditor::Icon;

namespace
{

class FileMenu : public EditorTest
{
protected:
    void TearDown() override
    {
        // A test can leave play running, either on purpose or through a failed ASSERT, so it is
        // ended here before the base teardown.
        if (TolvekEditor::GUITool::GetInstance().mPlaying)
            TolvekEditor::StopPlay();
        EditorTest::TearDown();
    }
    // Returns a reference into the menu bar, so each call gives the live value. The tests see 0
    // with no dialog, 1 while the question of New is open, 2 for the Open list and 3 for Save As.
    int& Dialog() { return TolvekEditor::EditorManager::GetInstance().mMenuBar.mDialog; }
    std::size_t EntityCount()
    {
        return TolvekEditor::ECSEditorHandler::GetInstance().mEntities.size();
    }
    std::string SceneName() { return mHarness->App().mSceneManager.mSceneName; }
    std::filesystem::path ScenePath(const std::string& name)
    {
        return mHarness->Root() / "Assets/Scene" / name;
    }
    // The label is put together from the glyph and the text, because the item is looked up by its
    // whole label and not by the visible word alone.
    bool New() { return mHarness->ClickMenuItem("File", IconLabel(Icon::kFile, " New")); }
};

TEST_F(FileMenu, NewOnANamedSceneByTheAnswer)
{
    struct Case
    {
        MessageBoxAnswer mAnswer;
        bool mSaved;
        bool mEmptied;
        int mDialog;
    };
    // Yes saves and then empties, No empties without saving, and Cancel does neither. With no
    // answer nothing is touched and the question stays open.
    const Case cases[] = {
        {MessageBoxAnswer::Yes, true, true, 0},
        {MessageBoxAnswer::No, false, true, 0},
        {MessageBoxAnswer::Cancel, false, false, 0},
        // Unanswered, the question comes again on every draw.
        {MessageBoxAnswer::None, false, false, 1},
    };
    for (const Case& c : cases)
    {
        // Loaded again for each case, because the one before may have emptied the world or
        // rewritten the file.
        mHarness->LoadScene("Named.scene", FallingBoxScene());
        // Moves the camera off its start, so that the check for -30 and 7 further down cannot pass
        // by itself.
        TolvekEditor::CameraControl::GetInstance().GetCamera().mPosition = {1.0f, 1.0f, 1.0f};
        // An entity the file does not hold yet, which only a save writes.
        const int added = TolvekEngine::ECSWorld::GetInstance().mRegistry.CreateEntity();
        ASSERT_NE(added, -1);
        // Drops earlier calls, so front() is the first question this click brings up.
        mHarness->MessageBoxes().mCalls.clear();
        mHarness->MessageBoxes().mAnswer = c.mAnswer;
        const auto before = std::filesystem::file_size(ScenePath("Named.scene"));
        ASSERT_TRUE(New());
        ASSERT_FALSE(mHarness->MessageBoxes().mCalls.empty());
        const auto& first = mHarness->MessageBoxes().mCalls.front();
        EXPECT_EQ(first.mText, "Do you want to save changes to Named.scene?");
        EXPECT_EQ(first.mCaption, "Confirm");
        EXPECT_EQ(first.mKind, MessageBoxKind::YesNoCancelWarning);
        // The added entity makes a saved file differ in length from the loaded text, so a changed
        // size stands for a save.
        EXPECT_EQ(std::filesystem::file_size(ScenePath("Named.scene")) != before, c.mSaved)
            << static_cast<int>(c.mAnswer);
        EXPECT_EQ(EntityCount() == 0, c.mEmptied) << static_cast<int>(c.mAnswer);
        // The name has to go together with the entities; otherwise a later Save would write the
        // empty world over the old file.
        EXPECT_EQ(SceneName().empty(), c.mEmptied) << static_cast<int>(c.mAnswer);
        EXPECT_EQ(Dialog(), c.mDialog) << static_cast<int>(c.mAnswer);
        if (c.mEmptied)
        {
            // New also puts the editor camera back at its start.
            const auto& camera = TolvekEditor::CameraControl::GetInstance().GetCamera();
            EXPECT_FLOAT_EQ(camera.mPosition.x, -30.0f);
            EXPECT_FLOAT_EQ(camera.mPosition.y, 7.0f);
        }
        if (c.mAnswer == MessageBoxAnswer::None)
        {
            // The named question, then the one of a scene without a name, on each draw.
            EXPECT_GE(mHarness->MessageBoxes().mCalls.size(), 2u);
            EXPECT_EQ(mHarness->MessageBoxes().mCalls.back().mText, "Do you want to save changes?");
            // Without an answer the question would keep coming back. Cancel ends it, so the dialog
            // is closed when the loop and the test go on.
            mHarness->MessageBoxes().mAnswer = MessageBoxAnswer::Cancel;
            mHarness->Turn();
            EXPECT_EQ(Dialog(), 0);
        }
    }
}

TEST_F(FileMenu, YesWithASaveThatFailsKeepsTheScene)
{
    mHarness->LoadScene("Blocked.scene", FallingBoxScene());
    // A folder with something in it where the file was: the save cannot replace it.
    std::filesystem::remove(ScenePath("Blocked.scene"));
    // The inner folder matters: std::filesystem::remove deletes an empty folder, but not one with
    // content.
    std::filesystem::create_directories(ScenePath("Blocked.scene") / "x");
    mHarness->MessageBoxes().mAnswer = MessageBoxAnswer::Yes;
    ASSERT_TRUE(New());
    // After Yes the world is emptied only if the save worked. Here it did not, so the box and the
    // name stay and the user is not asked again.
    EXPECT_NE(FindEntity("Box"), -1);
    EXPECT_EQ(SceneName(), "Blocked.scene");
    EXPECT_EQ(Dialog(), 0);
    EXPECT_EQ(ConsoleCount(1, "[SCENE_MGR] Unable to save scene to Blocked.scene"), 1);
    // Takes the folder away with its content, so that the path is free again for a scene file.
    std::filesystem::remove_all(ScenePath("Blocked.scene"));
}

TEST_F(FileMenu, NewOnAnUnnamedSceneByTheAnswer)
{
    struct Case
    {
        MessageBoxAnswer mAnswer;
        bool mEmptied;
        int mDialog;
    };
    // Here Yes cannot save at once, because there is no name to save under. It leads to the Save
    // As dialog, state 3, and the entities stay until then.
    const Case cases[] = {
        {MessageBoxAnswer::Yes, false, 3},
        {MessageBoxAnswer::No, true, 0},
        {MessageBoxAnswer::Cancel, false, 0},
        {MessageBoxAnswer::None, false, 1},
    };
    for (const Case& c : cases)
    {
        mHarness->LoadScene("Unnamed.scene", FallingBoxScene());
        // Loading sets the name, so it is cleared afterwards. This gives a scene that has entities
        // but no name.
        mHarness->App().mSceneManager.mSceneName.clear();
        mHarness->MessageBoxes().mCalls.clear();
        mHarness->MessageBoxes().mAnswer = c.mAnswer;
        ASSERT_TRUE(New());
        ASSERT_FALSE(mHarness->MessageBoxes().mCalls.empty());
        EXPECT_EQ(mHarness->MessageBoxes().mCalls.front().mText, "Do you want to save changes?");
        EXPECT_EQ(EntityCount() == 0, c.mEmptied) << static_cast<int>(c.mAnswer);
        EXPECT_EQ(Dialog(), c.mDialog) << static_cast<int>(c.mAnswer);
        if (c.mDialog == 3)
        {
            // Yes asks for the name first.
            mHarness->Turn();
            // ImGui shows only the part before "##" but uses the full string to identify the
            // window, so the lookup needs both parts.
            const ImGuiWindow* popup = ImGui::FindWindowByName("Save as...##saveas...");
            ASSERT_NE(popup, nullptr);
            EXPECT_TRUE(popup->Active);
            ASSERT_TRUE(mHarness->Click("Save as...##saveas...", "Cancel"));
        }
        // Only the unanswered case still has a question open, which this answer closes. For the
        // others the turn shows that the dialog stays at 0.
        mHarness->MessageBoxes().mAnswer = MessageBoxAnswer::Cancel;
        mHarness->Turn();
        EXPECT_EQ(Dialog(), 0);
    }
}

TEST_F(FileMenu, NewOnAnEmptyUnnamedSceneAsksNothing)
{
    mHarness->LoadScene("Empty.scene", R"({"ECS": {"AllEntities": []}})");
    mHarness->App().mSceneManager.mSceneName.clear();
    // Guards the setup: with an entity left, New would ask, as the test above shows.
    ASSERT_EQ(EntityCount(), 0u);
    mHarness->MessageBoxes().mCalls.clear();
    ASSERT_TRUE(New());
    EXPECT_TRUE(mHarness->MessageBoxes().mCalls.empty());
    EXPECT_EQ(Dialog(), 0);
}

TEST_F(FileMenu, OpenListsTheSceneFilesInOrderAndAClickLoadsTheNextFrame)
{
    mHarness->LoadScene("Bravo.scene", FallingBoxScene());
    mHarness->LoadScene("Alpha.scene", R"({"ECS": {"AllEntities": [
        {"eId": 3, "EntityNameComponent": {"mName": "OnlyInAlpha"}, "Transform": {}, "Child": []}]}})");
    auto& files = mHarness->App().mSceneManager.mSceneFiles;
    // Makes sure that both names are in the scene manager's list, whether or not loading has put
    // them there.
    files.insert("Alpha.scene");
    files.insert("Bravo.scene");
    // Bravo is made the current scene again, so that choosing Alpha is a real change.
    mHarness->LoadScene("Bravo.scene", FallingBoxScene());

    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kFolderOpen, " Open...")));
    EXPECT_EQ(Dialog(), 2);
    const auto alpha = mHarness->ItemRect("Open...##Open...", "Alpha.scene");
    const auto bravo = mHarness->ItemRect("Open...##Open...", "Bravo.scene");
    ASSERT_TRUE(alpha);
    ASSERT_TRUE(bravo);
    // The y axis points down, so the smaller value is the row further up. Bravo was loaded first,
    // so the order is by name and not by loading.
    EXPECT_LT(alpha->Min.y, bravo->Min.y);

    const auto& scenes = mHarness->App().mSceneManager;
    mHarness->ClickAt(alpha->GetCenter().x, alpha->GetCenter().y);
    EXPECT_EQ(Dialog(), 0);
    EXPECT_TRUE(scenes.mChangeScene);
    // Between the click and the next frame the world is empty: the old entities are gone, and only
    // mChangeScene tells that another scene is due.
    EXPECT_EQ(EntityCount(), 0u);
    mHarness->Turn();
    EXPECT_EQ(SceneName(), "Alpha.scene");
    EXPECT_NE(FindEntity("OnlyInAlpha"), -1);

    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kFolderOpen, " Open...")));
    // Leaving the list by Cancel must not start a change, so Alpha stays the current scene.
    ASSERT_TRUE(mHarness->Click("Open...##Open...", "Cancel"));
    EXPECT_EQ(Dialog(), 0);
    EXPECT_EQ(SceneName(), "Alpha.scene");
}

TEST_F(FileMenu, SaveAsTakesTheTypedNameOnEnter)
{
    mHarness->LoadScene("Source.scene", FallingBoxScene());
    // A file left from before would let the exists check pass without any save.
    std::filesystem::remove(ScenePath("Typed.scene"));
    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kSave, " Save As...")));
    EXPECT_EQ(Dialog(), 3);
    // The click gives the text field the keyboard; typed characters would not reach it otherwise.
    ASSERT_TRUE(mHarness->Click("Save as...##saveas...", "Filename: "));
    TolvekEngine::Platform::PushTextInput("Typed");
    // The text gets a frame of its own before Return is tapped, so the field already holds "Typed"
    // when it is confirmed. The extension is added on saving, which gives Typed.scene.
    mHarness->Turn();
    mHarness->TapKey(TolvekEngine::Platform::VK::Return);
    mHarness->Turns(2);
    EXPECT_EQ(Dialog(), 0);
    EXPECT_TRUE(std::filesystem::exists(ScenePath("Typed.scene")));
    EXPECT_EQ(SceneName(), "Typed.scene");
}

TEST_F(FileMenu, SaveOfANamedSceneIsWrittenByTheNextFrame)
{
    mHarness->LoadScene("Kept.scene", FallingBoxScene());
    // Makes the world differ from the file, so that a save shows as a change in size.
    TolvekEngine::ECSWorld::GetInstance().mRegistry.CreateEntity();
    const auto before = std::filesystem::file_size(ScenePath("Kept.scene"));
    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kSave, " Save")));
    mHarness->Turn();
    EXPECT_NE(std::filesystem::file_size(ScenePath("Kept.scene")), before);
    EXPECT_EQ(Dialog(), 0);
    EXPECT_EQ(SceneName(), "Kept.scene");
}

TEST_F(FileMenu, SaveOfAnUnnamedSceneAsksForTheName)
{
    mHarness->LoadScene("Source.scene", FallingBoxScene());
    mHarness->App().mSceneManager.mSceneName.clear();
    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kSave, " Save")));
    // With no name to write to, Save opens the same dialog as Save As, and Cancel leaves it
    // without a save.
    EXPECT_EQ(Dialog(), 3);
    ASSERT_TRUE(mHarness->Click("Save as...##saveas...", "Cancel"));
    EXPECT_EQ(Dialog(), 0);
}

TEST_F(FileMenu, WhilePlayingSaveLogsItsDebugLineAndSaveAsTheWarning)
{
    mHarness->LoadScene("Played.scene", FallingBoxScene());
    ASSERT_TRUE(TolvekEditor::StartPlay());
    // The time is compared only at the very end, so a write by either of the two menu items would
    // be noticed.
    const auto before = std::filesystem::last_write_time(ScenePath("Played.scene"));
    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kSave, " Save")));
    EXPECT_EQ(ConsoleCount(2, "[DEBUG] [SCENE_MGR] Saving disabled during PLAY mode."), 1);
    // Save is refused at the click, without a dialog. Save As still opens its popup and takes a
    // name, and is refused only when Return confirms it.
    EXPECT_EQ(Dialog(), 0);

    ASSERT_TRUE(mHarness->ClickMenuItem("File", IconLabel(Icon::kSave, " Save As...")));
    ASSERT_TRUE(mHarness->Click("Save as...##saveas...", "Filename: "));
    TolvekEngine::Platform::PushTextInput("X");
    mHarness->Turn();
    mHarness->TapKey(TolvekEngine::Platform::VK::Return);
    mHarness->Turns(2);
    EXPECT_EQ(ConsoleCount(1, "[WARN ] [SCENE] Unable to save scene while playing!"), 1);
    EXPECT_EQ(Dialog(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(ScenePath("Played.scene")), before);
}

} // namespace
