#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// A list of ids in append order whose erase takes out the first occurrence of an id and keeps
// the order of the rest, as a vector with a find and an erase would, but in constant amortised
// time: an erased entry leaves a hole that is compacted away once holes outnumber live
// entries, and every id keeps the chain of its positions. Duplicates and ids that are not in
// the list are allowed.
//
// Positions count appends since the last renumbering, so that the two common patterns need no
// renumbering at all: erasing the newest entry shortens the arrays, and holes that all lie at
// the front are cut off by moving the base.
//
// Reading it as a vector (the conversion, begin and end) first closes the holes. Writing
// through the non-const iterators is allowed; the positions are rebuilt before the next use.
class OrderedIdList
{
public:
    using iterator = std::vector<int>::iterator;
    using const_iterator = std::vector<int>::const_iterator;

    // Appends the id at the end.
    void push_back(int id);
    // Takes out the first occurrence of the id; false when the list does not hold it.
    bool EraseFirst(int id);
    void clear();

    std::size_t size() const { return mLive; }
    bool empty() const { return mLive == 0; }

    // The live ids in order, without holes.
    operator const std::vector<int>&() const { return View(); }
    const std::vector<int>& View() const;
    const_iterator begin() const { return View().begin(); }
    const_iterator end() const { return View().end(); }
    iterator begin();
    iterator end();
    // Erases the range of the vector begin() and end() walk.
    iterator erase(const_iterator first, const_iterator last);

private:
    static constexpr int kNone = -1;
    static constexpr int kErased = -2;
    // Ids in this range keep their chain ends in arrays; others in a map.
    static constexpr int kDirectIds = 8192;
    // Holes are compacted once they outnumber the live entries and there are this many.
    static constexpr std::size_t kMinHolesToCompact = 64;
    // The base is renumbered away before it comes near the end of int.
    static constexpr int kMaxBase = 1 << 30;

    struct Chain
    {
        int mFirst = kNone;
        int mLast = kNone;
    };

    Chain& ChainOf(int id) const;
    Chain& ChainOfOther(int id) const;
    std::size_t Index(int position) const { return static_cast<std::size_t>(position - mBase); }
    void Append(int id) const;
    void Compact() const;
    // Drops the newest entry (just erased) and the holes before it.
    void DropNewest() const;
    void RebuildIndex() const;

    // Entries in append order; mNext[i] is the position of the next occurrence of mEntries[i]
    // (kNone for none), or kErased for a hole.
    mutable std::vector<int> mEntries;
    mutable std::vector<int> mNext;
    mutable std::vector<Chain> mDirect;
    mutable std::unordered_map<int, Chain> mOthers;
    mutable std::size_t mHoles = 0;
    // The position of mEntries[0].
    mutable int mBase = 0;
    mutable bool mIndexStale = false;
    std::size_t mLive = 0;
};

// The entity events append and erase on every creation and destruction, so these stay inline.

inline OrderedIdList::Chain& OrderedIdList::ChainOf(int id) const
{
    if (id >= 0 && id < kDirectIds && !mDirect.empty())
        return mDirect[static_cast<std::size_t>(id)];
    return ChainOfOther(id);
}

inline void OrderedIdList::Append(int id) const
{
    const int position = mBase + static_cast<int>(mEntries.size());
    mEntries.push_back(id);
    mNext.push_back(kNone);
    Chain& chain = ChainOf(id);
    if (chain.mLast == kNone)
        chain.mFirst = position;
    else
        mNext[Index(chain.mLast)] = position;
    chain.mLast = position;
}

inline void OrderedIdList::push_back(int id)
{
    if (mIndexStale)
        RebuildIndex();
    Append(id);
    ++mLive;
}

inline bool OrderedIdList::EraseFirst(int id)
{
    if (mIndexStale)
        RebuildIndex();
    Chain& chain = ChainOf(id);
    const int position = chain.mFirst;
    if (position == kNone)
        return false;
    const std::size_t index = Index(position);
    const int next = mNext[index];
    chain.mFirst = next;
    if (next == kNone)
        chain.mLast = kNone;
    --mLive;
    if (index + 1 == mEntries.size())
    {
        DropNewest();
        return true;
    }
    mNext[index] = kErased;
    ++mHoles;
    if (mHoles >= kMinHolesToCompact && mHoles > mLive)
        Compact();
    return true;
}

} // namespace TolvekEngine
