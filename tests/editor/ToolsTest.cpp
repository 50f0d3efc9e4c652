/*
 * Clicks the editor's tool buttons, settings and menu items through the harness and reads the
 * effect from the engine and editor singletons, or from the harness's list of started programs.
 * Buttons are found by window name and a label made of icon and id, so a button whose icon changes
 * has to be looked up under its new label. Some effects are checked right after the click, while
 * others, such as tooltips, need further frames. The settings and stress tests leave a closed
 * window and an empty scene behind.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorManager.h"
#include "editor/GizmoManager.h"
#include "editor/IconGlyphs.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/KeyCodes.h"

#include <filesystem>
#include <fstream>

using namespace TolvekTest;
namespace Icon = TolvekEditor::Icon;

namespace
{

class Tools : public EditorTest
{
protected:
    static bool TooltipShown()
    {
        // ImGui names its first tooltip window this way and keeps the window object after it is
        // hidden, so finding it is not enough and Active has to be asked as well.
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        return tooltip != nullptr && tooltip->Active;
    }
};

TEST_F(Tools, ModeButtonsSetTheManipulatorModeAndShowTheirTooltips)
{
    struct Case
    {
        const char* mIcon;
        const char* mId;
        int mMode;
    };
    // Translate comes last so that mode 0 is reached from 2 and cannot pass on a 0 left from
    // before.
    const Case cases[] = {
        {Icon::kRotate, "##RotateTool", 1},
        {Icon::kScale, "##ScaleTool", 2},
        {Icon::kArrows, "##TranslateTool", 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mHarness->Click("Tools", IconLabel(c.mIcon, c.mId))) << c.mId;
        EXPECT_EQ(TolvekEditor::GizmoManager::GetInstance().mMode, c.mMode) << c.mId;
        // The tooltip comes once the pointer rests on the button.
        mHarness->Turns(40);
        EXPECT_TRUE(TooltipShown()) << c.mId;
    }
    // Off the buttons the tooltip is no longer submitted, so it goes inactive within the next
    // frames.
    mHarness->Game().MouseMotion(640, 300);
    mHarness->Turns(2);
    EXPECT_FALSE(TooltipShown());
}

TEST_F(Tools, F10AndTheDebugDrawButton)
{
    auto& physics = TolvekEngine::PhysicsSystem::GetInstance();
    auto& navigation = TolvekEngine::NavMeshSystem::GetInstance();
    // Both flags live in singletons, and the key and the button flip them, so the test needs a
    // known start.
    physics.mDebugDraw = false;
    navigation.mDebugDraw = false;
    // Function key codes are consecutive, so F1 + 9 is F10. The key flips the physics flag and
    // leaves the navigation flag alone.
    mHarness->TapKey(TolvekEngine::Platform::VK::F1 + 9);
    EXPECT_TRUE(physics.mDebugDraw);
    EXPECT_FALSE(navigation.mDebugDraw);
    mHarness->TapKey(TolvekEngine::Platform::VK::F1 + 9);
    EXPECT_FALSE(physics.mDebugDraw);

    // The button's icon follows the physics flag; a click flips both flags.
    EXPECT_FALSE(mHarness->ItemRect("Tools", IconLabel(Icon::kCheckSquare, "##DebugDrawBool")));
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kSquareOff, "##DebugDrawBool")));
    EXPECT_TRUE(physics.mDebugDraw);
    EXPECT_TRUE(navigation.mDebugDraw);
    // The flag is now on and the label carries the other icon; the label used for the first click
    // would no longer be found.
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kCheckSquare, "##DebugDrawBool")));
    EXPECT_FALSE(physics.mDebugDraw);
    EXPECT_FALSE(navigation.mDebugDraw);
}

TEST_F(Tools, SetDefaultZeroesTheSnap)
{
    auto* settings = TolvekEditor::EditorManager::GetInstance().FindWindow("SettingsWindow");
    ASSERT_NE(settings, nullptr);
    // The window has to be drawn for one frame before its button can be clicked.
    settings->mOpen = true;
    mHarness->Turn();
    auto& gizmo = TolvekEditor::GizmoManager::GetInstance();
    gizmo.mSnap[0] = 1.0f;
    gizmo.mSnap[1] = 2.0f;
    gizmo.mSnap[2] = 3.0f;
    ASSERT_TRUE(mHarness->Click("Settings", "Set Default"));
    EXPECT_EQ(gizmo.mSnap[0], 0.0f);
    EXPECT_EQ(gizmo.mSnap[1], 0.0f);
    EXPECT_EQ(gizmo.mSnap[2], 0.0f);
    settings->mOpen = false;
    mHarness->Turn();
}

TEST_F(Tools, StressItemsStopAtTheEntityLimit)
{
    // An empty scene makes the counts below exact: of the 10000 entities asked for, 6000 are
    // created.
    mHarness->LoadScene("Stress.scene", R"({"ECS": {"AllEntities": []}})");
    ASSERT_TRUE(
        mHarness->ClickMenuItem("Stress", IconLabel(Icon::kDizzy, " + 10000 transform/render/rb")));
    EXPECT_EQ(GameHarness::Registry().GetLiveCount(), 6000);
    mHarness->Turns(3);
    EXPECT_EQ(TolvekEditor::ECSEditorHandler::GetInstance().mEntities.size(), 6000u);
    mHarness->LoadScene("Stress.scene", R"({"ECS": {"AllEntities": []}})");
    ASSERT_TRUE(mHarness->ClickMenuItem("Stress", IconLabel(Icon::kFrown, " + 100 transform")));
    EXPECT_EQ(GameHarness::Registry().GetLiveCount(), 100);
    mHarness->LoadScene("Stress.scene", R"({"ECS": {"AllEntities": []}})");
}

TEST_F(Tools, TheProfilerItemIsOffWithoutItsProgramAndStartsItWhenThere)
{
    mHarness->mStartedPrograms.clear();
    ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "TracyProfiler"));
    EXPECT_TRUE(mHarness->mStartedPrograms.empty());
    // A click on a disabled item leaves the menu open, so a press and release elsewhere closes it
    // before the next try.
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, true, 640, 400);
    mHarness->Turn();
    mHarness->Game().MouseButton(TolvekEngine::Platform::VK::LButton, false, 640, 400);
    mHarness->Turn();

    // The program's place is relative to the working directory: one folder below the root.
    const auto work = mHarness->Root() / "work";
    const auto program = mHarness->Root() / "Dep/tracy_exe/Tracy";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    {
        ScopedWorkingDirectory inWork(work);
        ASSERT_TRUE(mHarness->ClickMenuItem("Tools", "TracyProfiler"));
    }
    ASSERT_EQ(mHarness->mStartedPrograms.size(), 1u);
    ASSERT_EQ(mHarness->mStartedPrograms[0].size(), 1u);
    // The recorded path is resolved against the folder it was started from, and weakly_canonical
    // folds any ".." in it, so both sides can be compared as plain paths.
    EXPECT_EQ(std::filesystem::weakly_canonical(work / mHarness->mStartedPrograms[0][0]),
              std::filesystem::weakly_canonical(program));
}

TEST_F(Tools, TheIconFontHoldsEveryGlyphTheLabelsUse)
{
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    // The look-up without fallback returns null for a missing glyph; the ordinary one would return
    // the fallback glyph and hide the gap.
    for (unsigned glyph : Icon::kAll)
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(glyph)), nullptr)
            << std::hex << glyph;
}

} // namespace
