#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TolvekEngine
{

// An index map from small non-negative int32 keys to values, kept in dense slots. The slot order
// decides how the navigation builder numbers columns, spans and regions, so insertion and removal
// follow fixed rules: a new key takes the next slot, and a removed key's slot is filled by the
// last slot's key and value. T is held by value; a default-constructed T is the empty value.
template <typename T> class SparseSet
{
public:
    // The slot given to a new key, or -1 when the key is already present or negative. The new
    // slot holds an empty value that the caller then sets through Value(slot).
    int32_t Insert(int32_t key)
    {
        if (key < 0)
        {
            return -1;
        }
        if (static_cast<std::size_t>(key) >= mSparse.size())
        {
            mSparse.resize(static_cast<std::size_t>(key) + kGrowth, -1);
        }
        if (mSparse[key] >= 0)
        {
            return -1;
        }
        const int32_t slot = mCount++;
        if (static_cast<std::size_t>(slot) < mDenseKeys.size())
        {
            mDenseKeys[slot] = key;
            mValues[slot] = T{};
        }
        else
        {
            mDenseKeys.push_back(key);
            mValues.emplace_back();
        }
        mSparse[key] = slot;
        return slot;
    }

    // The value stored under key, or the shared empty value for an absent key.
    const T& Get(int32_t key) const
    {
        const int32_t slot = SlotOf(key);
        return slot >= 0 ? mValues[slot] : mDefault;
    }

    // The value stored under key for changing it, or null for an absent key.
    T* Find(int32_t key)
    {
        const int32_t slot = SlotOf(key);
        return slot >= 0 ? &mValues[slot] : nullptr;
    }

    // Whether key is present.
    bool Contains(int32_t key) const { return SlotOf(key) >= 0; }

    // The slot of key, -1 when absent.
    int32_t SlotOf(int32_t key) const
    {
        if (key < 0 || static_cast<std::size_t>(key) >= mSparse.size())
        {
            return -1;
        }
        return mSparse[key];
    }

    // Drops key and its value; the last slot's key and value move into the freed slot.
    void Remove(int32_t key)
    {
        const int32_t slot = SlotOf(key);
        if (slot < 0)
        {
            return;
        }
        const int32_t last = --mCount;
        if (slot < last)
        {
            const int32_t movedKey = mDenseKeys[last];
            mDenseKeys[slot] = movedKey;
            mValues[slot] = std::move(mValues[last]);
            mSparse[movedKey] = slot;
        }
        mValues[last] = T{};
        mSparse[key] = -1;
    }

    // Drops every key; the set then numbers new keys from slot 0 again, as a fresh one would.
    void Clear()
    {
        for (int32_t slot = 0; slot < mCount; ++slot)
        {
            mSparse[mDenseKeys[slot]] = -1;
        }
        mCount = 0;
    }

    // Number of live slots (slots 0 to Count() - 1).
    int32_t Count() const { return mCount; }

    // The key of a live slot.
    int32_t Key(int32_t slot) const { return mDenseKeys[slot]; }

    // The value of a live slot.
    T& Value(int32_t slot) { return mValues[slot]; }
    const T& Value(int32_t slot) const { return mValues[slot]; }

private:
    // How far past a new key the key table grows at once.
    static constexpr std::size_t kGrowth = 200;

    std::vector<int32_t> mSparse;
    std::vector<int32_t> mDenseKeys;
    std::vector<T> mValues;
    T mDefault{};
    int32_t mCount = 0;
};

} // namespace TolvekEngine
