/*
 * Fills ImGui's style colours from one static table of slot and colour pairs. EditorTheme walks
 * the table and writes each colour into the style of the current ImGui context, so that context
 * must exist before the call. The colours then stay in force until something else changes the
 * style. Slots without a row keep the colour they had, and sizes, rounding and spacing are not
 * touched.
 */
#include "editor/EditorOperations.h"

#include <imgui.h>

namespace TolvekEditor
{

void EditorTheme()
{
    // The docking colours of the table have no slot in this ImGui (no docking).
    struct Row
    {
        // The index into the style's Colors array. Because each row names its slot, the table need
        // not follow the order of ImGui's enum, and a row can be moved or left out without
        // shifting the others.
        ImGuiCol mSlot;
        // Red, green, blue and alpha, in that order: the drag-and-drop target's {1.00, 1.00, 0.00,
        // 0.90} is yellow at 90 percent opacity.
        ImVec4 mColour;
    };
    // Related states often share a colour and differ in alpha alone: FrameBgHovered and
    // FrameBgActive are both 0.70, 0.00, 0.47, with alpha 0.78 and 1.00. A change of hue therefore
    // has to be repeated in several rows.
    static const Row kColours[] = {
        {ImGuiCol_Text, {0.86f, 0.93f, 0.89f, 0.78f}},
        {ImGuiCol_TextDisabled, {0.86f, 0.93f, 0.89f, 0.28f}},
        {ImGuiCol_WindowBg, {-0.03f, -0.04f, -0.04f, 1.00f}},
        {ImGuiCol_ChildBg, {0.20f, 0.22f, 0.27f, 0.58f}},
        {ImGuiCol_PopupBg, {0.20f, 0.22f, 0.27f, 0.90f}},
        {ImGuiCol_Border, {0.16f, 0.18f, 0.22f, 0.60f}},
        {ImGuiCol_BorderShadow, {0.20f, 0.22f, 0.27f, 0.00f}},
        {ImGuiCol_FrameBg, {0.20f, 0.22f, 0.27f, 1.00f}},
        {ImGuiCol_FrameBgHovered, {0.70f, 0.00f, 0.47f, 0.78f}},
        {ImGuiCol_FrameBgActive, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_TitleBg, {0.60f, 0.00f, 0.40f, 1.00f}},
        {ImGuiCol_TitleBgActive, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_TitleBgCollapsed, {0.20f, 0.22f, 0.27f, 0.75f}},
        {ImGuiCol_MenuBarBg, {0.20f, 0.22f, 0.27f, 0.47f}},
        {ImGuiCol_ScrollbarBg, {0.20f, 0.22f, 0.27f, 1.00f}},
        {ImGuiCol_ScrollbarGrab, {0.60f, 0.00f, 0.40f, 1.00f}},
        {ImGuiCol_ScrollbarGrabHovered, {0.70f, 0.00f, 0.47f, 0.78f}},
        {ImGuiCol_ScrollbarGrabActive, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_CheckMark, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_SliderGrab, {0.27f, 0.30f, 0.37f, 1.00f}},
        {ImGuiCol_SliderGrabActive, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_Button, {0.35f, 0.38f, 0.47f, 1.00f}},
        {ImGuiCol_ButtonHovered, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_ButtonActive, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_Header, {0.70f, 0.00f, 0.47f, 0.76f}},
        {ImGuiCol_HeaderHovered, {0.70f, 0.00f, 0.47f, 0.86f}},
        {ImGuiCol_HeaderActive, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_Separator, {0.50f, 0.50f, 0.50f, 0.60f}},
        {ImGuiCol_SeparatorHovered, {0.60f, 0.60f, 0.70f, 1.00f}},
        {ImGuiCol_SeparatorActive, {0.70f, 0.70f, 0.90f, 1.00f}},
        {ImGuiCol_ResizeGrip, {0.47f, 0.77f, 0.83f, 0.04f}},
        {ImGuiCol_ResizeGripHovered, {0.70f, 0.00f, 0.47f, 0.78f}},
        {ImGuiCol_ResizeGripActive, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_Tab, {0.20f, 0.22f, 0.27f, 0.40f}},
        {ImGuiCol_TabHovered, {0.82f, 0.00f, 0.55f, 1.00f}},
        {ImGuiCol_TabActive, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_TabUnfocused, {0.20f, 0.22f, 0.27f, 0.40f}},
        {ImGuiCol_TabUnfocusedActive, {0.20f, 0.22f, 0.27f, 0.70f}},
        {ImGuiCol_PlotLines, {0.86f, 0.93f, 0.89f, 0.63f}},
        {ImGuiCol_PlotLinesHovered, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_PlotHistogram, {0.86f, 0.93f, 0.89f, 0.63f}},
        {ImGuiCol_PlotHistogramHovered, {0.70f, 0.00f, 0.47f, 1.00f}},
        {ImGuiCol_TextSelectedBg, {0.70f, 0.00f, 0.47f, 0.43f}},
        {ImGuiCol_DragDropTarget, {1.00f, 1.00f, 0.00f, 0.90f}},
        {ImGuiCol_NavHighlight, {0.45f, 0.45f, 0.90f, 0.80f}},
        {ImGuiCol_NavWindowingHighlight, {1.00f, 1.00f, 1.00f, 0.70f}},
        {ImGuiCol_NavWindowingDimBg, {0.80f, 0.80f, 0.80f, 0.20f}},
        {ImGuiCol_ModalWindowDimBg, {0.20f, 0.22f, 0.27f, 0.73f}},
    };
    // This points into the live style, so the writes below need no separate step to apply them.
    ImVec4* colours = ImGui::GetStyle().Colors;
    // Rows are applied from top to bottom, so if two rows named the same slot the later one would
    // win.
    for (const Row& row : kColours)
        colours[row.mSlot] = row.mColour;
}

} // namespace TolvekEditor
