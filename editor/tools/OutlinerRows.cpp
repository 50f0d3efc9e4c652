/*
 * Shared ImGui pieces for asset windows: list rows, drag and drop of text, path fields and
 * filters. IdDragSource and AcceptFilePayload are the two ends of one exchange and must agree on
 * the "FILE" type. Nothing is kept here between frames; text and filter state belong to the
 * caller.
 */
#include "editor/tools/OutlinerRows.h"

#include "editor/dialogs/OpenFileDialog.h"
#include "editor/tools/MaterialEditor.h"
#include "engine/core/FileSystem.h"

#include <imgui_internal.h>

namespace TolvekEditor
{

bool AcceptFilePayload(std::string& path)
{
    // EndDragDropTarget may only follow a Begin that returned true, hence the early return. path
    // stays untouched unless a payload is delivered, which happens when the mouse is released.
    if (!ImGui::BeginDragDropTarget())
        return false;
    bool taken = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FILE"))
    {
        // The payload's text ends at its terminator or at its size, whichever comes first.
        const char* data = static_cast<const char*>(payload->Data);
        path.assign(data, strnlen(data, static_cast<std::size_t>(payload->DataSize)));
        taken = true;
    }
    ImGui::EndDragDropTarget();
    return taken;
}

void IdDragSource(const std::string& id)
{
    if (!ImGui::BeginDragDropSource())
        return;
    // The size counts the terminator: "crate" travels as 6 bytes and AcceptFilePayload reads 5
    // characters back.
    ImGui::SetDragDropPayload("FILE", id.c_str(), id.size() + 1);
    ImGui::TextUnformatted(id.c_str());
    ImGui::EndDragDropSource();
}

ModelRowAction ModelRow(const std::string& id)
{
    ImGui::Selectable(id.c_str(), false);
    ModelRowAction action = ModelRowAction::None;
    if (ImGui::BeginPopupContextItem(("model_action_" + id).c_str()))
    {
        if (ImGui::MenuItem("Edit##model"))
            action = ModelRowAction::Edit;
        if (ImGui::MenuItem("Delete##model"))
            action = ModelRowAction::Delete;
        ImGui::EndPopup();
    }
    // No drag starts on the frame of a menu choice, as the caller may be about to delete this
    // model.
    if (action == ModelRowAction::None)
        IdDragSource(id);
    return action;
}

void SourcePathField(const char* label, const char* browseLabel, char* buffer, std::size_t size,
                     std::string& path, bool& reloadBuffers)
{
    if (ImGui::InputText(label, buffer, size))
    {
        path = buffer;
        reloadBuffers = true;
    }
    ImGui::SameLine();
    if (ImGui::Button(browseLabel))
        RequestOpenFile(ImGui::GetItemID());
    std::string chosen;
    if (OpenFileDialog(ImGui::GetItemID(), chosen) == kFileChosen)
    {
        TolvekEngine::FileSystem::GetInstance().MakeRelative(chosen);
        path = chosen;
        // The buffer is filled here directly, so reloadBuffers is left as it was, unlike after
        // typing.
        CopyToBuffer(buffer, size, chosen);
    }
}

void OutlinerFilter(const char* label, ImGuiTextFilter& filter)
{
    ImGui::SetNextItemWidth(-150.0f);
    // PassFilter tests the ranges that Build parsed, not InputBuf, so typed text has no effect
    // until Build runs.
    if (ImGui::InputText(label, filter.InputBuf, IM_ARRAYSIZE(filter.InputBuf)))
        filter.Build();
}

} // namespace TolvekEditor
