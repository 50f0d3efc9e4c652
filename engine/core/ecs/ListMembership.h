#pragma once

#include "engine/core/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TolvekEngine
{

// A list's share of the registry's record of which lists hold each entity: one bit of a word per
// entity id, set and cleared by the list itself on every add and removal, so that destroying an
// entity visits only the lists that hold it instead of every registered type.
//
// A copy of a list starts without a share (it is asked like a list that keeps no record), and
// the share is never assigned, since the members it describes are the list's own.
class ListMembership
{
public:
    ListMembership() = default;
    ListMembership(const ListMembership&) {}
    ListMembership& operator=(const ListMembership&) = delete;

    // Names the list's dense ids and count, from which Attach marks the members already held.
    void Track(const std::vector<int>* dense, const int* count)
    {
        mDense = dense;
        mCount = count;
    }
    // Whether the list keeps the record (it called Track).
    bool Reports() const { return mDense != nullptr; }

    // Starts recording into words (one per entity id) under the bit, marking the present members.
    void Attach(std::uint64_t* words, unsigned bit)
    {
        mWords = words;
        mBitIndex = bit;
        mBit = std::uint64_t{1} << bit;
        const std::size_t count = Members(*mDense, *mCount);
        for (std::size_t slot = 0; slot < count; ++slot)
        {
            const int entity = (*mDense)[slot];
            if (IsValidEntityId(entity))
            {
                mWords[entity] |= mBit;
            }
        }
    }
    void Detach()
    {
        mWords = nullptr;
        mBit = 0;
    }
    bool IsAttachedTo(const std::uint64_t* words) const { return mWords == words; }
    bool IsAttached() const { return mWords != nullptr; }
    unsigned BitIndex() const { return mBitIndex; }

    // The entity became a member; entity is a valid id.
    void Join(int entity)
    {
        if (mWords != nullptr)
        {
            mWords[entity] |= mBit;
        }
    }
    // The entity is no member any more; entity is a valid id.
    void Leave(int entity)
    {
        if (mWords != nullptr)
        {
            mWords[entity] &= ~mBit;
        }
    }

    // Every member of the list (its first count dense ids) left.
    void LeaveAll(const std::vector<int>& dense, int count)
    {
        if (mWords == nullptr)
        {
            return;
        }
        const std::size_t members = Members(dense, count);
        for (std::size_t slot = 0; slot < members; ++slot)
        {
            if (IsValidEntityId(dense[slot]))
            {
                mWords[dense[slot]] &= ~mBit;
            }
        }
    }

private:
    // The number of dense slots that hold members; a count set past the array (as a test of a
    // full list does) is read as the array's length.
    static std::size_t Members(const std::vector<int>& dense, int count)
    {
        const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
        return wanted < dense.size() ? wanted : dense.size();
    }

    const std::vector<int>* mDense = nullptr;
    const int* mCount = nullptr;
    std::uint64_t* mWords = nullptr;
    std::uint64_t mBit = 0;
    unsigned mBitIndex = 0;
};

} // namespace TolvekEngine
