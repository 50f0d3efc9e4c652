/*
 * Holds the form state for one instance model and turns it into a loaded model. The outliner or a
 * file drop fills the strings, the window edits them, and AddModel or UpdateModel imports from
 * them into the ModelManager. Setting mReloadBuffers tells the window to copy the strings into its
 * text buffers again.
 */
#include "editor/tools/InstanceModelEditor.h"

#include "editor/EditorManager.h"
#include "engine/core/Logger.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/assets/ModelManager.h"

namespace TolvekEditor
{

using TolvekEngine::ModelManager;

InstanceModelEditor& InstanceModelEditor::GetInstance()
{
    static InstanceModelEditor instance;
    return instance;
}

void InstanceModelEditor::OpenWindow(bool reset)
{
    if (reset)
        GetInstance().Clear();
    // With no window under that name, only the state changes.
    if (BaseWindow* window = EditorManager::GetInstance().FindWindow("InstanceModelEditorWindow"))
        window->mOpen = true;
}

void InstanceModelEditor::Clear()
{
    mModelIndex = -1;
    mName.clear();
    mMaterialName.clear();
    mSourcePath.clear();
    mReloadBuffers = true;
}

// The material name is kept from before. Index -1 drops the selection, so UpdateModel refuses
// until a model is picked again.
void InstanceModelEditor::SetSource(const std::string& path, const std::string& name)
{
    mName = name;
    mSourcePath = path;
    mModelIndex = -1;
    mReloadBuffers = true;
    OpenWindow(false);
}

void InstanceModelEditor::AddModel()
{
    ModelManager& manager = ModelManager::GetInstance();
    const int material =
        TolvekEngine::MaterialManager::GetInstance().GetMaterialIndex(mMaterialName);
    // Imported here rather than through the manager's loader, which registers a model whose
    // source could not be read.
    TolvekEngine::InstanceModel model;
    // The checks short-circuit: the name and material are tested before the costly import, and
    // registration runs only on a model that loaded. After a failure the fields stay, so the user
    // can correct them and retry.
    if (material == -1 || mName.empty() || manager.GetInstanceModelIndex(mName) != -1 ||
        !model.Load(mName, mSourcePath, mMaterialName, material) ||
        manager.AddInstanceModel(std::move(model)) == -1)
    {
        TV_ENGINE_LOG()->error("ModelEditor::AddModel (FAIL TO LOAD MODEL)");
        return;
    }
    TV_ENGINE_LOG()->info("Model added successfully");
    Clear();
}

void InstanceModelEditor::UpdateModel()
{
    ModelManager& manager = ModelManager::GetInstance();
    if (mModelIndex == -1 || manager.GetInstanceModel(mModelIndex) == nullptr)
    {
        TV_ENGINE_LOG()->error("ModelEditor::UpdateModel (No model selected)");
        return;
    }
    const int material =
        TolvekEngine::MaterialManager::GetInstance().GetMaterialIndex(mMaterialName);
    if (material == -1)
    {
        TV_ENGINE_LOG()->error("ModelEditor::UpdateModel (Invalid material name)");
        return;
    }
    // The slot's own name is no clash: with slot 2 selected, a name held by slot 2 or by none (-1)
    // passes, one held by slot 5 is refused.
    const int holder = manager.GetInstanceModelIndex(mName);
    TolvekEngine::InstanceModel model;
    if ((holder != -1 && holder != mModelIndex) ||
        !model.Load(mName, mSourcePath, mMaterialName, material) ||
        !manager.ReplaceInstanceModel(mModelIndex, std::move(model)))
    {
        TV_ENGINE_LOG()->error("ModelEditor::UpdateModel (FAIL TO LOAD MODEL)");
        return;
    }
    TV_ENGINE_LOG()->info("Updated Model: {0}", mName);
}

} // namespace TolvekEditor
