/*
 * Draws the model list with its toolbar and passes the user's choices on to ModelManager and
 * ModelEditor. Loading goes straight to the manager, from a folder scan or a browsed file, while
 * adding and editing fill ModelEditor's fields or open its window. The rows are read live from the
 * manager's own list, so a row action ends the walk for that frame.
 */
#include "editor/tools/ModelOutliner.h"

#include "editor/EditorOperations.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "editor/tools/ModelEditor.h"
#include "editor/tools/OutlinerRows.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/graphics/assets/ModelManager.h"

#include <imgui_internal.h>
#include <string>
#include <vector>

namespace TolvekEditor
{

using TolvekEngine::FileSystem;
using TolvekEngine::ModelManager;

void ModelOutliner::Update()
{
    ModelManager& manager = ModelManager::GetInstance();
    ImGui::Text("Models");
    ImGui::SameLine();
    OutlinerFilter("Filter##modelsfilter", mFilter);
    ImGui::SameLine();
    if (ImGui::Button("Add Model"))
        ModelEditor::OpenWindow(true);
    ItemTooltip("Drag and drop model from below to add");

    if (ImGui::Button("Load All"))
    {
        std::vector<std::string> entries;
        FileSystem::GetInstance().ListFolder(entries, "Assets\\GameAssets\\Models");
        for (const std::string& entry : entries)
            if (entry.find("model") != std::string::npos)
                manager.LoadModel(entry);
    }
    ItemTooltip("Loads all .model file from Assets\\GameAssets\\Models");

    ImGui::SameLine();
    if (ImGui::Button("Browse..."))
        RequestOpenFile(ImGui::GetItemID());
    std::string chosen;
    // The dialog is asked on each frame with the button's item ID, the same key RequestOpenFile
    // was given, so no other item may be drawn between the button and this call.
    if (OpenFileDialog(ImGui::GetItemID(), chosen) == kFileChosen)
    {
        FileSystem::GetInstance().MakeRelative(chosen);
        manager.LoadModel(chosen);
    }
    ItemTooltip("Use browse to load .model files");
    std::string dropped;
    if (AcceptFilePayload(dropped))
    {
        // StripToFileName works in place, so a copy is stripped and the full path stays intact for
        // SetSource.
        std::string name = dropped;
        TolvekEngine::StripToFileName(name);
        ModelEditor::GetInstance().SetSource(dropped, name);
    }

    ImGui::Separator();
    for (const TolvekEngine::Model& model : manager.mModels)
    {
        // A copy, so that the ID does not hang on a list element that RemoveModel may take away.
        const std::string id = model.mId;
        if (!mFilter.PassFilter(id.c_str()))
            continue;
        const ModelRowAction action = ModelRow(id);
        if (action == ModelRowAction::Edit)
        {
            ModelEditor& editor = ModelEditor::GetInstance();
            // The index is looked up by ID at the click, as the walk keeps no position of its own.
            editor.mModelIndex = manager.GetModelIndex(id);
            editor.mName = id;
            editor.mSourcePath = model.mPath;
            editor.mReloadBuffers = true;
            ModelEditor::OpenWindow(false);
        }
        else if (action == ModelRowAction::Delete)
            manager.RemoveModel(manager.GetModelIndex(id));
        // The list may have changed under the walk.
        if (action != ModelRowAction::None)
            break;
    }
}

} // namespace TolvekEditor
