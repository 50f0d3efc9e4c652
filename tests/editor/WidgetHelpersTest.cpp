// The shared widget helpers, drawn in an interface context of the test's own (no window, no
// back end) with the pointer set directly: each check needs its widget drawn inside a frame.

#include "tests/editor/support/EditorHarness.h"

#include "editor/EditorOperations.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace TolvekTest;

namespace
{

class WidgetHelpers : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mEditorContext = ImGui::GetCurrentContext();
        // The new context borrows the editor's font atlas, which is already built, so frames can
        // be drawn without a back end. A borrowed atlas is not freed with the context.
        mContext = ImGui::CreateContext(ImGui::GetIO().Fonts);
        ImGui::SetCurrentContext(mContext);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(400.0f, 300.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // Without a file name ImGui neither reads nor writes its settings file.
        io.IniFilename = nullptr;
    }
    void TearDown() override
    {
        ImGui::DestroyContext(mContext);
        // Destroying the current context leaves none current, so the editor's has to be set again
        // before the base tear-down.
        ImGui::SetCurrentContext(mEditorContext);
        EditorTest::TearDown();
    }
    // One frame of a window holding a button at its top left and the call after it.
    void Frame(const ImVec2& pointer, bool down, const std::function<void()>& afterButton)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = pointer;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        ImGui::Begin("Helpers");
        ImGui::Button("Asset", ImVec2(100.0f, 40.0f));
        // Runs straight after the button because a drag source attaches to the last item drawn.
        afterButton();
        ImGui::End();
        ImGui::EndFrame();
    }

    ImGuiContext* mEditorContext = nullptr;
    ImGuiContext* mContext = nullptr;
};

TEST_F(WidgetHelpers, AssetDragSourceCarriesThePathWhileDragging)
{
    const std::string path = (mHarness->Root() / "Assets/Scene/Drag.scene").string();
    std::vector<bool> dragging;
    std::string payload;
    std::string type;
    // Notes for each frame whether the helper reports a drag. ImGui returns no payload while
    // nothing is dragged, so type and payload keep the last ones held.
    const auto drag = [&]
    {
        const bool now =
            TolvekEditor::AssetDragSource(path, "SCENE_ITEM", "Assets\\Scene\\Drag.scene");
        dragging.push_back(now);
        if (const ImGuiPayload* held = ImGui::GetDragDropPayload())
        {
            type = held->DataType;
            payload.assign(static_cast<const char*>(held->Data));
        }
    };
    // Hover, press, then two moves. The press alone is not yet a drag; moving 40 pixels each way
    // passes ImGui's drag threshold, and the drag goes on once the pointer has left the button.
    Frame(ImVec2(50.0f, 40.0f), false, drag);
    Frame(ImVec2(50.0f, 40.0f), true, drag);
    Frame(ImVec2(90.0f, 80.0f), true, drag);
    Frame(ImVec2(120.0f, 100.0f), true, drag);
    EXPECT_EQ(dragging, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(type, "SCENE_ITEM");
    EXPECT_EQ(payload, "Assets\\Scene\\Drag.scene");
}

TEST_F(WidgetHelpers, HelpMarkerShowsItsTooltipWhileHovered)
{
    ImRect marker;
    const auto draw = [&]
    {
        TolvekEditor::HelpMarker("Explains the field");
        marker = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
    const auto tooltipActive = []
    {
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        return tooltip != nullptr && tooltip->Active;
    };
    // The pointer stays outside while the first frames find out where the marker is drawn.
    Frame(ImVec2(-100.0f, -100.0f), false, draw);
    Frame(ImVec2(-100.0f, -100.0f), false, draw);
    EXPECT_FALSE(tooltipActive());
    // ImGui finds the hovered window from the layout of the frame before, so the pointer rests for
    // two frames.
    Frame(marker.GetCenter(), false, draw);
    Frame(marker.GetCenter(), false, draw);
    EXPECT_TRUE(tooltipActive());
}

} // namespace
