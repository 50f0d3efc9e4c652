#pragma once

#include "engine/core/ecs/Entity.h"
#include "engine/core/ecs/ListMembership.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace TolvekEngine
{

// The registry's side of ListMembership for one map of lists (component or script lists): which
// list holds each entity, so that a destruction reaches only those lists, in the map's order.
//
// The first 64 lists of the map that keep the record are attached under their position. A list
// that keeps none (a stand-in filed by hand, a copy), one past the 64th or one already attached
// to another registry is asked on every destruction, as all lists were before; the walk then
// goes over the whole map so that the order stays the map's.
template <typename List> class MembershipIndex
{
public:
    static constexpr std::size_t kMaxRecorded = 64;

    MembershipIndex() { mWords.fill(0); }
    // A copy shares the lists but not their record: it starts empty and finds the lists
    // attached to the source, which it then asks on every destruction.
    MembershipIndex(const MembershipIndex&) : MembershipIndex() {}
    MembershipIndex& operator=(const MembershipIndex&) = delete;
    ~MembershipIndex() { DetachAll(); }

    // Brings the index up to date with the map when its version differs from the last call.
    template <typename Map> void Sync(const Map& lists, std::uint64_t version)
    {
        if (!mSynced || version != mVersion)
        {
            Rebuild(lists, version);
        }
    }

    // Calls visit(list) for every list that may hold the entity (a valid id), in map order. A
    // visit may change the entity's memberships; the walk reads them again after each visit.
    template <typename Visit> void ForEachHolder(int entity, Visit&& visit)
    {
        const std::uint64_t* word = &mWords[static_cast<std::size_t>(entity)];
        if (mMixed)
        {
            for (std::size_t i = 0; i < mLists.size(); ++i)
            {
                if (!mRecorded[i] || (*word & (std::uint64_t{1} << i)) != 0)
                {
                    visit(*mLists[i]);
                }
            }
            return;
        }
        for (std::uint64_t pending = *word; pending != 0;)
        {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(pending));
            visit(*mLists[bit]);
            // Only the lists after this one are still to come.
            const std::uint64_t done =
                bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << bit) - 1;
            pending = *word & ~done;
        }
    }

private:
    template <typename Map> void Rebuild(const Map& lists, std::uint64_t version)
    {
        mSynced = true;
        mVersion = version;
        std::vector<std::shared_ptr<List>> next;
        next.reserve(lists.size());
        for (const auto& entry : lists)
        {
            next.push_back(entry.second);
        }
        for (std::size_t i = 0; i < mLists.size(); ++i)
        {
            List* old = mLists[i].get();
            if (old != nullptr && old->mMembership.IsAttachedTo(mWords.data()) &&
                old->mMembership.BitIndex() == i && (i >= next.size() || next[i].get() != old))
            {
                old->mMembership.Detach();
            }
        }
        mRecorded.assign(next.size(), false);
        mMixed = false;
        for (std::size_t i = 0; i < next.size(); ++i)
        {
            ListMembership& membership = next[i]->mMembership;
            const bool mine = membership.IsAttachedTo(mWords.data());
            if (!mine && !membership.IsAttached() && membership.Reports() && i < kMaxRecorded)
            {
                ClearBit(i);
                membership.Attach(mWords.data(), static_cast<unsigned>(i));
            }
            mRecorded[i] = membership.IsAttachedTo(mWords.data()) && membership.BitIndex() == i;
            mMixed = mMixed || !mRecorded[i];
        }
        mLists = std::move(next);
    }

    void ClearBit(std::size_t bit)
    {
        const std::uint64_t keep = ~(std::uint64_t{1} << bit);
        for (std::uint64_t& word : mWords)
        {
            word &= keep;
        }
    }

    void DetachAll()
    {
        for (const auto& list : mLists)
        {
            if (list->mMembership.IsAttachedTo(mWords.data()))
            {
                list->mMembership.Detach();
            }
        }
    }

    std::array<std::uint64_t, kMaxEntities> mWords;
    std::vector<std::shared_ptr<List>> mLists;
    std::vector<bool> mRecorded;
    std::uint64_t mVersion = 0;
    bool mSynced = false;
    bool mMixed = false;
};

} // namespace TolvekEngine
