#pragma once

#include "engine/core/ecs/Entity.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// Space added beyond the id that makes the per-entity arrays grow, and the dense room reserved
// at construction.
inline constexpr int kEntitySparseSetGrowth = 200;

// The storage shared by the component and the script lists: a sparse set of values keyed by
// entity id. mSparse maps an entity to the dense slot of its value; slots 0 to mCount - 1 of
// mDense / mActive / mData hold the live values without holes, so a walk over one type reads a
// packed array. Slots at or beyond mCount are left over from earlier use and always hold a
// default value, which an addition takes again before the arrays grow.
//
// Interface is the face the registry drives (IComponentList or IScriptList, each with its own
// fixed order of virtual operations); this class implements the operations the two share.
// Policy says what differs per kind of value, from the traits beside the types:
// - kFirstSlotUpFront: the constructor makes slot 0 (entity -1, default value, flag set) and
//   one entry of the per-entity arrays, which the first addition takes over;
// - kKeepOnApplyArchetype: re-applying a prefab never touches this type;
// - MakeDefault() (the shared default value), Append(values, entity) (a new value for the
//   entity built at the end of the array);
// - OnReuse(value, entity): a left-over default value is taken by the entity;
// - OnAdded(value): an addition (not a copy) has placed the value;
// - Adopt(value, entity): a copy of another value was placed for the entity;
// - Overwrite(destination, source, owner): a copy over a live value of owner;
// - Release(value): the value leaves its entity; ReleaseAll(values): every value (live or left
//   over) is dropped by a clear;
// - Reset(value): back to the default value;
// - StoreTemplate(value): a prefab template was just copied from a live value;
// - Refuse(entity): an addition of an id no entity can have.
//
// Readers (the registry's accessors, views, file adaptors, systems, inspectors) use the arrays
// directly; they may write into the values they obtain but never resize or reorder the arrays.
// A reference to a value stays valid only until the next addition to or removal from this list.
template <typename T, typename Policy, typename Interface> class EntitySparseSet : public Interface
{
public:
    // No policy hook runs here: the services a value refers to may already be gone at exit.
    ~EntitySparseSet() override = default;

    void RemoveDeferred(int entity) override
    {
        if (Has(entity))
        {
            mPendingRemovals.push_back(entity);
        }
    }

    void Remove(int entity) override
    {
        if (Has(entity))
        {
            RemoveAt(entity);
        }
    }

    void Add(int entity) override
    {
        const int slot = ClaimSlot(entity);
        if (slot < 0)
        {
            return;
        }
        if (static_cast<std::size_t>(slot) < mDense.size())
        {
            // A left-over slot already holds a default value.
            mDense[slot] = entity;
            mActive[slot] = 1;
            Policy::OnReuse(mData[slot], entity);
        }
        else
        {
            mDense.push_back(entity);
            Policy::Append(mData, entity);
            mActive.push_back(1);
        }
        mSparse[entity] = slot;
        this->mMembership.Join(entity);
        Policy::OnAdded(mData[slot]);
    }

    void Clear() override
    {
        mPendingRemovals.clear();
        this->mMembership.LeaveAll(mDense, mCount);
        Policy::ReleaseAll(mData);
        std::fill(mSparse.begin(), mSparse.end(), -1);
        for (T& value : mData)
        {
            Policy::Reset(value);
        }
        mCount = 0;
    }

    bool Has(int entity) const override
    {
        return static_cast<std::size_t>(static_cast<unsigned>(entity)) < mSparse.size() &&
               mSparse[entity] >= 0;
    }

    void CopyTo(int source, int destination) override
    {
        if (Has(source))
        {
            const int slot = mSparse[source];
            AddWithValue(destination, mData[slot], mActive[slot] != 0);
        }
    }

    void CopyOver(int source, int destination) override
    {
        if (!Has(source))
        {
            return;
        }
        if (Has(destination))
        {
            if (source != destination)
            {
                Policy::Overwrite(mData[mSparse[destination]], mData[mSparse[source]], destination);
            }
            return;
        }
        CopyTo(source, destination);
    }

    void FlushRemovals() override
    {
        const std::size_t queued = mPendingRemovals.size();
        for (std::size_t i = 0; i < queued; ++i)
        {
            const int entity = mPendingRemovals[i];
            // Queued twice, or removed directly since it was queued.
            if (mSparse[entity] != -1)
            {
                RemoveAt(entity);
            }
        }
        mPendingRemovals.clear();
    }

    void Enable(int entity) override
    {
        if (Has(entity))
        {
            mActive[mSparse[entity]] = 1;
        }
    }

    void Disable(int entity) override
    {
        if (Has(entity))
        {
            mActive[mSparse[entity]] = 0;
        }
    }

    void AddIfInArchetype(int entity, int archetypeId) override
    {
        const auto it = mArchetypes.find(archetypeId);
        if (it != mArchetypes.end())
        {
            AddWithValue(entity, it->second, true);
        }
    }

    void StoreInArchetype(int archetypeId, int entity) override
    {
        if (!Has(entity))
        {
            return;
        }
        const T& value = mData[mSparse[entity]];
        auto [it, inserted] = mArchetypes.try_emplace(archetypeId, value);
        if (!inserted)
        {
            it->second = value;
        }
        Policy::StoreTemplate(it->second);
    }

    void ApplyArchetype(int entity, int archetypeId) override
    {
        if constexpr (Policy::kKeepOnApplyArchetype)
        {
            (void)entity;
            (void)archetypeId;
        }
        else
        {
            const auto it = mArchetypes.find(archetypeId);
            if (it == mArchetypes.end())
            {
                return;
            }
            if (!Has(entity))
            {
                Add(entity);
                if (!Has(entity))
                {
                    return;
                }
            }
            Policy::Overwrite(mData[mSparse[entity]], it->second, entity);
        }
    }

    // Adds the entity with a copy of value and the given active flag; nothing when the entity
    // has a value already. value may live in this list (a live value or a prefab template).
    void AddWithValue(int entity, const T& value, bool active = true)
    {
        const int slot = ClaimSlot(entity);
        if (slot < 0)
        {
            return;
        }
        if (static_cast<std::size_t>(slot) < mDense.size())
        {
            mDense[slot] = entity;
            mData[slot] = value;
            mActive[slot] = active ? 1 : 0;
        }
        else
        {
            mDense.push_back(entity);
            // The vector copies the value before it moves its storage.
            mData.push_back(value);
            mActive.push_back(active ? 1 : 0);
        }
        mSparse[entity] = slot;
        this->mMembership.Join(entity);
        Policy::Adopt(mData[slot], entity);
    }

    // The template stored under the id, made from a fresh default value when there is none.
    T& GetOrAddArchetype(int archetypeId)
    {
        return mArchetypes.try_emplace(archetypeId, Policy::MakeDefault()).first->second;
    }

    // The entity's value, or the shared default when it has none (a negative id, an id beyond
    // the arrays, an entity without a value).
    T& Get(int entity) { return Has(entity) ? mData[mSparse[entity]] : mDefault; }

    // Whether the entity has a value that is switched on.
    bool IsActive(int entity) const { return Has(entity) && mActive[mSparse[entity]] != 0; }

    bool IsDirty(int entity) const
    {
        return static_cast<std::size_t>(static_cast<unsigned>(entity)) < mDirty.size() &&
               mDirty[entity] != 0;
    }

    // Nothing for an id beyond the flags.
    void SetDirty(int entity, bool dirty)
    {
        if (static_cast<std::size_t>(static_cast<unsigned>(entity)) < mDirty.size())
        {
            mDirty[entity] = dirty ? 1 : 0;
        }
    }

    std::vector<int> mSparse;
    std::vector<int> mDense;
    // One flag byte per dense slot (views test it for every entity they visit, and a byte is
    // cheaper to read than a packed bit) and one per entity id, as long as mSparse.
    std::vector<std::uint8_t> mActive;
    std::vector<std::uint8_t> mDirty;
    std::vector<T> mData;
    // Queued by RemoveDeferred, in queue order; duplicates allowed.
    std::vector<int> mPendingRemovals;
    std::unordered_map<int, T> mArchetypes;
    int mCount = 0;
    T mDefault;

protected:
    EntitySparseSet() : mDefault(Policy::MakeDefault())
    {
        mDense.reserve(kEntitySparseSetGrowth);
        mData.reserve(kEntitySparseSetGrowth);
        if constexpr (Policy::kFirstSlotUpFront)
        {
            mData.push_back(Policy::MakeDefault());
            mSparse.push_back(-1);
            mDense.push_back(-1);
            mActive.push_back(1);
            mDirty.push_back(0);
        }
        mPendingRemovals.reserve(kEntitySparseSetGrowth);
        this->mMembership.Track(&mDense, &mCount);
    }

private:
    // Range test and growth of the entity-indexed arrays; false refuses the id.
    bool Reserve(int entity)
    {
        if (!IsValidEntityId(entity))
        {
            Policy::Refuse(entity);
            return false;
        }
        if (static_cast<std::size_t>(entity) >= mSparse.size())
        {
            mSparse.resize(static_cast<std::size_t>(entity) + kEntitySparseSetGrowth, -1);
            mDirty.resize(mSparse.size(), 0);
        }
        return true;
    }

    // The next slot for a new value of the entity, or -1 when the id is refused or the entity
    // has a value already.
    int ClaimSlot(int entity)
    {
        if (!Reserve(entity) || mSparse[entity] >= 0)
        {
            return -1;
        }
        return mCount++;
    }

    // Swap-removal of a live value: the last live value fills the hole and takes its active
    // flag along; the freed last slot gets a fresh default value. The entity moved into the
    // hole keeps its change flag, which is indexed by entity.
    void RemoveAt(int entity)
    {
        const int last = --mCount;
        const int hole = mSparse[entity];
        Policy::Release(mData[hole]);
        if (hole < last)
        {
            const int moved = mDense[last];
            mData[hole] = std::move(mData[last]);
            mDense[hole] = moved;
            mActive[hole] = mActive[last];
            mSparse[moved] = hole;
        }
        Policy::Reset(mData[last]);
        mSparse[entity] = -1;
        mDirty[entity] = 0;
        this->mMembership.Leave(entity);
    }
};

} // namespace TolvekEngine
