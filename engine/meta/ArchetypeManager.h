#pragma once

#include "engine/core/Singleton.h"
#include "engine/meta/TypeDetail.h"
#include "engine/systems/AnimatorData.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{

class EntityRegistry;

// The single record of each prefab's file and of the live entities that are its instances.
// The templates themselves live in the component and script lists, their names and ids in the
// entity registry.
class ArchetypeManager : public Singleton<ArchetypeManager>
{
public:
    // Prefab name (with ".prefab") to the path of its file: "Assets\\Archetypes\\" + name when
    // saved, the path that was read when loaded. Written into a scene's "Prefabs" list.
    std::map<std::string, std::string> mPaths;
    // Prefab name to the ids of its live instances. Ordered by name, so that a saved scene
    // lists its prefabs, and picks an entity's "PrefabName", the same way on every run.
    std::map<std::string, std::set<int>> mInstances;

    // Adds the entity to the prefab's instance set, creating the set.
    void AddInstance(int entity, const std::string& name);
    // Takes the entity out of the prefab's set; an emptied set goes with it.
    void RemoveInstance(int entity, const std::string& name);
    // Takes a destroyed entity out of every set, so that its id, once reused by another
    // entity, is never saved as an instance of the old entity's prefab.
    void ForgetEntity(int entity);
    // The first prefab name (in name order) whose set holds the entity; empty when none.
    std::string FindPrefabOf(int entity) const;
    // The scene clear: every instance set goes; paths stay.
    void ClearInstances() { mInstances.clear(); }
    // Forgets every template path and instance, as at start-up.
    void Clear()
    {
        mPaths.clear();
        mInstances.clear();
    }

    // Prefab files. SaveArchetype stores the entity tree as the prefab's templates, refreshes
    // its live instances and writes the file; false when the file could not be written.
    // LoadArchetype reads a prefab file into templates; the root's archetype id, or -1.
    bool SaveArchetype(int entity, std::string name);
    int LoadArchetype(const std::string& path);

    // The asset lists of a prefab file (PrefabSerializer.cpp). The Collect operations append
    // the entries of the entity and of every entity below it, root first; the Save operations
    // write "Models" and "Materials" sorted by id then path, each entry once, without entries
    // whose path is empty.
    void CollectModels(EntityRegistry& registry, int entity,
                       std::vector<std::pair<std::string, std::string>>& out);
    void CollectMaterials(EntityRegistry& registry, int entity,
                          std::vector<std::pair<std::string, std::string>>& out);
    void CollectAnimators(EntityRegistry& registry, int entity, std::vector<AnimatorInfo>& out);
    void SaveArchetypeModels(EntityRegistry& registry, int root, TolvekMeta::JsonWriter& writer);
    void SaveArchetypeMaterials(EntityRegistry& registry, int root, TolvekMeta::JsonWriter& writer);

private:
    friend class Singleton<ArchetypeManager>;
    // Subscribes ForgetEntity to the world's entity destruction.
    ArchetypeManager();
};

} // namespace TolvekEngine
