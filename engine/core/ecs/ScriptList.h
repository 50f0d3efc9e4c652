#pragma once

#include "engine/core/ecs/EntitySparseSet.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/core/ecs/ScriptTypeInfo.h"

#include <concepts>
#include <vector>

namespace TolvekEngine
{

// What a list needs of a script type: built from its owner entity id, an owner member, and
// value semantics for copies between entities and moves between slots.
template <typename T>
concept ScriptRecord = std::constructible_from<T, int> && std::copyable<T> && requires(T& t)
{
    {
        t.mOwner
        } -> std::convertible_to<int>;
};

// What the sparse-set storage does for a script type: every instance placed for an entity
// (new, a free slot taken again, a copy) carries that entity as its owner, and a free slot holds
// an instance built for no entity (-1).
template <typename T> struct ScriptStoragePolicy
{
    static constexpr bool kFirstSlotUpFront = false;
    static constexpr bool kKeepOnApplyArchetype = ScriptTraits<T>::kKeepOnApplyArchetype;

    static T MakeDefault() { return T(-1); }
    static void Append(std::vector<T>& values, int entity) { values.emplace_back(entity); }
    static void OnReuse(T& instance, int entity) { instance.mOwner = entity; }
    static void OnAdded(T&) {}
    static void Adopt(T& instance, int entity) { instance.mOwner = entity; }
    static void Overwrite(T& destination, const T& source, int owner)
    {
        destination = source;
        destination.mOwner = owner;
    }
    static void Release(T&) {}
    static void ReleaseAll(std::vector<T>&) {}
    static void Reset(T& instance) { instance = T(-1); }
    static void StoreTemplate(T&) {}
    // Ids no entity can have are refused without a message, as a file may hold any number.
    static void Refuse(int) {}
};

// The instances of one script type, in the storage the component lists share; the list adds the
// three hooks the frame drives. A new list has no slot and an empty per-entity index.
template <typename T>
struct ScriptList final : EntitySparseSet<T, ScriptStoragePolicy<T>, IScriptList>
{
    ScriptList()
    {
        // Checked here rather than on the template, so that a script type can name the
        // list of its own type while it is still being declared.
        static_assert(ScriptRecord<T>, "a script type needs T(int), copies and an int mOwner");
    }

    // Adds the entity with a copy of source and the given active flag, the entity as the copy's
    // owner; nothing when the entity has an instance already. source may be an instance of this
    // list or one of its prefab templates: it is copied before the storage grows.
    void AddCopy(int entity, const T& source, bool active)
    {
        this->AddWithValue(entity, source, active);
    }

    // A copy of the source's instance with its active flag; a destination that has an instance
    // keeps it. The shared storage's CopyOver comes here for a destination without one.
    void CopyTo(int source, int destination) override
    {
        if (this->Has(source))
        {
            const int slot = this->mSparse[source];
            AddCopy(destination, this->mData[slot], this->mActive[slot] != 0);
        }
    }

    // A copy of the template stored under the prefab id, switched on.
    void AddIfInArchetype(int entity, int archetypeId) override
    {
        const auto it = this->mArchetypes.find(archetypeId);
        if (it != this->mArchetypes.end())
            AddCopy(entity, it->second, true);
    }

    void Init(EntityRegistry* registry) override
    {
        RunHook([registry](T& instance) { CallInit(instance, registry); });
    }
    void Update(EntityRegistry* registry) override
    {
        RunHook([registry](T& instance) { CallUpdate(instance, registry); });
    }
    void Exit(EntityRegistry* registry) override
    {
        RunHook([registry](T& instance) { CallExit(instance, registry); });
    }
    void InitEntity(int entity, EntityRegistry* registry) override
    {
        if (this->Has(entity))
            CallInit(this->Get(entity), registry);
    }

private:
    // A handler may add to or remove from this list while the pass runs, so the count and
    // the storage are read afresh for every step; an instance added during the pass is run
    // in the same pass.
    template <typename Fn> void RunHook(Fn&& handler)
    {
        for (int slot = 0; slot < this->mCount; ++slot)
            handler(this->mData[slot]);
    }

    static void CallInit(T& instance, EntityRegistry* registry)
    {
        if constexpr (requires { instance.Init(registry); })
            instance.Init(registry);
        else if constexpr (requires { instance.Init(); })
            instance.Init();
    }
    static void CallUpdate(T& instance, EntityRegistry* registry)
    {
        if constexpr (requires { instance.Update(registry); })
            instance.Update(registry);
        else if constexpr (requires { instance.Update(); })
            instance.Update();
    }
    static void CallExit(T& instance, EntityRegistry* registry)
    {
        if constexpr (requires { instance.Exit(registry); })
            instance.Exit(registry);
        else if constexpr (requires { instance.Exit(); })
            instance.Exit();
    }
};

} // namespace TolvekEngine
