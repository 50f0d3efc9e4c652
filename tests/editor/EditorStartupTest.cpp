#include "tests/editor/support/EditorHarness.h"

#include "editor/Console.h"
#include "editor/EditorManager.h"
#include "editor/IconGlyphs.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "platform/Window.h"

#include <algorithm>

using namespace TolvekTest;
using TolvekEngine::FrameStep;

namespace
{
class EditorStartup : public EditorTest
{
};
} // namespace

TEST_F(EditorStartup, StartsStoppedWithTheCursorShownAndTheEditorStepAfterTheScene)
{
    auto& app = mHarness->App();
    EXPECT_TRUE(app.mEditor);
    EXPECT_FALSE(TolvekEditor::GUITool::GetInstance().mPlaying);
    EXPECT_TRUE(TolvekEngine::Platform::IsCursorVisible());
    EXPECT_EQ(app.mSceneManager.mSceneName, "Start.scene");
    // The initial scene is there but the box never fell: no simulation step ran.
    EXPECT_EQ(TolvekEditor::ECSEditorHandler::GetInstance().mEntities.size(), 2u);

    const auto steps = mHarness->Turn();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FrameStep::PlayScripts), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FrameStep::PhysicsStep), 0);
    const auto editor = std::find(steps.begin(), steps.end(), FrameStep::Editor);
    ASSERT_NE(editor, steps.end());
    ASSERT_NE(editor, steps.begin());
    EXPECT_EQ(*(editor - 1), FrameStep::ResetGLState);
    ASSERT_NE(editor + 1, steps.end());
    EXPECT_EQ(*(editor + 1), FrameStep::ClearRenderers);
}

TEST_F(EditorStartup, WindowTableRowsInOrder)
{
    struct Row
    {
        const char* mKey;
        const char* mTitle;
        int mGroup;
        bool mOpen;
        int mFlags;
    };
    const Row rows[] = {
        {"Console", "Console", 0, true, 32 + 0x2000},
        {"Inspector", "Inspector", 1, true, 32},
        {"WorldOutliner", "World Outliner", 1, true, 32},
        {"ToolWindow", "Tools", 0, true, 32},
        {"SettingsWindow", "Settings", 0, false, 32},
    };
    auto& windows = TolvekEditor::EditorManager::GetInstance().mWindows;
    ASSERT_EQ(windows.size(), std::size(rows));
    auto it = windows.begin();
    for (const Row& row : rows)
    {
        EXPECT_EQ(it->first, row.mKey);
        EXPECT_EQ(it->second.mGroup, row.mGroup) << row.mKey;
        EXPECT_EQ(it->second.mWindow->mTitle, row.mTitle) << row.mKey;
        EXPECT_EQ(it->second.mWindow->mOpen, row.mOpen) << row.mKey;
        EXPECT_EQ(it->second.mWindow->mFlags, row.mFlags) << row.mKey;
        ++it;
    }
}

TEST_F(EditorStartup, MenuItemsToggleTheirWindows)
{
    auto* settings = TolvekEditor::EditorManager::GetInstance().FindWindow("SettingsWindow");
    ASSERT_NE(settings, nullptr);
    const bool before = settings->mOpen;
    ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "Settings"));
    mHarness->Turn();
    EXPECT_EQ(settings->mOpen, !before);
    EXPECT_EQ(ImGui::FindWindowByName("Settings") != nullptr &&
                  ImGui::FindWindowByName("Settings")->Active,
              settings->mOpen);
    ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "Settings"));
    EXPECT_EQ(settings->mOpen, before);
}
