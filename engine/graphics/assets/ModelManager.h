#pragma once

#include "engine/graphics/Model.h"

#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{

struct InstanceModel
{
    std::string mId;
    std::string mPath;
    std::string mMaterial;
    // The slot of the material, 0 (the default) until resolved.
    int mMaterialIndex = 0;
};

class ModelManager
{
public:
    static ModelManager& GetInstance();

    // Records a model under its id; an id already loaded is kept (returns false,
    // "ModelManager::LoadModel (duplicate id found)").
    bool LoadModel(const std::string& id, const std::string& path);
    bool LoadInstanceModel(const std::string& id, const std::string& path,
                           const std::string& material);
    // Index of the loaded model with that id, -1 when none.
    int GetModelIndex(const std::string& id) const;
    int GetInstanceModelIndex(const std::string& id) const;
    const Model* GetModel(int index) const;
    // (id, path) of the loaded models that the scene's render components use, each once.
    std::vector<std::pair<std::string, std::string>> GetUsedModels() const;

    std::vector<Model> mModels;
    std::vector<InstanceModel> mInstanceModels;
};

} // namespace TolvekEngine
