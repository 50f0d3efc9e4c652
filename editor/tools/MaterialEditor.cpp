/*
 * Holds the one material under edit between frames and carries its changes to the MaterialManager
 * and to disk. SelectMaterial stores the material with its type index, slot and name; the window
 * then changes these fields directly, and AddMaterial or UpdateMaterial takes the result over.
 * Both end in Reset once the manager holds the material, while a refused request is logged and
 * returns early with the selection still in place. mReloadBuffers tells the window that its text
 * buffers are out of date.
 */
#include "editor/tools/MaterialEditor.h"

#include "editor/EditorManager.h"
#include "editor/EditorOperations.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/MaterialManager.h"

#include <filesystem>
#include <imgui.h>
#include <imgui_internal.h>

namespace TolvekEditor
{

using TolvekEngine::Material;
using TolvekEngine::MaterialManager;

MaterialEditor& MaterialEditor::GetInstance()
{
    static MaterialEditor instance;
    return instance;
}

void MaterialEditor::OpenWindow()
{
    if (BaseWindow* window = EditorManager::GetInstance().FindWindow("MaterialEditorWindow"))
        window->mOpen = true;
}

void MaterialEditor::SelectMaterial(const std::shared_ptr<Material>& material)
{
    if (!material)
        return;
    mType = GetTypeIndex(material->mTypeName);
    if (mType == 0)
    {
        // With the slot at -1 UpdateMaterial stops at its first check, so the slot of an earlier
        // selection cannot be overwritten.
        mMaterialIndex = -1;
        TV_ENGINE_LOG()->error("MaterialEditor::SelectMaterial (undefined type)");
        return;
    }
    mMaterialIndex = MaterialManager::GetInstance().GetMaterialIndex(material->mId);
    // Another material of the same id may hold the slot (one read from a file, not added).
    if (mMaterialIndex != -1 &&
        MaterialManager::GetInstance().GetMaterial(mMaterialIndex) != material)
        mMaterialIndex = -1;
    mMaterial = material;
    mName = material->mId;
    mReloadBuffers = true;
}

void MaterialEditor::Reset()
{
    mMaterial.reset();
    mMaterialIndex = -1;
    mType = 0;
    mReloadBuffers = true;
}

void MaterialEditor::AddMaterial()
{
    if (!mMaterial)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::AddMaterial (Material is invalid)");
        return;
    }
    MaterialManager& manager = MaterialManager::GetInstance();
    if (!TolvekEngine::IsMaterialFileName(mName))
    {
        TV_ENGINE_LOG()->error("MaterialEditor::AddMaterial (Invalid material name: {0})", mName);
        return;
    }
    if (manager.GetMaterialIndex(mName) != -1)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::AddMaterial (Material ID exists: {0})", mName);
        return;
    }
    // The registered material keeps its id and slot; the copy becomes the new material.
    const bool registered =
        mMaterialIndex != -1 && manager.GetMaterial(mMaterialIndex) == mMaterial;
    // The id is assigned in place just below, so a registered material has to be cloned first:
    // with "steel" selected and "steel2" typed, only the clone is renamed. A material without a
    // slot is registered itself.
    std::shared_ptr<Material> material = registered ? mMaterial->Clone() : mMaterial;
    material->mId = mName;
    material->LoadTextures();
    if (manager.AddMaterial(material) == -1)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::AddMaterial (Material refused: {0})", mName);
        return;
    }
    // A failed write is only logged: the manager already holds the material, so the editor is
    // reset all the same.
    if (!material->SaveFile())
        TV_ENGINE_LOG()->error("MaterialEditor::AddMaterial (Material file not written: {0})",
                               mName);
    Reset();
}

void MaterialEditor::UpdateMaterial()
{
    MaterialManager& manager = MaterialManager::GetInstance();
    if (mMaterialIndex == -1 || !mMaterial)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::UpdateMaterial (No material selected)");
        return;
    }
    const std::shared_ptr<Material>& held = manager.GetMaterial(mMaterialIndex);
    if (!held)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::UpdateMaterial (No material selected)");
        return;
    }
    // The slot's id names the file; the edited material may be a new class's copy.
    const std::string oldId = held->mId;
    // Both ids are copies because held and mMaterial can be the same object, whose mId is
    // overwritten below.
    const std::string editedId = mMaterial->mId;
    const int holder = manager.GetMaterialIndex(mName);
    // Keeping the own name is allowed: for slot 3 a holder of -1 (free) or 3 (itself) passes,
    // while 5 is refused.
    if (holder != -1 && holder != mMaterialIndex)
    {
        TV_ENGINE_LOG()->error("MaterialEditor::UpdateMaterial (Material ID exists: {0})", mName);
        return;
    }
    mMaterial->mId = mName;
    mMaterial->LoadTextures();
    // Written under the new id before anything of the old one goes: a failed write leaves the
    // old file, the slot and the references as they were.
    if (!mMaterial->SaveFile())
    {
        mMaterial->mId = editedId;
        TV_ENGINE_LOG()->error("MaterialEditor::UpdateMaterial (Material file not written: {0})",
                               mName);
        return;
    }
    // With an unchanged name the old file is the one just written, so it must stay.
    if (oldId != mName && TolvekEngine::IsMaterialFileName(oldId))
    {
        // The error_code overload of remove does not throw for filesystem errors, so a file that
        // cannot be deleted does not stop the update.
        std::error_code error;
        std::filesystem::remove(TolvekEngine::ToNativePath(TolvekEngine::MaterialFilePath(oldId)),
                                error);
    }
    manager.RenameReferences(mMaterialIndex, mName);
    // GetMaterial gives a reference to the slot, so the assignment exchanges the material in place
    // under the same index. For a material edited in place it assigns the same pointer.
    manager.GetMaterial(mMaterialIndex) = mMaterial;
    Reset();
}

int MaterialEditor::GetTypeIndex(const std::string& className)
{
    return TolvekEngine::GetMaterialKind(className);
}

bool MaterialEditor::TexturePathField(const char* label, const char* updateLabel,
                                      const char* browseLabel, const char* clearLabel,
                                      char (&buffer)[kPathSize], std::string& path)
{
    bool changed = false;
    ImGui::InputText(label, buffer, kPathSize);
    if (ImGui::Button(updateLabel))
    {
        path = buffer;
        changed = true;
    }
    ItemTooltip("Press me if you want to reflect the changes!");
    ImGui::SameLine();
    if (ImGui::Button(browseLabel))
        RequestOpenFile(ImGui::GetItemID());
    // A cancelled dialog hands nothing over: buffer and path stay.
    std::string chosen;
    // The browse button is still the last item drawn, so its id links the request above to the
    // dialog's answer. A widget placed between the two would break that link, and two fields
    // sharing a browse label would share an answer.
    if (OpenFileDialog(ImGui::GetItemID(), chosen) == kFileChosen)
    {
        TolvekEngine::FileSystem::GetInstance().MakeRelative(chosen);
        path = chosen;
        CopyToBuffer(buffer, chosen);
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button(clearLabel))
    {
        buffer[0] = '\0';
        changed = true;
    }
    return changed;
}

} // namespace TolvekEditor
