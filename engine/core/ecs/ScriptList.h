#pragma once

#include "engine/core/ecs/Entity.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/core/ecs/ScriptTypeInfo.h"

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// Space added beyond the id that makes the per-entity index grow, and the dense room
// reserved at construction.
inline constexpr int kScriptListGrowth = 200;

// What a list needs of a script type: built from its owner entity id, an owner member, and
// value semantics for copies between entities and moves between slots.
template <typename T>
concept ScriptRecord = std::constructible_from<T, int> && std::copyable<T> && requires(T& t)
{
    {
        t.mOwner
        } -> std::convertible_to<int>;
};

// The instances of one script type: a sparse set keyed by entity id. Live instances occupy
// dense slots 0 to mCount - 1 without gaps; slots beyond hold default instances (owner -1)
// that later additions take again before the storage grows. A pointer to an instance stays
// valid only until the next addition to or removal from the same list.
template <typename T> struct ScriptList final : IScriptList
{
    std::vector<int> mSparse;               // entity id -> dense slot, -1 for none
    std::vector<int> mDense;                // dense slot -> owning entity
    std::vector<bool> mActive;              // one flag per dense slot
    std::vector<bool> mDirty;               // one flag per entity id, as long as mSparse
    std::vector<T> mData;                   // the instances, by dense slot
    std::vector<int> mPendingRemovals;      // queued by RemoveDeferred; duplicates allowed
    std::unordered_map<int, T> mArchetypes; // prefab id -> template
    int mCount = 0;
    T mDefault; // handed out for entities without an instance

    ScriptList() : mDefault(-1)
    {
        // Checked here rather than on the template, so that a script type can name the
        // list of its own type while it is still being declared.
        static_assert(ScriptRecord<T>, "a script type needs T(int), copies and an int mOwner");
        mDense.reserve(kScriptListGrowth);
        mData.reserve(kScriptListGrowth);
        mMembership.Track(&mDense, &mCount);
    }

    bool Has(int entity) const override
    {
        return entity >= 0 && static_cast<std::size_t>(entity) < mSparse.size() &&
               mSparse[entity] >= 0;
    }

    void Add(int entity) override
    {
        if (!Accepts(entity))
            return;
        Grow(entity);
        if (mSparse[entity] >= 0)
            return;
        const int slot = mCount++;
        if (static_cast<std::size_t>(slot) < mDense.size())
        {
            // A free slot already holds a default instance.
            mDense[slot] = entity;
            mActive[slot] = true;
            mData[slot].mOwner = entity;
        }
        else
        {
            mDense.push_back(entity);
            mData.emplace_back(entity);
            mActive.push_back(true);
        }
        mSparse[entity] = slot;
        mMembership.Join(entity);
    }

    // Adds a copy of source (which may be an instance or a template of this very list).
    void AddCopy(int entity, const T& source, bool active)
    {
        if (!Accepts(entity))
            return;
        // Copy first: growing mData below may move the storage that source lies in.
        T copy(source);
        Grow(entity);
        if (mSparse[entity] >= 0)
            return;
        const int slot = mCount++;
        if (static_cast<std::size_t>(slot) < mDense.size())
        {
            mDense[slot] = entity;
            mData[slot] = std::move(copy);
            mActive[slot] = active;
        }
        else
        {
            mDense.push_back(entity);
            mData.push_back(std::move(copy));
            mActive.push_back(active);
        }
        mSparse[entity] = slot;
        mMembership.Join(entity);
        mData[slot].mOwner = entity;
    }

    void Remove(int entity) override
    {
        if (Has(entity))
            RemoveLive(entity);
    }

    void RemoveDeferred(int entity) override
    {
        if (Has(entity))
            mPendingRemovals.push_back(entity);
    }

    void FlushRemovals() override
    {
        const std::size_t queued = mPendingRemovals.size();
        for (std::size_t i = 0; i < queued; ++i)
        {
            // An entity queued twice, or removed at once meanwhile, is no longer live.
            if (Has(mPendingRemovals[i]))
                RemoveLive(mPendingRemovals[i]);
        }
        mPendingRemovals.clear();
    }

    void Clear() override
    {
        mPendingRemovals.clear();
        mMembership.LeaveAll(mDense, mCount);
        for (int& slot : mSparse)
            slot = -1;
        for (T& instance : mData)
            instance = T(-1);
        mCount = 0;
    }

    void CopyTo(int source, int destination) override
    {
        if (!Has(source))
            return;
        const int slot = mSparse[source];
        AddCopy(destination, mData[slot], mActive[slot]);
    }

    void CopyOver(int source, int destination) override
    {
        if (!Has(source))
            return;
        if (!Has(destination))
        {
            CopyTo(source, destination);
            return;
        }
        if (source == destination)
            return;
        T& target = mData[mSparse[destination]];
        target = mData[mSparse[source]];
        target.mOwner = destination;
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

    void Enable(int entity) override
    {
        if (Has(entity))
            mActive[mSparse[entity]] = true;
    }
    void Disable(int entity) override
    {
        if (Has(entity))
            mActive[mSparse[entity]] = false;
    }

    void AddIfInArchetype(int entity, int archetypeId) override
    {
        auto it = mArchetypes.find(archetypeId);
        if (it != mArchetypes.end())
            AddCopy(entity, it->second, true);
    }

    void StoreInArchetype(int archetypeId, int entity) override
    {
        if (!Has(entity))
            return;
        const T& instance = mData[mSparse[entity]];
        auto it = mArchetypes.find(archetypeId);
        if (it != mArchetypes.end())
            it->second = instance;
        else
            mArchetypes.emplace(archetypeId, instance);
    }

    void ApplyArchetype(int entity, int archetypeId) override
    {
        if constexpr (ScriptTraits<T>::kKeepOnApplyArchetype)
        {
            (void)entity;
            (void)archetypeId;
        }
        else
        {
            auto it = mArchetypes.find(archetypeId);
            if (it == mArchetypes.end())
                return;
            if (!Has(entity))
                Add(entity);
            if (!Has(entity))
                return;
            T& instance = mData[mSparse[entity]];
            instance = it->second;
            instance.mOwner = entity;
        }
    }

    // The entity's instance, or the shared default instance when it has none.
    T* Get(int entity) { return Has(entity) ? &mData[mSparse[entity]] : &mDefault; }

    bool IsActive(int entity) const { return Has(entity) && mActive[mSparse[entity]]; }
    bool IsDirty(int entity) const
    {
        return entity >= 0 && static_cast<std::size_t>(entity) < mDirty.size() && mDirty[entity];
    }
    void SetDirty(int entity, bool flag)
    {
        if (entity >= 0 && static_cast<std::size_t>(entity) < mDirty.size())
            mDirty[entity] = flag;
    }

private:
    // Only ids an entity can have: a larger one would make the per-entity index grow without
    // bound.
    static bool Accepts(int entity) { return IsValidEntityId(entity); }

    void Grow(int entity)
    {
        if (static_cast<std::size_t>(entity) >= mSparse.size())
        {
            mSparse.resize(static_cast<std::size_t>(entity) + kScriptListGrowth, -1);
            mDirty.resize(mSparse.size(), false);
        }
    }

    void RemoveLive(int entity)
    {
        const int last = --mCount;
        const int hole = mSparse[entity];
        if (hole < last)
        {
            mData[hole] = std::move(mData[last]);
            mDense[hole] = mDense[last];
            mActive[hole] = mActive[last];
            mSparse[mDense[hole]] = hole;
        }
        mData[last] = T(-1);
        mSparse[entity] = -1;
        mDirty[entity] = false;
        mMembership.Leave(entity);
    }

    // A handler may add to or remove from this list while the pass runs, so the count and
    // the storage are read afresh for every step; an instance added during the pass is run
    // in the same pass.
    template <typename Fn> void RunHook(Fn&& handler)
    {
        for (int slot = 0; slot < mCount; ++slot)
            handler(mData[slot]);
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
