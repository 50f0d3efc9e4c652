/*
 * Lists the manager's materials and passes the chosen one on to MaterialEditor or to a deletion
 * request. Anything that loads materials runs before the list is walked, and deletion waits until
 * after it, so the loop does not remove entries from the container it is reading. The request
 * lives in mConfirmDelete and mWaiting across frames until the user answers.
 */
#include "editor/tools/MaterialOutliner.h"

#include "editor/EditorOperations.h"
#include "editor/tools/MaterialEditor.h"
#include "editor/tools/OutlinerRows.h"
#include "engine/core/Logger.h"
#include "engine/graphics/MaterialManager.h"

#include <string>

namespace TolvekEditor
{

using TolvekEngine::MaterialManager;

void MaterialOutliner::Update()
{
    MaterialManager& manager = MaterialManager::GetInstance();
    OutlinerFilter("Filter##materialoutlinerfilter", mFilter);

    ImGui::SameLine();
    if (ImGui::Button("Add Material"))
        MaterialEditor::OpenWindow();
    ItemTooltip("Drag and drop material from below to add");
    std::string dropped;
    // The drop applies to the button drawn above, so no other widget may come between them. The
    // loaded material goes to the editor, where "Add" can register it.
    if (AcceptFilePayload(dropped))
    {
        if (auto material = manager.LoadFile(dropped))
        {
            MaterialEditor::GetInstance().SelectMaterial(material);
            MaterialEditor::OpenWindow();
        }
        else
            TV_ENGINE_LOG()->error("MaterialOutliner::Update (File not loaded from source: {0})",
                                   dropped);
    }

    if (ImGui::Button("Load All"))
        manager.LoadAll("Assets\\GameAssets\\Materials");
    ItemTooltip("Loads all .material file from Assets\\GameAssets\\Materials");
    ImGui::SameLine();

    ImGui::NewLine();
    for (const auto& material : manager.mMaterials)
    {
        const std::string& id = material->mId;
        if (!mFilter.PassFilter(id.c_str()))
            continue;
        ImGui::Selectable(id.c_str(), false);
        bool acted = false;
        // The id in the popup name gives each row its own menu.
        if (ImGui::BeginPopupContextItem(("mat_action_" + id).c_str()))
        {
            if (ImGui::MenuItem("Edit##mat"))
            {
                MaterialEditor::GetInstance().SelectMaterial(material);
                MaterialEditor::OpenWindow();
                acted = true;
            }
            if (ImGui::MenuItem("Delete##mat"))
            {
                mConfirmDelete = true;
                // The shared pointer keeps the material alive while the question is open, even if
                // the manager lets go of it.
                mWaiting = material;
                acted = true;
            }
            ImGui::EndPopup();
        }
        // The list may have changed under the walk.
        if (acted)
            break;
        IdDragSource(id);
    }

    if (mConfirmDelete)
        RightClickAction();
}

void MaterialOutliner::RightClickAction()
{
    const char* popup = "Confirm delete##confirmDeleteMaterial";
    ImGui::OpenPopup(popup);
    // ImGui requires EndPopup only after a begin that returned true, hence the early return.
    if (!ImGui::BeginPopupModal(popup))
        return;
    ImGui::Text("Are you sure?");
    bool ended = false;
    if (ImGui::Button("Yes"))
    {
        if (mWaiting)
        {
            MaterialManager& manager = MaterialManager::GetInstance();
            // The slot is looked up by id when "Yes" is pressed, since an index remembered from
            // the click could be out of date by then.
            const int slot = manager.GetMaterialIndex(mWaiting->mId);
            if (slot == -1 || !manager.RemoveMaterial(slot))
                TV_ENGINE_LOG()->error(
                    "MaterialOutliner::RightClickAction (Failed to remove material)");
        }
        // A refused removal ends the request as well, so the modal does not stay open after an
        // error.
        ended = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ended = true;
    if (ended)
    {
        mConfirmDelete = false;
        mWaiting.reset();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace TolvekEditor
