#pragma once

#include <vector>

// The entity events the registry publishes. Each record carries the list it acts on, the
// ECSEditorHandler's entity list, which orders the root entities of saved scenes.

struct AddEntityEvent
{
    std::vector<int>* mEntityList = nullptr;
    int mEntity = -1;

    // Appends the id at the end of the list.
    void Handle();
};

struct RemoveEntityEvent
{
    std::vector<int>* mEntityList = nullptr;
    int mEntity = -1;

    // Erases the first occurrence of the id, keeping the order of the others.
    void Handle();
};

struct ClearEntitiesEvent
{
    std::vector<int>* mEntityList = nullptr;

    void Handle();
};
