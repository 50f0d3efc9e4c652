#include "engine/graphics/MaterialManager.h"

#include "engine/core/Logger.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <algorithm>

namespace TolvekEngine
{

MaterialManager& MaterialManager::GetInstance()
{
    return RenderEngine::GetInstance().mMaterialManager;
}

bool MaterialManager::LoadMaterial(const std::string& id, const std::string& path)
{
    if (GetMaterialIndex(id) != -1)
    {
        TV_ENGINE_LOG()->warn("MaterialManager::LoadMaterial (duplicate id found)");
        return false;
    }
    mMaterials.push_back({id, path});
    return true;
}

int MaterialManager::GetMaterialIndex(const std::string& id) const
{
    for (std::size_t i = 0; i < mMaterials.size(); ++i)
        if (mMaterials[i].mId == id)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::pair<std::string, std::string>> MaterialManager::GetUsedMaterials() const
{
    std::vector<std::pair<std::string, std::string>> used;
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<RenderComponent>();
    if (!list)
        return used;
    for (int slot = 0; slot < list->mCount; ++slot)
    {
        const int index = GetMaterialIndex(list->mData[slot].mMaterialName.ToString());
        if (index == -1)
            continue;
        std::pair<std::string, std::string> entry{mMaterials[index].mId, mMaterials[index].mPath};
        if (std::find(used.begin(), used.end(), entry) == used.end())
            used.push_back(std::move(entry));
    }
    return used;
}

} // namespace TolvekEngine
