#include "engine/core/containers/OrderedIdList.h"

#include <algorithm>

namespace TolvekEngine
{

namespace
{
// Holes are compacted once they outnumber the live entries and there are this many.
constexpr std::size_t kMinHolesToCompact = 64;
} // namespace

OrderedIdList::Chain& OrderedIdList::ChainOf(int id) const
{
    if (id >= 0 && id < kDirectIds)
    {
        if (mDirect.empty())
            mDirect.resize(kDirectIds);
        return mDirect[static_cast<std::size_t>(id)];
    }
    return mOthers[id];
}

void OrderedIdList::Append(int id) const
{
    const int position = static_cast<int>(mEntries.size());
    mEntries.push_back(id);
    mNext.push_back(kNone);
    Chain& chain = ChainOf(id);
    if (chain.mLast == kNone)
        chain.mFirst = position;
    else
        mNext[static_cast<std::size_t>(chain.mLast)] = position;
    chain.mLast = position;
}

void OrderedIdList::push_back(int id)
{
    if (mIndexStale)
        RebuildIndex();
    Append(id);
    ++mLive;
}

bool OrderedIdList::EraseFirst(int id)
{
    if (mIndexStale)
        RebuildIndex();
    Chain& chain = ChainOf(id);
    const int position = chain.mFirst;
    if (position == kNone)
        return false;
    const int next = mNext[static_cast<std::size_t>(position)];
    chain.mFirst = next;
    if (next == kNone)
        chain.mLast = kNone;
    mNext[static_cast<std::size_t>(position)] = kErased;
    ++mHoles;
    --mLive;
    if (mHoles >= kMinHolesToCompact && mHoles > mLive)
        Compact();
    return true;
}

void OrderedIdList::clear()
{
    mEntries.clear();
    mNext.clear();
    mDirect.clear();
    mOthers.clear();
    mHoles = 0;
    mIndexStale = false;
    mLive = 0;
}

void OrderedIdList::Compact() const
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mNext[i] != kErased)
            mEntries[kept++] = mEntries[i];
    }
    mEntries.resize(kept);
    mHoles = 0;
    RebuildIndex();
}

// The list holds no holes here: Compact closes them first, and the other callers come from a
// walk of the closed vector.
void OrderedIdList::RebuildIndex() const
{
    // Entries may have been rewritten through the iterators, so every chain is made again.
    std::fill(mDirect.begin(), mDirect.end(), Chain{});
    mOthers.clear();
    std::vector<int> entries;
    entries.swap(mEntries);
    mEntries.reserve(entries.size());
    mNext.clear();
    mNext.reserve(entries.size());
    for (const int id : entries)
        Append(id);
    mIndexStale = false;
}

const std::vector<int>& OrderedIdList::View() const
{
    if (mHoles > 0)
        Compact();
    return mEntries;
}

OrderedIdList::iterator OrderedIdList::begin()
{
    View();
    mIndexStale = true;
    return mEntries.begin();
}

OrderedIdList::iterator OrderedIdList::end()
{
    View();
    mIndexStale = true;
    return mEntries.end();
}

OrderedIdList::iterator OrderedIdList::erase(const_iterator first, const_iterator last)
{
    const auto at = mEntries.erase(first, last);
    const auto offset = at - mEntries.begin();
    RebuildIndex();
    mLive = mEntries.size();
    return mEntries.begin() + offset;
}

} // namespace TolvekEngine
