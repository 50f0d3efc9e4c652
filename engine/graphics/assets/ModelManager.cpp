#include "engine/graphics/assets/ModelManager.h"

#include "engine/core/Logger.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <algorithm>

namespace TolvekEngine
{

ModelManager& ModelManager::GetInstance()
{
    return RenderEngine::GetInstance().mModelManager;
}

bool ModelManager::LoadModel(const std::string& id, const std::string& path)
{
    if (GetModelIndex(id) != -1)
    {
        TV_ENGINE_LOG()->warn("ModelManager::LoadModel (duplicate id found)");
        return false;
    }
    Model model;
    model.mId = id;
    model.mPath = path;
    mModels.push_back(model);
    return true;
}

bool ModelManager::LoadInstanceModel(const std::string& id, const std::string& path,
                                     const std::string& material)
{
    if (GetInstanceModelIndex(id) != -1)
    {
        TV_ENGINE_LOG()->warn("ModelManager::LoadInstanceModel (duplicate id found)");
        return false;
    }
    mInstanceModels.push_back({id, path, material});
    return true;
}

int ModelManager::GetModelIndex(const std::string& id) const
{
    for (std::size_t i = 0; i < mModels.size(); ++i)
        if (mModels[i].mId == id)
            return static_cast<int>(i);
    return -1;
}

int ModelManager::GetInstanceModelIndex(const std::string& id) const
{
    for (std::size_t i = 0; i < mInstanceModels.size(); ++i)
        if (mInstanceModels[i].mId == id)
            return static_cast<int>(i);
    return -1;
}

const Model* ModelManager::GetModel(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mModels.size())
        return nullptr;
    return &mModels[index];
}

std::vector<std::pair<std::string, std::string>> ModelManager::GetUsedModels() const
{
    std::vector<std::pair<std::string, std::string>> used;
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<RenderComponent>();
    if (!list)
        return used;
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        const int index = GetModelIndex(list->mData[slot].mName.ToString());
        if (index == -1)
            continue;
        std::pair<std::string, std::string> entry{mModels[index].mId, mModels[index].mPath};
        if (std::find(used.begin(), used.end(), entry) == used.end())
            used.push_back(std::move(entry));
    }
    return used;
}

} // namespace TolvekEngine
