/*
 * Brings prefabs and copies of entities into the running world. Instancing goes from file name to
 * archetype, then to a root entity whose colliders, position and scripts are set up in that order.
 * Cloning works one entity at a time and recurses into the source's children, linking each copy to
 * its new parent. All of it works on the one registry owned by the ECS world, so changes show
 * there at once.
 */
#include "editor/ArchetypeHandler.h"

#include "editor/CameraControl.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/systems/CreateEntityColliders.h"

#include <vector>

namespace TolvekEditor
{
namespace
{
TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// The entity and everything below it, depth first.
void CollectTree(TolvekEngine::EntityRegistry& registry, int entity, std::vector<int>& out)
{
    out.push_back(entity);
    const TolvekEngine::ChildSet children = registry.GetEntityRecord(entity).mChildren;
    for (int child : children)
        CollectTree(registry, child, out);
}
} // namespace

void ArchetypeHandler::InstantiatePrefabFile(const std::string& path)
{
    std::string name;
    TolvekEngine::ExtractFileName(path, name);
    TV_CLIENT_LOG()->info("[ARCHETYPE] Creating \"{0}\" from \"{1}\"", name, path);

    auto& registry = Registry();
    auto& archetypes = TolvekEngine::ArchetypeManager::GetInstance();
    // The bare file name is the key, so a second file of the same name in another folder gets the
    // prefab that is already known.
    if (registry.FindArchetypeId(name) == -1)
        archetypes.LoadArchetype(path);
    const int root = registry.InstantiateArchetype(name);
    if (root == -1)
        return;
    CreateCollidersRecursive(root);
    archetypes.AddInstance(root, name);

    Transform& transform = registry.GetComponent<Transform>(root);
    if (registry.HasComponent<Transform>(root))
    {
        transform.mPosition = CameraControl::GetInstance().GetPointInFront();
        transform.mDirty = true;
        registry.SetDirty<Transform>(root, true);
        // The root's colliders are created a second time because the first pass ran before the
        // root was moved.
        TolvekEngine::CreateEntityColliders(registry, root);
    }

    // The play frame ran every list's Init before these entities existed.
    if (GUITool::GetInstance().mPlaying)
    {
        // The whole tree is collected before the first Init runs, so entities that a script adds
        // under it are not given a second Init here. Parents come before their children.
        std::vector<int> tree;
        CollectTree(registry, root, tree);
        for (int entity : tree)
        {
            for (auto& entry : registry.mScriptSection.mScriptLists)
                entry.second->InitEntity(entity, &registry);
        }
    }
}

int ArchetypeHandler::CloneEntity(int entity)
{
    auto& registry = Registry();
    const int copy = registry.DuplicateEntity(entity);
    if (copy == -1)
        return -1;
    // The components are built from the copy's own transform, not the source's, and only where the
    // copy has them.
    const Transform& transform = registry.GetComponent<Transform>(copy);
    if (registry.HasComponent<RigidBody>(copy))
        registry.GetComponent<RigidBody>(copy).Create(transform, float3{}, float3{});
    if (registry.HasComponent<GhostObject>(copy))
        registry.GetComponent<GhostObject>(copy).Create(transform);
    if (registry.HasComponent<PickingComponent>(copy))
        registry.GetComponent<PickingComponent>(copy).Create(transform, float3{0.5f, 0.5f, 0.5f});

    // A copy of the set is walked, so the entities and links made by the recursion cannot disturb
    // the loop.
    const TolvekEngine::ChildSet children = registry.GetEntityRecord(entity).mChildren;
    for (int child : children)
    {
        const int childCopy = CloneEntity(child);
        // A child that could not be copied is left out, and its siblings are still tried.
        if (childCopy != -1)
            registry.SetParent(copy, childCopy);
    }
    return copy;
}

void ArchetypeHandler::CreateCollidersRecursive(int entity)
{
    auto& registry = Registry();
    TolvekEngine::CreateEntityColliders(registry, entity);
    const TolvekEngine::ChildSet children = registry.GetEntityRecord(entity).mChildren;
    for (int child : children)
        CreateCollidersRecursive(child);
}

} // namespace TolvekEditor
