#include "engine/core/containers/OrderedIdList.h"

#include <algorithm>

namespace TolvekEngine
{

// The slow side of ChainOf: the first use of the direct range, or an id outside it.
OrderedIdList::Chain& OrderedIdList::ChainOfOther(int id) const
{
    if (id >= 0 && id < kDirectIds)
    {
        mDirect.resize(kDirectIds);
        return mDirect[static_cast<std::size_t>(id)];
    }
    return mOthers[id];
}

void OrderedIdList::clear()
{
    mEntries.clear();
    mNext.clear();
    mDirect.clear();
    mOthers.clear();
    mHoles = 0;
    mBase = 0;
    mIndexStale = false;
    mLive = 0;
}

void OrderedIdList::DropNewest() const
{
    mEntries.pop_back();
    mNext.pop_back();
    while (!mNext.empty() && mNext.back() == kErased)
    {
        mEntries.pop_back();
        mNext.pop_back();
        --mHoles;
    }
    if (mEntries.empty())
        mBase = 0;
}

void OrderedIdList::Compact() const
{
    std::size_t leading = 0;
    while (leading < mNext.size() && mNext[leading] == kErased)
        ++leading;
    // Holes only at the front (the oldest entries erased first): positions stay as they are.
    // The base is kept well inside the range of int; past that, the entries are renumbered.
    if (leading == mHoles && mBase < kMaxBase - static_cast<int>(leading))
    {
        const auto cut = static_cast<std::ptrdiff_t>(leading);
        mEntries.erase(mEntries.begin(), mEntries.begin() + cut);
        mNext.erase(mNext.begin(), mNext.begin() + cut);
        mBase += static_cast<int>(leading);
        mHoles = 0;
        return;
    }
    // Only the kept ids can have chains (an id whose entries are all erased has none), so only
    // theirs are renumbered: the walk stays proportional to the list, not to the id range.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mNext[i] != kErased)
        {
            const int id = mEntries[i];
            ChainOf(id) = Chain{};
            mEntries[kept++] = id;
        }
    }
    mEntries.resize(kept);
    mNext.resize(kept);
    mHoles = 0;
    mBase = 0;
    for (std::size_t i = 0; i < kept; ++i)
    {
        const int position = static_cast<int>(i);
        mNext[i] = kNone;
        Chain& chain = ChainOf(mEntries[i]);
        if (chain.mLast == kNone)
            chain.mFirst = position;
        else
            mNext[Index(chain.mLast)] = position;
        chain.mLast = position;
    }
}

// The list holds no holes here: the callers come from a walk of the closed vector, whose entries
// may have been rewritten, so every chain is made again.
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
    mBase = 0;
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
