/*
 * Lists the loaded instance models and provides the form that edits one. Both windows work on the
 * single InstanceModelEditor: the outliner fills it from a row or a dropped file, and the form
 * mirrors its strings in fixed-size text buffers, with mReloadBuffers marking when those must be
 * refilled.
 */
#include "editor/tools/InstanceModelOutliner.h"

#include "editor/EditorOperations.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "editor/tools/InstanceModelEditor.h"
#include "editor/tools/MaterialEditor.h"
#include "editor/tools/OutlinerRows.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/graphics/assets/ModelManager.h"

#include <imgui_internal.h>
#include <string>

namespace TolvekEditor
{

using TolvekEngine::ModelManager;

namespace
{
// Works on the item drawn just before the call, so its place among the widgets decides where files
// can be dropped. The model's name is the path reduced to its file name.
void SetSourceFromDrop()
{
    std::string dropped;
    if (!AcceptFilePayload(dropped))
        return;
    std::string name = dropped;
    TolvekEngine::StripToFileName(name);
    InstanceModelEditor::GetInstance().SetSource(dropped, name);
}
} // namespace

void InstanceModelOutliner::Update()
{
    ModelManager& manager = ModelManager::GetInstance();
    ImGui::Text("Instance Models");
    ImGui::SameLine();
    OutlinerFilter("Filter##instanceModelsfilter", mFilter);
    ImGui::SameLine();
    // Opens with cleared state, so nothing of an earlier edit carries over.
    if (ImGui::Button("Add Model"))
        InstanceModelEditor::OpenWindow(true);
    ItemTooltip("Drag and drop model from below to add");
    // Must stay after the button, which is the drop target here.
    SetSourceFromDrop();

    ImGui::Separator();
    for (const TolvekEngine::InstanceModel& model : manager.mInstanceModels)
    {
        // A copy, so the id doesn't depend on the list entry while a deletion removes it.
        const std::string id = model.mId;
        if (!mFilter.PassFilter(id.c_str()))
            continue;
        const ModelRowAction action = ModelRow(id);
        if (action == ModelRowAction::Edit)
        {
            InstanceModelEditor& editor = InstanceModelEditor::GetInstance();
            editor.mModelIndex = manager.GetInstanceModelIndex(id);
            editor.mName = id;
            editor.mSourcePath = model.mPath;
            editor.mMaterialName = model.mMaterial;
            editor.mReloadBuffers = true;
            // No reset here: it would wipe the fields just filled.
            InstanceModelEditor::OpenWindow(false);
        }
        else if (action == ModelRowAction::Delete)
            manager.RemoveInstanceModel(manager.GetInstanceModelIndex(id));
        // The list may have changed under the walk.
        if (action != ModelRowAction::None)
            break;
    }
}

void InstanceModelEditorWindow::Update()
{
    InstanceModelEditor& editor = InstanceModelEditor::GetInstance();
    // The title bar is the window's last item until a widget is drawn.
    SetSourceFromDrop();
    // Refilled before the widgets are drawn, so they show a new selection in this same draw.
    if (editor.mReloadBuffers)
    {
        CopyToBuffer(mName, editor.mName);
        CopyToBuffer(mPath, editor.mSourcePath);
        CopyToBuffer(mMaterial, editor.mMaterialName);
        editor.mReloadBuffers = false;
    }
    // Each edit goes straight to the shared string, so the buttons below import what is on screen.
    if (ImGui::InputText("Name##instance_model_editor_name", mName, sizeof(mName)))
    {
        editor.mName = mName;
        editor.mReloadBuffers = true;
    }
    SourcePathField("Path##instance_model_editor_path", "Browse...##instance_model_editor_browse",
                    mPath, sizeof(mPath), editor.mSourcePath, editor.mReloadBuffers);
    // ImGui hashes the whole label, so this field's ID differs from the path field's despite the
    // shared suffix.
    if (ImGui::InputText("Material##instance_model_editor_path", mMaterial, sizeof(mMaterial)))
    {
        editor.mMaterialName = mMaterial;
        editor.mReloadBuffers = true;
    }

    // Success clears the form, which the next draw shows as empty fields; after Update they stay
    // filled.
    if (ImGui::Button("Add"))
        editor.AddModel();
    ImGui::SameLine();
    if (ImGui::Button("Update"))
        editor.UpdateModel();
    ImGui::SameLine();
    if (ImGui::Button("Close"))
    {
        // Discards unsaved edits and the selection, so reopening the form doesn't bring them back.
        editor.Clear();
        mOpen = false;
    }
}

} // namespace TolvekEditor
