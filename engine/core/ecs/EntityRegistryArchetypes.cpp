#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/ecs/EntityRegistry.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace TolvekEngine
{

namespace
{

std::string NameOf(EntityRegistry& registry, int entity)
{
    const auto& name = registry.GetComponent<EntityNameComponent>(entity).mName;
    return std::string(name.mData, name.mLength);
}

// A child named like an earlier entity of the same tree gets a numbered name, so that its
// template is not overwritten by (or made to stand for) the other entity's.
std::string DistinctName(const std::string& name, const std::set<std::string>& used)
{
    if (used.count(name) == 0)
        return name;
    for (int n = 2;; ++n)
    {
        std::string candidate = name + " (" + std::to_string(n) + ")";
        if (used.count(candidate) == 0)
            return candidate;
    }
}

} // namespace

int EntityRegistry::GetOrCreateArchetypeId(const std::string& name)
{
    auto it = mArchetypeIds.find(name);
    if (it != mArchetypeIds.end())
        return it->second;
    const int id = mNextArchetypeId++;
    mArchetypeIds.emplace(name, id);
    return id;
}

int EntityRegistry::FindArchetypeId(const std::string& name) const
{
    auto it = mArchetypeIds.find(name);
    return it == mArchetypeIds.end() ? -1 : it->second;
}

namespace
{

int SaveEntityTree(EntityRegistry& registry, const std::string& name, int entity,
                   std::set<std::string>& used)
{
    if (!registry.IsAlive(entity))
        return -1;
    used.insert(name);
    const int id = registry.GetOrCreateArchetypeId(name);
    for (auto& entry : registry.mComponentLists)
        entry.second->StoreInArchetype(id, entity);
    for (auto& entry : registry.mScriptSection.mScriptLists)
        entry.second->StoreInArchetype(id, entity);

    // Walk a copy of the child set; the child list is rebuilt from the present children.
    const ChildSet& set = registry.GetEntityRecord(entity).mChildren;
    const std::vector<int> ids(set.begin(), set.end());
    std::vector<int> childIds;
    for (const int child : ids)
    {
        const std::string childName = DistinctName(NameOf(registry, child), used);
        const int childId = SaveEntityTree(registry, childName, child, used);
        if (childId >= 0)
            childIds.push_back(childId);
    }
    registry.mArchetypeChildren[id] = std::move(childIds);
    return id;
}

// Makes the children of one instantiated entity, recursively. path holds the archetype ids
// from the root down; a child id already on it would make the tree recurse forever and is
// skipped. False when no entity id was left.
bool InstantiateArchetypeChildren(EntityRegistry& registry, int parent, int archetypeId,
                                  std::vector<int>& path)
{
    auto found = registry.mArchetypeChildren.find(archetypeId);
    if (found == registry.mArchetypeChildren.end())
        return true;
    const std::vector<int> childIds = found->second;
    for (const int childId : childIds)
    {
        if (std::find(path.begin(), path.end(), childId) != path.end())
            continue;
        const int child = registry.CreateEntity();
        if (child < 0)
            return false;
        for (auto& entry : registry.mComponentLists)
            entry.second->AddIfInArchetype(child, childId);
        registry.CopyArchetypeScripts(child, childId);
        registry.SetParent(parent, child);

        path.push_back(childId);
        const bool complete = InstantiateArchetypeChildren(registry, child, childId, path);
        path.pop_back();
        if (!complete)
            return false;
    }
    return true;
}

} // namespace

int EntityRegistry::SaveEntityAsArchetype(const std::string& name, int entity)
{
    std::set<std::string> used;
    return SaveEntityTree(*this, name, entity, used);
}

void EntityRegistry::CopyArchetypeScripts(int entity, int archetypeId)
{
    for (auto& entry : mScriptSection.mScriptLists)
        entry.second->AddIfInArchetype(entity, archetypeId);
}

int EntityRegistry::InstantiateArchetype(const std::string& name)
{
    const int id = FindArchetypeId(name);
    if (id < 0)
        return -1;
    const int root = CreateEntity();
    if (root < 0)
        return -1;
    for (auto& entry : mComponentLists)
        entry.second->AddIfInArchetype(root, id);
    CopyArchetypeScripts(root, id);

    std::vector<int> path{id};
    if (!InstantiateArchetypeChildren(*this, root, id, path))
    {
        // No entity id was left for a child: take the partial tree back, so that the caller's
        // -1 means that nothing was made.
        DestroyEntity(root);
        return -1;
    }

    if (HasComponent<Tags>(root))
    {
        Tags& tags = GetComponent<Tags>(root);
        mTagManager.SetTag(tags, std::string(tags.mName.mData, tags.mName.mLength), root);
    }
    return root;
}

void EntityRegistry::ReloadFromArchetype(const std::string& name, int entity)
{
    if (!IsAlive(entity))
        return;
    const int id = FindArchetypeId(name);
    if (id < 0)
        return;
    for (auto& entry : mComponentLists)
        entry.second->ApplyArchetype(entity, id);
    for (auto& entry : mScriptSection.mScriptLists)
        entry.second->ApplyArchetype(entity, id);
}

} // namespace TolvekEngine
