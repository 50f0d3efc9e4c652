/*
 * Checks what the editor looks like right after it has started: stopped, with the cursor shown,
 * the first scene loaded, and its windows, theme and first layout in place. The start flags come
 * from a record the harness keeps, the rest from the live window table and ImGui's own state. A
 * turn of the harness returns the steps that frame ran, so the order of work can be checked as
 * well as its result.
 */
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
    // Read from the record rather than from the live objects, which later frames can change.
    const auto& start = mHarness->mAtStart;
    EXPECT_TRUE(start.mEditor);
    EXPECT_FALSE(start.mPlaying);
    EXPECT_TRUE(start.mCursorShown);
    // The initial scene was loaded, and no script's Init ran.
    EXPECT_EQ(start.mSceneName, "MainMenu.scene");
    EXPECT_TRUE(start.mInitPending);

    // While stopped, a frame still runs the editor step but leaves out scripts and physics.
    const auto steps = mHarness->Turn();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FrameStep::PlayScripts), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FrameStep::PhysicsStep), 0);
    const auto editor = std::find(steps.begin(), steps.end(), FrameStep::Editor);
    // Both neighbours of the editor step are read below, so it must be neither missing nor first,
    // and something must follow it. The ASSERTs end the test before an iterator leaves the vector.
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
    // The key and the title can differ: "ToolWindow" is titled "Tools", and a click looks the
    // window up by its title. Flags are compared as whole numbers, so 32 + 0x2000 must match
    // 0x2020 exactly, with no extra bit set.
    const Row rows[] = {
        {"Console", "Console", 0, true, 32 + 0x2000},
        {"Inspector", "Inspector", 1, true, 32},
        {"WorldOutliner", "World Outliner", 1, true, 32},
        {"ToolWindow", "Tools", 0, true, 32},
        {"SettingsWindow", "Settings", 0, false, 32},
        {"CameraEditor", "Camera", 3, true, 0x2038},
        {"GameCamera", "GameCamera", 3, true, 32},
        {"CameraControlGUI", "CameraControl", 3, false, 32},
        {"ContentBrowser", "ContentBrowser", 0, true, 0x38},
        {"CutsceneEditorWindow", "CutsceneEditorWindow", 2, false, 32},
        {"CutsceneOutliner", "CutsceneOutliner", 2, false, 32},
        {"MaterialOutliner", "MaterialOutliner", 2, false, 32},
        {"MaterialEditorWindow", "Edit material", 2, false, 32},
        {"ModelOutliner", "ModelOutliner", 2, false, 32},
        {"ModelEditorWindow", "Add/Edit model", 2, false, 32},
        {"InstanceModelOutliner", "InstanceModelOutliner", 2, false, 32},
        {"InstanceModelEditorWindow", "Add/Edit instance model", 2, false, 32},
        {"SkyboxOutliner", "SkyboxOutliner", 2, false, 32},
        {"SkyboxEditor", "SkyboxEditor", 2, false, 32},
        {"ShaderOutliner", "ShaderOutliner", 2, false, 32},
        {"SkeletalAnimationTabbed", "SkeletalAnimationWindow", 2, false, 32},
        {"OpenFileDialog", "Open File", -1, false, 32},
    };
    auto& windows = TolvekEditor::EditorManager::GetInstance().mWindows;
    // The sizes must agree first, because the loop advances the iterator once per row without
    // testing for the end.
    ASSERT_EQ(windows.size(), std::size(rows));
    auto it = windows.begin();
    for (const Row& row : rows)
    {
        // Table and rows are walked in step, so two windows that changed places fail here even
        // though both exist.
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
    // The test works from the state it finds, so it checks the toggle itself and not one fixed
    // direction.
    const bool before = settings->mOpen;
    ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "Settings"));
    // The click changes mOpen; one more frame lets ImGui draw the window or leave it out, which is
    // what Active reports below.
    mHarness->Turn();
    EXPECT_EQ(settings->mOpen, !before);
    // A window that was never drawn is unknown to ImGui and the lookup gives null, which counts as
    // not shown.
    EXPECT_EQ(ImGui::FindWindowByName("Settings") != nullptr &&
                  ImGui::FindWindowByName("Settings")->Active,
              settings->mOpen);
    // The second click must undo the first, which an item that only opens its window would not do.
    ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "Settings"));
    EXPECT_EQ(settings->mOpen, before);
}

TEST_F(EditorStartup, TheThemeIsSetAndTheWindowsAreDrawnOverTheFrameOnTheFrameClock)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // A negative component is kept as written.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].x, -0.03f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TitleBgActive].x, 0.82f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TitleBgActive].z, 0.55f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_CheckMark].w, 1.0f);
    EXPECT_NEAR(ImGui::GetIO().DeltaTime, 1.0f / 60.0f, 1e-5f);
    // The masked value is compared with 0x21 and not just with zero, so both bits have to be set.
    EXPECT_EQ(ImGui::GetIO().ConfigFlags & 0x21, 0x21);

    const ImGuiWindow* tools = ImGui::FindWindowByName("Tools");
    ASSERT_NE(tools, nullptr);
    const auto pixels = mHarness->TurnAndReadPixels();
    // The middle of the title bar: the theme's title colour, active or not.
    const GamePixel title =
        EditorHarness::PixelAt(pixels, static_cast<int>(tools->Pos.x + tools->Size.x / 2),
                               static_cast<int>(tools->Pos.y + tools->TitleBarHeight() / 2));
    // As a byte, the active title colour is about 0.82 * 255 = 209 in red and 0.55 * 255 = 140 in
    // blue. The limits of 140 and 90 leave room below that.
    EXPECT_GT(title.r, 140);
    EXPECT_LT(title.g, 20);
    EXPECT_GT(title.b, 90);
}

TEST_F(EditorStartup, TheFirstLayoutOfTheWindowsOpenAtStartHasNoOverlapAndFitsTheWindow)
{
    // The first-use places (a layout file, once saved, moves the windows where the user left
    // them).
    std::vector<ImRect> open;
    for (const auto& [key, entry] : TolvekEditor::EditorManager::GetInstance().mWindows)
    {
        // Windows closed at start are left out, so they may share a place with others.
        if (!entry.mWindow->mOpen)
            continue;
        const float* place = entry.mFirstUse;
        // The place is stored as x, y, width and height, while ImRect takes two corners. With x =
        // 10 and a width of 200, the right edge becomes 210.
        const ImRect rect(place[0], place[1], place[0] + place[2], place[1] + place[3]);
        EXPECT_GT(rect.GetWidth(), 0.0f) << key;
        EXPECT_GT(rect.GetHeight(), 0.0f) << key;
        EXPECT_GE(rect.Min.x, 0.0f) << key;
        EXPECT_GE(rect.Min.y, ImGui::GetFrameHeight()) << key; // below the main menu bar
        EXPECT_LE(rect.Max.x, static_cast<float>(EditorHarness::kWidth)) << key;
        EXPECT_LE(rect.Max.y, static_cast<float>(EditorHarness::kHeight)) << key;
        // Each rectangle is compared with the ones before it, so every pair is tested once.
        // Windows that merely share an edge do not count as overlapping.
        for (const ImRect& other : open)
            EXPECT_FALSE(rect.Overlaps(other)) << key;
        open.push_back(rect);
    }
    // With fewer than two open windows, the overlap check would pass without having compared
    // anything.
    EXPECT_GE(open.size(), 2u);
}
