/*
 * Applies each entity event to the list its record points to, visiting the variant so that a plain
 * vector and an OrderedIdList share one path.
 */
#include "engine/core/ecs/EntityEvents.h"

#include <algorithm>

namespace
{

void EraseFirst(std::vector<int>& list, int entity)
{
    const auto it = std::find(list.begin(), list.end(), entity);
    if (it != list.end())
    {
        list.erase(it);
    }
}

// This overload lets the generic visitor call EraseFirst for either list type.
void EraseFirst(TolvekEngine::OrderedIdList& list, int entity)
{
    list.EraseFirst(entity);
}

} // namespace

void AddEntityEvent::Handle()
{
    std::visit([this](auto* list) { list->push_back(mEntity); }, mEntityList);
}

void RemoveEntityEvent::Handle()
{
    if (mEntity == -1)
    {
        return;
    }
    std::visit([this](auto* list) { EraseFirst(*list, mEntity); }, mEntityList);
}

void ClearEntitiesEvent::Handle()
{
    std::visit([](auto* list) { list->clear(); }, mEntityList);
}
