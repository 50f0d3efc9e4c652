#pragma once

#include "engine/core/Singleton.h"

#include <string>

namespace TolvekEditor
{

// Prefab instancing and entity cloning for the editor (stateless).
class ArchetypeHandler : public TolvekEngine::Singleton<ArchetypeHandler>
{
public:
    // Instances the prefab of a ".prefab" file one unit in front of the editor camera, with its
    // colliders built, recorded in the prefab's instance set; the file is read only when no
    // prefab of its name is known yet. While play runs, each new entity's scripts get their
    // Init once. Nothing more when the prefab cannot be instanced.
    void InstantiatePrefabFile(const std::string& path);
    // A copy of the entity and, below it, of each of its children (depth first), with bodies,
    // ghosts and picking boxes built; the copy keeps the source's name and place. -1 when no
    // entity id is left.
    int CloneEntity(int entity);
    // The entity's colliders, then its children's, recursively.
    void CreateCollidersRecursive(int entity);

private:
    friend class TolvekEngine::Singleton<ArchetypeHandler>;
    ArchetypeHandler() = default;
    ~ArchetypeHandler() override = default;
};

} // namespace TolvekEditor
