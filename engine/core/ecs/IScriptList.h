#pragma once

#include "engine/core/ecs/ListMembership.h"

namespace TolvekEngine
{

class EntityRegistry;

// The storage of one script type as seen by everything that does not know the type: the
// registry's whole-entity operations, the frame's hooks, the scene code and the editor.
// The slot order below is fixed (destructor first, the prefab operations last).
struct IScriptList
{
    virtual ~IScriptList() = default;

    // Queues the entity's instance for removal at the end of the frame.
    virtual void RemoveDeferred(int entity) = 0;
    // Removes the entity's instance now; the last live instance fills the hole.
    virtual void Remove(int entity) = 0;
    // Gives the entity a default instance owned by it, unless it already has one.
    virtual void Add(int entity) = 0;
    // Drops every instance; prefab templates and dirty flags stay.
    virtual void Clear() = 0;
    virtual bool Has(int entity) const = 0;
    // Adds a copy of the source's instance for the destination, unless it has one.
    virtual void CopyTo(int source, int destination) = 0;
    // Like CopyTo, but overwrites an instance the destination already has.
    virtual void CopyOver(int source, int destination) = 0;

    virtual void Init(EntityRegistry* registry) = 0;
    // Unused hook slots; they keep the slot order stable.
    virtual void ReservedHook1(EntityRegistry*) {}
    virtual void ReservedHook2(EntityRegistry*) {}
    virtual void Update(EntityRegistry* registry) = 0;
    virtual void Exit(EntityRegistry* registry) = 0;

    // Carries out the removals queued by RemoveDeferred.
    virtual void FlushRemovals() = 0;
    virtual void Enable(int entity) = 0;
    virtual void Disable(int entity) = 0;

    // Prefab templates: give a new entity the template of the prefab, store an entity's
    // instance as the template, copy the template over a live entity's instance.
    virtual void AddIfInArchetype(int entity, int archetypeId) = 0;
    virtual void StoreInArchetype(int archetypeId, int entity) = 0;
    virtual void ApplyArchetype(int entity, int archetypeId) = 0;

    // The Init hook of the entity's instance alone; nothing when the entity has none (an
    // entity made while play runs, after the list's own Init has passed).
    virtual void InitEntity(int entity, EntityRegistry* registry) = 0;

    // The registry's record of the entities this list holds; kept by its storage (EntitySparseSet).
    ListMembership mMembership;
};

} // namespace TolvekEngine
