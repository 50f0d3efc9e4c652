#include "engine/core/ecs/EntityRegistry.h"

#include "engine/core/Logger.h"
#include "engine/core/components/Tags.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityEvents.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace TolvekEngine
{

namespace
{
// Room kept in the pending arrays, and the step in which the record array grows for a reused
// or given id.
constexpr size_t kPendingReserve = 100;
constexpr size_t kRecordGrowth = 50;

OrderedIdList* EditorEntityList()
{
    return &TolvekEditor::ECSEditorHandler::GetInstance().mEntities;
}

using Subscribers = std::vector<std::shared_ptr<IEventSystem>>;

// Where the per-entity events go: the editor's entity list (its handler is made, and
// subscribes, before the first event) and the subscribers of the two events. The world and
// the handler live until exit and the world's map never drops an entry, so a creation or
// destruction finds all three with one look-up made once.
struct EntityEventRoute
{
    OrderedIdList* mList;
    Subscribers* mAdd;
    Subscribers* mRemove;
};

const EntityEventRoute& Route()
{
    static const EntityEventRoute route = []
    {
        OrderedIdList* list = EditorEntityList();
        EventMap& map = ECSWorld::GetInstance().mEventMap;
        return EntityEventRoute{list, &map[std::type_index(typeid(AddEntityEvent))],
                                &map[std::type_index(typeid(RemoveEntityEvent))]};
    }();
    return route;
}

// True when the entity is alive and can be destroyed; otherwise prints why not.
bool CanDestroy(const EntityRegistry& registry, int entity)
{
    if (!IsValidEntityId(entity))
    {
        std::cout << "Error: entity does not fit" << std::endl;
        return false;
    }
    if (registry.mSparse[entity] == -1)
    {
        std::cout << "Entity does not exist" << std::endl;
        return false;
    }
    return true;
}
} // namespace

size_t Detail::NextComponentSlot()
{
    static size_t next = 0;
    return next++;
}

bool ChildSet::insert(int entity)
{
    if (contains(entity))
    {
        return false;
    }
    mIds.push_back(entity);
    return true;
}

size_t ChildSet::erase(int entity)
{
    const auto it = std::find(mIds.begin(), mIds.end(), entity);
    if (it == mIds.end())
    {
        return 0;
    }
    mIds.erase(it);
    return 1;
}

bool ChildSet::contains(int entity) const
{
    return std::find(mIds.begin(), mIds.end(), entity) != mIds.end();
}

EntityRegistry::EntityRegistry()
{
    mSparse.fill(-1);
    mDense.fill(0);
    mActive.fill(0);
    mPendingDestroy.reserve(kPendingReserve);
    mPendingUnparent.reserve(kPendingReserve);
}

void EntityRegistry::PublishAdd(int entity)
{
    const EntityEventRoute& route = Route();
    AddEntityEvent record{route.mList, entity};
    PublishEventInPlace(*route.mAdd, record);
}

int EntityRegistry::CreateEntity()
{
    if (mLiveCount == kMaxEntities || (mFreeIds.empty() && mNextId >= kMaxEntities))
    {
        return -1;
    }
    const int slot = mLiveCount++;
    int id;
    bool reused = !mFreeIds.empty();
    if (reused)
    {
        id = mFreeIds.front();
        mFreeIds.pop_front();
    }
    else
    {
        id = mNextId++;
    }
    mSparse[id] = slot;
    mDense[slot] = id;
    mActive[slot] = 1;
    if (static_cast<size_t>(slot) >= mRecords.size())
    {
        if (reused)
        {
            mRecords.resize(slot + kRecordGrowth);
        }
        else
        {
            mRecords.emplace_back();
        }
    }
    EntityRecord& record = mRecords[slot];
    record.mChildren.clear();
    record.mParent = -1;
    PublishAdd(id);
    return id;
}

int EntityRegistry::CreateEntityWithId(int entity)
{
    if (!IsValidEntityId(entity))
    {
        TV_ENGINE_LOG()->error("EntityRegistry::CreateEntityWithId (ID OUT OF RANGE) {0}", entity);
        return -1;
    }
    if (mSparse[entity] >= 0)
    {
        TV_ENGINE_LOG()->error("EntityRegistry::CreateEntityWithId (ID ALREADY ALIVE) {0}", entity);
        return -1;
    }
    // A freed id handed out here must not be handed out a second time by CreateEntity.
    const auto queued = std::find(mFreeIds.begin(), mFreeIds.end(), entity);
    if (queued != mFreeIds.end())
    {
        mFreeIds.erase(queued);
    }
    const int slot = mLiveCount++;
    mSparse[entity] = slot;
    mDense[slot] = entity;
    mActive[slot] = 1;
    if (static_cast<size_t>(slot) >= mRecords.size())
    {
        mRecords.resize(slot + kRecordGrowth);
    }
    EntityRecord& record = mRecords[slot];
    record.mChildren.clear();
    record.mParent = -1;
    mNextId = std::max(mNextId, entity) + 1;
    PublishAdd(entity);
    return entity;
}

void EntityRegistry::DestroyEntity(int entity)
{
    if (!CanDestroy(*this, entity))
    {
        return;
    }
    DestroyAlive(entity);
}

void EntityRegistry::DestroyAlive(int entity)
{
    if (!mRecords[mSparse[entity]].mChildren.empty())
    {
        DestroyChildren(entity);
    }
    // Destroying the children can have moved this entity to another slot.
    int slot = mSparse[entity];
    const int parent = mRecords[slot].mParent;
    if (parent >= 0)
    {
        RemoveChild(parent, entity);
    }
    --mLiveCount;
    mRecords[slot].mParent = -1;
    const int last = mLiveCount;
    if (slot < last)
    {
        // The last record moves into the hole; the hole's (already emptied) child set goes to
        // the freed slot, whose storage a later creation reuses.
        mRecords[slot].mParent = mRecords[last].mParent;
        mRecords[slot].mChildren.swap(mRecords[last].mChildren);
        mRecords[last].mParent = -1;
        mActive[slot] = mActive[last];
        const int moved = mDense[last];
        mDense[slot] = moved;
        mSparse[moved] = slot;
        mDense[last] = -1;
    }

    // Also unfiles an entity that was given a tag without carrying a Tags component, so a dead
    // id is never found by its tag.
    if (!mTagManager.mTagOfEntity.empty() || HasComponent<Tags>(entity))
    {
        RemoveTag(entity);
    }
    mComponentHolders.Sync(std::as_const(mComponentLists), mComponentLists.Version());
    mComponentHolders.ForEachHolder(entity,
                                    [entity](IComponentList& list) { list.Remove(entity); });
    const auto& scriptLists = mScriptSection.mScriptLists;
    mScriptHolders.Sync(scriptLists, scriptLists.Version());
    mScriptHolders.ForEachHolder(entity, [entity](IScriptList& list) { list.Remove(entity); });

    mSparse[entity] = -1;
    mFreeIds.push_back(entity);

    const EntityEventRoute& route = Route();
    RemoveEntityEvent record{route.mList, entity};
    PublishEventInPlace(*route.mRemove, record);
}

void EntityRegistry::DestroyEntityDeferred(int entity)
{
    if (!CanDestroy(*this, entity))
    {
        return;
    }
    mPendingDestroy.push_back(entity);
}

void EntityRegistry::FlushDestroyQueue()
{
    // Indexed: a destruction publishes an event whose subscribers may queue more.
    for (size_t i = 0; i < mPendingDestroy.size(); ++i)
    {
        const int entity = mPendingDestroy[i];
        if (mSparse[entity] >= 0)
        {
            DestroyAlive(entity);
        }
    }
    mPendingDestroy.clear();
}

void EntityRegistry::DestroyChildren(int entity)
{
    if (!IsAlive(entity))
    {
        return;
    }
    // A copy: each destruction swaps records, which moves the set being walked.
    const ChildSet& children = mRecords[mSparse[entity]].mChildren;
    const std::vector<int> ids(children.begin(), children.end());
    for (const int child : ids)
    {
        if (!IsAlive(child))
        {
            continue;
        }
        mRecords[mSparse[child]].mParent = -1;
        DestroyEntity(child);
    }
    mRecords[mSparse[entity]].mChildren.clear();
}

void EntityRegistry::EndFrameFlush()
{
    for (const auto& [parent, child] : mPendingUnparent)
    {
        if (!IsAlive(parent))
        {
            continue;
        }
        if (mRecords[mSparse[parent]].mChildren.erase(child) != 0 && IsAlive(child))
        {
            mRecords[mSparse[child]].mParent = -1;
        }
    }
    mPendingUnparent.clear();

    mScriptSection.FlushAllRemovals();
    for (auto& entry : mComponentLists)
    {
        entry.second->FlushRemovals();
    }
    mTagManager.FlushPendingRemovals();
    FlushDestroyQueue();
}

void EntityRegistry::ClearEntities()
{
    mPendingDestroy.clear();
    mPendingUnparent.clear();
    for (int slot = 0; slot < mLiveCount; ++slot)
    {
        mRecords[slot].mParent = -1;
        mRecords[slot].mChildren.clear();
    }
    mSparse.fill(-1);
    mDense.fill(-1);
    mActive.fill(1);
    mLiveCount = 0;
    mNextId = 0;
    mFreeIds.clear();

    for (auto& entry : mComponentLists)
    {
        entry.second->Clear();
    }
    mScriptSection.ClearAll();
    mTagManager.Clear();
    mScriptSection.SyncUpdateSwitches(true);

    ClearEntitiesEvent event;
    event.mEntityList = EditorEntityList();
    ECSWorld::GetInstance().Publish(event);
}

int EntityRegistry::DuplicateEntity(int source)
{
    const int copy = CreateEntity();
    if (copy == -1)
    {
        return -1;
    }
    for (auto& entry : mComponentLists)
    {
        entry.second->CopyTo(source, copy);
    }
    for (auto& entry : mScriptSection.mScriptLists)
    {
        entry.second->CopyTo(source, copy);
    }
    return copy;
}

void EntityRegistry::SetParent(int parent, int child)
{
    if (parent >= mNextId || parent == child)
    {
        return;
    }
    if (!IsAlive(parent) || !IsAlive(child))
    {
        TV_ENGINE_LOG()->warn("EntityRegistry::SetParent (ENTITY NOT ALIVE) {0} {1}", parent,
                              child);
        return;
    }
    // The child must not be the parent's ancestor, or the tree would become a cycle that
    // destruction and saving would follow without end.
    for (int up = mRecords[mSparse[parent]].mParent; up >= 0; up = mRecords[mSparse[up]].mParent)
    {
        if (up == child)
        {
            TV_ENGINE_LOG()->warn("EntityRegistry::SetParent (LINK WOULD MAKE A CYCLE) {0} {1}",
                                  parent, child);
            return;
        }
    }
    if (!mRecords[mSparse[parent]].mChildren.insert(child))
    {
        return;
    }
    EntityRecord& record = mRecords[mSparse[child]];
    if (record.mParent >= 0 && IsAlive(record.mParent))
    {
        mRecords[mSparse[record.mParent]].mChildren.erase(child);
    }
    record.mParent = parent;
}

void EntityRegistry::RemoveChild(int parent, int child)
{
    if (!IsAlive(parent))
    {
        return;
    }
    if (mRecords[mSparse[parent]].mChildren.erase(child) == 0)
    {
        return;
    }
    if (IsAlive(child))
    {
        mRecords[mSparse[child]].mParent = -1;
    }
}

const EntityRecord& EntityRegistry::GetEntityRecord(int entity) const
{
    if (!IsAlive(entity))
    {
        return mDefaultRecord;
    }
    return mRecords[mSparse[entity]];
}

void EntityRegistry::RemoveComponentByName(int entity, const std::string& name)
{
    const auto type = mComponentNames.find(name);
    if (type == mComponentNames.end())
    {
        TV_ENGINE_LOG()->warn("EntityRegistry::RemoveComponentByName (UNKNOWN COMPONENT) {0}",
                              name);
        return;
    }
    mComponentLists.at(type->second)->RemoveDeferred(entity);
    if (name == "Tags")
    {
        mTagManager.UnfileDeferred(GetComponent<Tags>(entity).mTagId, entity);
    }
}

void ComponentTraits<Tags>::AfterEntityRead(EntityRegistry& registry, Tags& tags, int entity)
{
    TagManager& tagManager = registry.mTagManager;
    // A second read of the same entity's tag (a scene that lists Tags twice, a re-read) only
    // changes the stored name; the entity stays in the set it was filed in.
    if (tagManager.mTagOfEntity.find(entity) != tagManager.mTagOfEntity.end())
    {
        return;
    }
    const int tagId = tagManager.GetOrCreateTagId(tags.mName.ToString());
    tags.mTagId = tagId;
    tagManager.mSets[tagId].Add(entity);
    tagManager.mTagOfEntity[entity] = tagId;
}

void EntityRegistry::RemoveTag(int entity)
{
    if (ComponentList<Tags>* list = FindList<Tags>())
    {
        list->Remove(entity);
    }
    mTagManager.Unfile(entity);
}

std::vector<std::type_index> EntityRegistry::GetComponentTypes(int entity) const
{
    std::vector<std::type_index> types;
    for (const auto& [type, list] : mComponentLists)
    {
        if (list->Has(entity))
        {
            types.push_back(type);
        }
    }
    return types;
}

std::vector<std::type_index> EntityRegistry::GetScriptTypes(int entity) const
{
    std::vector<std::type_index> types;
    for (const auto& [type, list] : mScriptSection.mScriptLists)
    {
        if (list->Has(entity))
        {
            types.push_back(type);
        }
    }
    return types;
}

std::vector<std::string> EntityRegistry::GetComponentNames() const
{
    std::vector<std::string> names;
    names.reserve(mComponentNames.size());
    for (const auto& entry : mComponentNames)
    {
        names.push_back(entry.first);
    }
    return names;
}

bool EntityRegistry::HasScriptByName(int entity, const std::string& name) const
{
    const IScriptList* list = mScriptSection.FindListByName(name);
    return list != nullptr && list->Has(entity);
}

} // namespace TolvekEngine
