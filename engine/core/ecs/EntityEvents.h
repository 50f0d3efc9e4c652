#pragma once

#include "engine/core/containers/OrderedIdList.h"

#include <variant>
#include <vector>

// The entity events the registry publishes. Each record carries the list it acts on: the
// ECSEditorHandler's entity list, which orders the root entities of saved scenes, or a plain
// vector of ids.
using EntityListTarget = std::variant<std::vector<int>*, TolvekEngine::OrderedIdList*>;

struct AddEntityEvent
{
    EntityListTarget mEntityList;
    int mEntity = -1;

    // Appends the id at the end of the list.
    void Handle();
};

struct RemoveEntityEvent
{
    EntityListTarget mEntityList;
    int mEntity = -1;

    // Erases the first occurrence of the id, keeping the order of the others.
    void Handle();
};

struct ClearEntitiesEvent
{
    EntityListTarget mEntityList;

    void Handle();
};
