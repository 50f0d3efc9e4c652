/*
 * Places an instance of an archetype file in the scene, in front of the editor camera. The
 * archetype is loaded if its name is unknown, instantiated, recorded with the archetype manager,
 * given colliders through its whole subtree and then moved.
 */
#include "editor/CameraControl.h"
#include "editor/EditorManager.h"

#include "engine/core/Logger.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/systems/CreateEntityColliders.h"

namespace TolvekEditor
{
namespace
{
// Handles the entity before its children, depth first; an entity with no children ends the
// recursion.
void CreateCollidersBelow(TolvekEngine::EntityRegistry& registry, int entity)
{
    TolvekEngine::CreateEntityColliders(registry, entity);
    // A copy: building colliders must not be able to disturb the walk.
    const TolvekEngine::ChildSet children = registry.GetEntityRecord(entity).mChildren;
    for (int child : children)
        CreateCollidersBelow(registry, child);
}
} // namespace

void CreatePrefabInstance(const std::string& path)
{
    std::string name;
    TolvekEngine::ExtractFileName(path, name);
    TV_CLIENT_LOG()->info("[ARCHETYPE] Creating \"{0}\" from \"{1}\"", name, path);

    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    auto& archetypes = TolvekEngine::ArchetypeManager::GetInstance();
    // The lookup uses the file name alone, so a name already registered skips reading the file.
    if (registry.FindArchetypeId(name) == -1)
        archetypes.LoadArchetype(path);
    const int root = registry.InstantiateArchetype(name);
    // A failed instantiation has no entity to record.
    if (root == -1)
        return;
    archetypes.AddInstance(root, name);
    CreateCollidersBelow(registry, root);

    Transform& transform = registry.GetComponent<Transform>(root);
    transform.mPosition = CameraControl::GetInstance().PointInFront(CameraControl::kDropDistance);
    transform.mDirty = true;
    registry.SetDirty<Transform>(root, true);
    // The root goes through this again because its position has changed since the first pass.
    TolvekEngine::CreateEntityColliders(registry, root);
}

} // namespace TolvekEditor
