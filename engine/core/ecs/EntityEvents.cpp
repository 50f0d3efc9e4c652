#include "engine/core/ecs/EntityEvents.h"

#include <algorithm>

void AddEntityEvent::Handle()
{
    mEntityList->push_back(mEntity);
}

void RemoveEntityEvent::Handle()
{
    if (mEntity == -1)
    {
        return;
    }
    const auto it = std::find(mEntityList->begin(), mEntityList->end(), mEntity);
    if (it != mEntityList->end())
    {
        mEntityList->erase(it);
    }
}

void ClearEntitiesEvent::Handle()
{
    mEntityList->clear();
}
