#pragma once

#include "engine/core/containers/OrderedIdList.h"

#include <algorithm>
#include <variant>
#include <vector>

// The entity events the registry publishes. The handlers are inline: every creation and
// destruction runs one, and a subscriber bound to Handle calls it without a further jump. Each
// record carries the list it acts on: the ECSEditorHandler's entity list, which orders the root
// entities of saved scenes, or a plain vector of ids.
using EntityListTarget = std::variant<std::vector<int>*, TolvekEngine::OrderedIdList*>;

struct AddEntityEvent
{
    EntityListTarget mEntityList;
    int mEntity = -1;

    // Appends the id at the end of the list.
    void Handle()
    {
        std::visit([this](auto* list) { list->push_back(mEntity); }, mEntityList);
    }
};

struct RemoveEntityEvent
{
    EntityListTarget mEntityList;
    int mEntity = -1;

    // Erases the first occurrence of the id, keeping the order of the others.
    void Handle()
    {
        if (mEntity != -1)
        {
            std::visit([this](auto* list) { EraseFirst(*list, mEntity); }, mEntityList);
        }
    }

private:
    static void EraseFirst(std::vector<int>& list, int entity)
    {
        const auto it = std::find(list.begin(), list.end(), entity);
        if (it != list.end())
        {
            list.erase(it);
        }
    }
    static void EraseFirst(TolvekEngine::OrderedIdList& list, int entity)
    {
        list.EraseFirst(entity);
    }
};

struct ClearEntitiesEvent
{
    EntityListTarget mEntityList;

    // Empties the list.
    void Handle()
    {
        std::visit([](auto* list) { list->clear(); }, mEntityList);
    }
};
