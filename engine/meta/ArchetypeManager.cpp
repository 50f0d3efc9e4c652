/*
 * Tracks which live entities belong to which prefab, as sets of ids under prefab names. Entities
 * leave a set by name, or all sets at once when the handler subscribed in the constructor receives
 * a RemoveEntityEvent. Both ways drop a set they find empty, so names without instances do not
 * pile up.
 */
#include "engine/meta/ArchetypeManager.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityEvents.h"

namespace TolvekEngine
{

ArchetypeManager::ArchetypeManager()
{
    // A reused id must not be saved as an instance of the destroyed entity's prefab.
    ECSWorld::GetInstance().Subscribe<RemoveEntityEvent>([this](const RemoveEntityEvent& event)
                                                         { ForgetEntity(event.mEntity); });
}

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
    // No increment in the loop header: erase already returns the next entry, and stepping again
    // would skip one.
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
