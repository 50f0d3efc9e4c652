#include "engine/meta/ArchetypeManager.h"

namespace TolvekEngine
{

void ArchetypeManager::AddInstance(int entity, const std::string& name)
{
    mInstances[name].insert(entity);
}

void ArchetypeManager::RemoveInstance(int entity, const std::string& name)
{
    auto it = mInstances.find(name);
    if (it == mInstances.end())
        return;
    it->second.erase(entity);
    if (it->second.empty())
        mInstances.erase(it);
}

void ArchetypeManager::ForgetEntity(int entity)
{
    for (auto it = mInstances.begin(); it != mInstances.end();)
    {
        it->second.erase(entity);
        if (it->second.empty())
            it = mInstances.erase(it);
        else
            ++it;
    }
}

std::string ArchetypeManager::FindPrefabOf(int entity) const
{
    for (const auto& [name, instances] : mInstances)
    {
        if (instances.count(entity) != 0)
            return name;
    }
    return {};
}

} // namespace TolvekEngine
