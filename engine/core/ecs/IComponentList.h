#pragma once

#include "engine/core/ecs/ListMembership.h"

namespace TolvekEngine
{

// The type-independent face of one component type's storage. The registry drives every list
// through it: removal when entities die, clearing between scenes, the end-of-frame flush,
// duplication and the prefab operations. The order of the operations is part of the design.
class IComponentList
{
public:
    virtual ~IComponentList() = default;

    // Queues the entity's value for removal at the end of the frame; it stays readable (and is
    // still visited by views) until FlushRemovals.
    virtual void RemoveDeferred(int entity) = 0;
    // Removes the entity's value now; nothing when it has none.
    virtual void Remove(int entity) = 0;
    // Gives the entity a default value; an existing value is left untouched.
    virtual void Add(int entity) = 0;
    // Drops every value; prefab templates and change flags survive.
    virtual void Clear() = 0;
    virtual bool Has(int entity) const = 0;
    // Adds a copy of the source's value for the destination, unless the destination has one.
    virtual void CopyTo(int source, int destination) = 0;
    // As CopyTo, but also overwrites an existing destination value.
    virtual void CopyOver(int source, int destination) = 0;
    virtual void FlushRemovals() = 0;
    virtual void Enable(int entity) = 0;
    virtual void Disable(int entity) = 0;
    // Prefab templates. Note the argument order of StoreInArchetype.
    virtual void AddIfInArchetype(int entity, int archetypeId) = 0;
    virtual void StoreInArchetype(int archetypeId, int entity) = 0;
    virtual void ApplyArchetype(int entity, int archetypeId) = 0;

    // The registry's record of the entities this list holds; kept by its storage (EntitySparseSet).
    ListMembership mMembership;
};

} // namespace TolvekEngine
