/*
 * Gives tag names small ids and records one current tag per entity, with a sparse set of members
 * per tag. SetTag and SetTagById go through File, which adds the entity to its new set at once but
 * only queues its removal from the former one. FlushPendingRemovals later checks that queue
 * against mTagOfEntity, so it belongs after the frame's walks over the sets.
 */
#include "engine/core/ecs/TagManager.h"

#include "engine/core/components/Tags.h"

#include <atomic>

namespace TolvekEngine
{

namespace
{
// Adding entity 1000 to an empty set makes mSparse 1200 long, so the next 199 ids need no resize.
constexpr int kSparseSlack = 200;
}

void TagSet::Add(int entity)
{
    if (entity < 0)
    {
        return;
    }
    if (static_cast<size_t>(entity) >= mSparse.size())
    {
        mSparse.resize(static_cast<size_t>(entity) + kSparseSlack, -1);
    }
    if (mSparse[entity] >= 0)
    {
        return;
    }
    const int position = mCount++;
    // Remove never shrinks mDense, so slots from mCount on hold leftovers; they are reused first,
    // and readers must stop at mCount.
    if (static_cast<size_t>(position) < mDense.size())
    {
        mDense[position] = entity;
    }
    else
    {
        mDense.push_back(entity);
    }
    mSparse[entity] = position;
}

void TagSet::Remove(int entity)
{
    if (!Contains(entity))
    {
        return;
    }
    const int position = mSparse[entity];
    --mCount;
    // With 5, 8, 9 in mDense, removing 5 moves 9 into slot 0 and sets mSparse[9] to 0. The last
    // member sits at mCount already and needs no move.
    if (position < mCount)
    {
        const int moved = mDense[mCount];
        mDense[position] = moved;
        mSparse[moved] = position;
    }
    mSparse[entity] = -1;
}

bool TagSet::Contains(int entity) const
{
    // A negative entity becomes a huge unsigned value, so this one comparison rejects it before
    // the array is read.
    return static_cast<size_t>(static_cast<unsigned>(entity)) < mSparse.size() &&
           mSparse[entity] >= 0;
}

void TagSet::Clear()
{
    mPendingRemoval.clear();
    std::fill(mSparse.begin(), mSparse.end(), -1);
    mCount = 0;
}

int TagManager::GetOrCreateTagId(std::string_view name)
{
    const auto found = mIdsByName.find(name);
    if (found != mIdsByName.end())
    {
        return found->second;
    }
    const int id = mNextTagId++;
    mIdsByName.emplace(std::string(name), id);
    mNamesById.emplace(id, std::string(name));
    mSets.try_emplace(id);
    // A -1 cached for this name is now stale; the new version makes TagIdCache look its names up
    // again.
    mNamesVersion = NextNamesVersion();
    return id;
}

uint64_t TagManager::NextNamesVersion()
{
    // Starts at 1 because TagIdCache begins with 0. Relaxed order is enough, as only the
    // distinctness of the values matters.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int TagManager::FindTagId(std::string_view name) const
{
    const auto found = mIdsByName.find(name);
    return found != mIdsByName.end() ? found->second : -1;
}

int TagManager::GetTagOfEntity(int entity) const
{
    const auto found = mTagOfEntity.find(entity);
    return found != mTagOfEntity.end() ? found->second : -1;
}

int TagManager::FirstEntityWithTag(std::string_view name) const
{
    const int id = FindTagId(name);
    if (id < 0)
    {
        return -1;
    }
    const auto set = mSets.find(id);
    if (set == mSets.end() || set->second.mCount == 0)
    {
        return -1;
    }
    return set->second.mDense[0];
}

void TagManager::SetTag(Tags& value, std::string_view name, int entity)
{
    const int id = FindTagId(name);
    if (id >= 0)
    {
        File(value, id, entity);
    }
}

void TagManager::SetTagById(Tags& value, int tagId, int entity)
{
    if (mSets.find(tagId) != mSets.end())
    {
        File(value, tagId, entity);
    }
}

void TagManager::File(Tags& value, int tagId, int entity)
{
    const auto filed = mTagOfEntity.find(entity);
    if (filed != mTagOfEntity.end())
    {
        TagSet& former = mSets[filed->second];
        if (former.Contains(entity))
        {
            former.mPendingRemoval.push_back(entity);
        }
    }
    mSets[tagId].Add(entity);
    mTagOfEntity[entity] = tagId;
    const auto name = mNamesById.find(tagId);
    value.mName = FixedString<32>(name != mNamesById.end() ? name->second.c_str() : "");
    value.mTagId = tagId;
}

void TagManager::RemoveEntity(Tags& value, int entity)
{
    const auto set = mSets.find(value.mTagId);
    if (set == mSets.end())
    {
        return;
    }
    set->second.Remove(entity);
    mTagOfEntity.erase(entity);
}

void TagManager::Unfile(int entity)
{
    // Most destroyed entities were never filed; an empty map is not worth hashing into.
    if (mTagOfEntity.empty())
    {
        return;
    }
    const auto filed = mTagOfEntity.find(entity);
    if (filed == mTagOfEntity.end())
    {
        return;
    }
    const auto set = mSets.find(filed->second);
    if (set != mSets.end())
    {
        set->second.Remove(entity);
    }
    mTagOfEntity.erase(filed);
}

void TagManager::UnfileDeferred(int tagId, int entity)
{
    const auto set = mSets.find(tagId);
    if (set == mSets.end())
    {
        return;
    }
    if (set->second.Contains(entity))
    {
        set->second.mPendingRemoval.push_back(entity);
    }
    // With the entry gone, the flush carries the removal out, unless the entity is filed under
    // tagId again first.
    mTagOfEntity.erase(entity);
}

void TagManager::FlushPendingRemovals()
{
    for (auto& [id, set] : mSets)
    {
        for (const int entity : set.mPendingRemoval)
        {
            // An entity going from tag 1 to 2 and back to 1 within a frame is queued in both sets;
            // the map says 1, so only set 2 loses it.
            const auto filed = mTagOfEntity.find(entity);
            if (filed == mTagOfEntity.end() || filed->second != id)
            {
                set.Remove(entity);
            }
        }
        set.mPendingRemoval.clear();
    }
}

void TagManager::Clear()
{
    for (auto& [id, set] : mSets)
    {
        set.Clear();
    }
    mTagOfEntity.clear();
}

} // namespace TolvekEngine
