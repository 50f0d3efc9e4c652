#pragma once

#include "engine/core/Logger.h"
#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/ecs/Entity.h"
#include "engine/core/ecs/IComponentList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// The storage of one component type: a sparse set. mSparse maps an entity to the dense slot of
// its value; slots 0 to mCount - 1 of mDense / mActive / mData hold the live values without
// holes, so systems walk one type as a packed array. Slots at or beyond mCount are left over
// from earlier use and always hold a default value, which Add reuses without building a new one.
//
// Readers (the registry's accessors, views, serializer adaptors, systems) use the arrays
// directly; they may write into the values they obtain but never resize or reorder the arrays.
// A reference to a value stays valid only until the next add to or removal from this list.
template <typename T> class ComponentList final : public IComponentList
{
    using Traits = ComponentTraits<T>;

public:
    ComponentList()
    {
        if (mDense.capacity() < kInitialCapacity)
        {
            mDense.reserve(kInitialCapacity);
        }
        if (mData.capacity() < kInitialCapacity)
        {
            mData.reserve(kInitialCapacity);
        }
        // Slot 0 is made up front (entity -1, default value, flag set) and taken over by the
        // first Add.
        mData.emplace_back();
        mSparse.push_back(-1);
        mDense.push_back(-1);
        mActive.push_back(1);
        mDirty.push_back(0);
        if (mPendingRemovals.capacity() < kInitialCapacity)
        {
            mPendingRemovals.reserve(kInitialCapacity);
        }
        mMembership.Track(&mDense, &mCount);
    }

    // No type hook runs here: the physics and audio services may already be gone at exit.
    ~ComponentList() override = default;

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
        if (static_cast<size_t>(slot) < mDense.size())
        {
            // A left-over slot already holds a default value.
            mDense[slot] = entity;
            mActive[slot] = 1;
            if constexpr (Traits::kHasOwner)
            {
                Traits::SetOwner(mData[slot], entity);
            }
            if constexpr (Traits::kHasAudioSlot)
            {
                Traits::OnSlotReuse(mData[slot]);
            }
        }
        else
        {
            mDense.push_back(entity);
            if constexpr (Traits::kHasOwner)
            {
                mData.push_back(Traits::MakeOwned(entity));
            }
            else
            {
                mData.emplace_back();
            }
            mActive.push_back(1);
        }
        mSparse[entity] = slot;
        mMembership.Join(entity);
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::AcquireSlot(mData[slot]);
        }
    }

    void Clear() override
    {
        mPendingRemovals.clear();
        mMembership.LeaveAll(mDense, mCount);
        if constexpr (Traits::kHasOwner)
        {
            for (T& value : mData)
            {
                Traits::Release(value);
            }
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::ResetSlots();
        }
        std::fill(mSparse.begin(), mSparse.end(), -1);
        for (T& value : mData)
        {
            ResetToDefault(value);
        }
        mCount = 0;
    }

    bool Has(int entity) const override
    {
        return static_cast<size_t>(static_cast<unsigned>(entity)) < mSparse.size() &&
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
                Overwrite(mData[mSparse[destination]], mData[mSparse[source]], destination);
            }
            return;
        }
        CopyTo(source, destination);
    }

    void FlushRemovals() override
    {
        const size_t n = mPendingRemovals.size();
        for (size_t i = 0; i < n; ++i)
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
        if constexpr (Traits::kHasOwner)
        {
            // A template never holds a live entity's physics object.
            Traits::Object(it->second) = nullptr;
        }
    }

    void ApplyArchetype(int entity, int archetypeId) override
    {
        if constexpr (Traits::kKeepOnApplyArchetype)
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
                IComponentList* self = this;
                self->Add(entity);
                if (!Has(entity))
                {
                    return;
                }
            }
            Overwrite(mData[mSparse[entity]], it->second, entity);
        }
    }

    // Adds the entity with a copy of value and the given active flag; nothing when the entity
    // has a value already. value may live in this list.
    void AddWithValue(int entity, const T& value, bool active = true)
    {
        const int slot = ClaimSlot(entity);
        if (slot < 0)
        {
            return;
        }
        if (static_cast<size_t>(slot) < mDense.size())
        {
            mDense[slot] = entity;
            mData[slot] = value;
            mActive[slot] = active ? 1 : 0;
        }
        else
        {
            mDense.push_back(entity);
            mData.push_back(value);
            mActive.push_back(active ? 1 : 0);
        }
        mSparse[entity] = slot;
        mMembership.Join(entity);
        if constexpr (Traits::kHasOwner)
        {
            // The copy belongs to the new entity and gets its own object when its body is built;
            // it must never reach (and later free) the source's object.
            Traits::SetOwner(mData[slot], entity);
            Traits::Object(mData[slot]) = nullptr;
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::AcquireSlot(mData[slot]);
        }
        if constexpr (Traits::kUnbindCopies)
        {
            Traits::Unbind(mData[slot]);
        }
    }

    // The template stored under the id, made from a fresh default value when there is none.
    T& GetOrAddArchetype(int archetypeId)
    {
        return mArchetypes.try_emplace(archetypeId).first->second;
    }

    // The entity's value, or the shared default when it has none.
    T& Get(int entity) { return Has(entity) ? mData[mSparse[entity]] : mDefault; }

    bool IsDirty(int entity) const
    {
        return static_cast<size_t>(static_cast<unsigned>(entity)) < mDirty.size() &&
               mDirty[entity] != 0;
    }

    void SetDirty(int entity, bool dirty)
    {
        if (static_cast<size_t>(static_cast<unsigned>(entity)) < mDirty.size())
        {
            mDirty[entity] = dirty ? 1 : 0;
        }
    }

    std::vector<int> mSparse;
    std::vector<int> mDense;
    // One flag byte per dense slot (views test it for every entity they visit, and a byte is
    // cheaper to read than a packed bit) and one per entity id.
    std::vector<std::uint8_t> mActive;
    std::vector<std::uint8_t> mDirty;
    std::vector<T> mData;
    std::vector<int> mPendingRemovals;
    std::unordered_map<int, T> mArchetypes;
    int mCount = 0;
    T mDefault;

private:
    static constexpr size_t kInitialCapacity = 200;
    static constexpr int kSparseSlack = 200;

    // Range test and growth of the entity-indexed arrays; false refuses the id.
    bool Reserve(int entity)
    {
        if (!IsValidEntityId(entity))
        {
            TV_ENGINE_LOG()->error("ComponentList::Add (ENTITY OUT OF RANGE) {0}", entity);
            return false;
        }
        if (static_cast<size_t>(entity) >= mSparse.size())
        {
            mSparse.resize(static_cast<size_t>(entity) + kSparseSlack, -1);
            mDirty.resize(static_cast<size_t>(entity) + kSparseSlack, 0);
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

    // A freshly built default value in place: no temporary to copy, and every member is reset,
    // also those that a type's copy assignment leaves alone.
    static void ResetToDefault(T& value)
    {
        std::destroy_at(&value);
        // Default-initialised: the constructor and member initialisers set every member, and
        // value-initialisation would first clear the whole object for nothing.
        ::new (static_cast<void*>(&value)) T;
    }

    // Writes src over an existing value of owner. A physics value keeps its own object: taking
    // the source's would let two values free one object, and dropping its own would leave a body
    // in the world that nothing refers to.
    void Overwrite(T& destination, const T& src, int owner)
    {
        if constexpr (Traits::kHasOwner)
        {
            auto own = Traits::Object(destination);
            destination = src;
            Traits::Object(destination) = own;
            Traits::SetOwner(destination, owner);
        }
        else
        {
            (void)owner;
            destination = src;
        }
        if constexpr (Traits::kUnbindCopies)
        {
            Traits::Unbind(destination);
        }
    }

    // Swap-removal of a live value: the last live value fills the hole and takes its active
    // flag along; the freed last slot is reset to a fresh default value.
    void RemoveAt(int entity)
    {
        --mCount;
        const int last = mCount;
        const int hole = mSparse[entity];
        if constexpr (Traits::kHasOwner)
        {
            Traits::Release(mData[hole]);
        }
        if constexpr (Traits::kHasAudioSlot)
        {
            Traits::ReleaseSlot(mData[hole]);
        }
        if (hole < last)
        {
            const int moved = mDense[last];
            mData[hole] = std::move(mData[last]);
            mDense[hole] = moved;
            mActive[hole] = mActive[last];
            mSparse[moved] = hole;
        }
        ResetToDefault(mData[last]);
        mSparse[entity] = -1;
        mDirty[entity] = 0;
        mMembership.Leave(entity);
    }
};

} // namespace TolvekEngine
