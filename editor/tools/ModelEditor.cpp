/*
 * Keeps the name, source path and slot of the model being edited and turns them into a model file
 * or a replaced slot. SetSource or direct changes to the fields prepare the state, then AddModel
 * writes and registers a new model while UpdateModel exchanges a loaded one. Each builds into a
 * local Model first, so a failed import does not touch the models already loaded.
 */
#include "editor/tools/ModelEditor.h"

#include "editor/EditorManager.h"
#include "engine/core/Logger.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/graphics/assets/ModelManager.h"

namespace TolvekEditor
{

using TolvekEngine::Model;
using TolvekEngine::ModelManager;

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

ModelEditor& ModelEditor::GetInstance()
{
    static ModelEditor instance;
    return instance;
}

void ModelEditor::OpenWindow(bool reset)
{
    if (reset)
        GetInstance().Clear();
    if (BaseWindow* window = EditorManager::GetInstance().FindWindow("ModelEditorWindow"))
        window->mOpen = true;
}

void ModelEditor::Clear()
{
    mModelIndex = -1;
    mName.clear();
    mSourcePath.clear();
    mReloadBuffers = true;
}

void ModelEditor::SetSource(const std::string& path, const std::string& name)
{
    mName = name;
    mSourcePath = path;
    mModelIndex = -1;
    mReloadBuffers = true;
    // Passing true here would clear the name and path just set.
    OpenWindow(false);
}

void ModelEditor::AddModel(bool normalize)
{
    if (mName.empty())
    {
        TV_ENGINE_LOG()->error("ModelEditor::AddModel (NAME FIELD IS EMPTY)");
        return;
    }
    ModelManager& manager = ModelManager::GetInstance();
    // The manager answers a loaded id with its slot: the file would be overwritten for nothing.
    if (manager.GetModelIndex(mName) != -1)
    {
        TV_ENGINE_LOG()->error("ModelEditor::AddModel (FAIL TO LOAD MODEL: {0})", mName);
        return;
    }
    Model model;
    // The name is tested first, so a name such as "a/b" never becomes part of the output path.
    if (!IsPlainFileName(mName) ||
        !TolvekEngine::AssetHelper::GenerateModelFile(
            mName, mSourcePath, "Assets\\GameAssets\\Models\\" + mName + ".model", normalize,
            model))
    {
        TV_ENGINE_LOG()->error("ModelEditor::AddModel (FAIL TO GENERATE MODEL FILE)");
        return;
    }
    if (manager.AddModel(model) == -1)
    {
        TV_ENGINE_LOG()->error("ModelEditor::AddModel (FAIL TO LOAD MODEL: {0})", mName);
        return;
    }
    // Clear empties mName, so the message has to come before it.
    TV_ENGINE_LOG()->info("{0} added successfully", mName);
    Clear();
}

void ModelEditor::UpdateModel(bool normalize)
{
    ModelManager& manager = ModelManager::GetInstance();
    if (mModelIndex == -1 || manager.GetModel(mModelIndex) == nullptr)
    {
        TV_ENGINE_LOG()->error("ModelEditor::UpdateModel (No model selected)");
        return;
    }
    const int holder = manager.GetModelIndex(mName);
    Model model;
    // The order of the three conditions matters: the slot is replaced only after the name check
    // and the import have succeeded. For slot 2, a holder of 2 is the model itself and passes,
    // while 4 is refused.
    if ((holder != -1 && holder != mModelIndex) || !model.Import(mName, mSourcePath, normalize) ||
        !manager.ReplaceModel(mModelIndex, std::move(model)))
    {
        TV_ENGINE_LOG()->error("ModelEditor::UpdateModel (FAIL TO LOAD MODEL)");
        return;
    }
    TV_ENGINE_LOG()->info("Updated Model: {0}", mName);
}

} // namespace TolvekEditor
