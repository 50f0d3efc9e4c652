#pragma once

#include "engine/core/containers/OrderedMap.h"
#include "engine/core/ecs/ComponentList.h"
#include "engine/core/ecs/ComponentView.h"
#include "engine/core/ecs/Entity.h"
#include "engine/core/ecs/IComponentList.h"
#include "engine/core/ecs/MembershipIndex.h"
#include "engine/core/ecs/ScriptSection.h"
#include "engine/core/ecs/TagManager.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// The ids of an entity's direct children, in the order they were linked. A small vector: an
// entity has few children, and a fixed order keeps saved scenes and destruction order the same
// on every run.
class ChildSet
{
public:
    using const_iterator = std::vector<int>::const_iterator;

    // Appends the id; false when it is a member already.
    bool insert(int entity);
    // Removes the id, keeping the order of the others; the number removed (0 or 1).
    size_t erase(int entity);
    bool contains(int entity) const;
    size_t count(int entity) const { return contains(entity) ? 1 : 0; }
    size_t size() const { return mIds.size(); }
    bool empty() const { return mIds.empty(); }
    void clear() { mIds.clear(); }
    void swap(ChildSet& other) noexcept { mIds.swap(other.mIds); }
    const_iterator begin() const { return mIds.begin(); }
    const_iterator end() const { return mIds.end(); }

private:
    std::vector<int> mIds;
};

struct EntityRecord
{
    int mParent = -1;
    ChildSet mChildren;
};

namespace Detail
{
size_t NextComponentSlot();

inline constexpr size_t kNoComponentSlot = ~size_t{0};

// A small number per component type, given at the type's first registration in any registry,
// so that the typed accessors find a list with one array read instead of a hash look-up. A
// plain constant-initialised variable: reading it needs no guard, so a loop of look-ups keeps
// the list's arrays in registers.
template <typename T> inline size_t gComponentSlot = kNoComponentSlot;
} // namespace Detail

// The entity store of the world: live ids, parent and child links, the freed-id queue, the
// component lists, the script section, the tags and the prefab names.
//
// Walks over all component lists use registration order (EntityNameComponent first), as walks
// over the script lists do; nothing depends on the order of a hash map.
class EntityRegistry
{
public:
    EntityRegistry();

    // A new id (the oldest freed id first, else the next fresh one), or -1 when none is left.
    int CreateEntity();
    // Makes the given id alive, as the scene reader does with saved ids. Refuses (logs,
    // returns -1) an id outside 0 to 5999 or one that is alive; otherwise returns the id.
    int CreateEntityWithId(int entity);
    // Destroys the entity now, its children (and theirs) first.
    void DestroyEntity(int entity);
    // Queues the entity for destruction at the end of the frame.
    void DestroyEntityDeferred(int entity);
    void FlushDestroyQueue();
    // The end-of-frame pass: pending unparenting, script removals, component removals, tag
    // removals, then deferred destruction.
    void EndFrameFlush();
    // Removes every entity; ids start again from 0. Registered types and prefabs stay.
    void ClearEntities();
    // A new entity with copies of the source's components and scripts (not its children), or
    // -1 when no id is free.
    int DuplicateEntity(int source);

    void SetParent(int parent, int child);
    void RemoveChild(int parent, int child);
    void DestroyChildren(int entity);
    // The entity's record, or a record with parent -1 and no children for a dead id.
    const EntityRecord& GetEntityRecord(int entity) const;

    bool IsAlive(int entity) const { return IsValidEntityId(entity) && mSparse[entity] >= 0; }
    int GetLiveCount() const { return mLiveCount; }

    // Deferred removal of the component with the given short name.
    void RemoveComponentByName(int entity, const std::string& name);
    std::vector<std::type_index> GetComponentTypes(int entity) const;
    std::vector<std::type_index> GetScriptTypes(int entity) const;
    std::vector<std::string> GetComponentNames() const;
    // By the full name with keyword ("class GateScript").
    bool HasScriptByName(int entity, const std::string& name) const;

    // Tags: see TagManager. RemoveTag drops the entity's Tags component now and unfiles it.
    int GetTagId(std::string_view name) const { return mTagManager.FindTagId(name); }
    void RemoveTag(int entity);

    // Prefab (archetype) templates; see EntityRegistryArchetypes.cpp. Names get ids 0, 1, 2, ...
    // in the order they are first seen and keep them for the life of the process.
    int GetOrCreateArchetypeId(const std::string& name);
    // -1 for an unknown name; nothing is inserted.
    int FindArchetypeId(const std::string& name) const;
    // Stores the entity and, recursively, its children as templates; the root's archetype id,
    // or -1 when the entity is not alive.
    int SaveEntityAsArchetype(const std::string& name, int entity);
    // A new entity tree made from the templates; the root's id, or -1 for an unknown name or
    // when no entity id was left for the whole tree (then nothing is left behind).
    int InstantiateArchetype(const std::string& name);
    // Copies the templates over the entity's own values (not its children's).
    void ReloadFromArchetype(const std::string& name, int entity);
    // Gives the entity a copy of every script template stored under the id.
    void CopyArchetypeScripts(int entity, int archetypeId);

    // Sets or clears the entity's edited flag in T's script list (the inspector's record of an
    // edit); nothing when T has no list or the id lies beyond the list's flags.
    template <typename T> void SetScriptDirty(int entity, bool dirty)
    {
        if (const auto list = mScriptSection.GetList<T>())
            list->SetDirty(entity, dirty);
    }

    // Creates T's list (replacing one already filed) and files T's short name, unless that name
    // is taken. The inspector and serializer adaptors are made by RegisterComponents.
    template <typename T> void RegisterComponentList();

    template <typename T> std::shared_ptr<ComponentList<T>> GetComponentList() const
    {
        const auto it = mComponentLists.find(std::type_index(typeid(T)));
        if (it == mComponentLists.end())
        {
            return nullptr;
        }
        return std::static_pointer_cast<ComponentList<T>>(it->second);
    }

    // The entity's T, or the list's shared default value when it has none (id -1, an id beyond
    // the list, an entity without T). Never fails; a caller that may meet an entity without T
    // tests HasComponent first before writing through the result.
    template <typename T> T& GetComponent(int entity)
    {
        ComponentList<T>* list = FindList<T>();
        if (list == nullptr)
        {
            return UnregisteredDefault<T>();
        }
        if (static_cast<size_t>(static_cast<unsigned>(entity)) >= list->mSparse.size())
        {
            return list->mDefault;
        }
        const int slot = list->mSparse[entity];
        return slot >= 0 ? list->mData[slot] : list->mDefault;
    }

    // Present, whether active or not.
    template <typename T> bool HasComponent(int entity) const
    {
        const ComponentList<T>* list = FindList<T>();
        return list != nullptr && list->Has(entity);
    }

    // Adds a default T to an entity below the next fresh id; an existing value stays.
    template <typename T> void AddComponent(int entity)
    {
        ComponentList<T>* list = FindList<T>();
        if (list == nullptr || entity < 0 || entity >= mNextId)
        {
            return;
        }
        list->Add(entity);
    }

    template <typename T> bool IsDirty(int entity) const
    {
        const ComponentList<T>* list = FindList<T>();
        return list != nullptr && list->IsDirty(entity);
    }

    template <typename T> void SetDirty(int entity, bool dirty)
    {
        if (ComponentList<T>* list = FindList<T>())
        {
            list->SetDirty(entity, dirty);
        }
    }

    template <typename A, typename B> ComponentView<A, B> GetView() const
    {
        return ComponentView<A, B>(GetComponentList<A>(), GetComponentList<B>());
    }

    template <typename A, typename B, typename C> ComponentView<A, B, C> GetView() const
    {
        return ComponentView<A, B, C>(GetComponentList<A>(), GetComponentList<B>(),
                                      GetComponentList<C>());
    }

    // The entity's T script, or the list's default instance when it has none.
    template <typename T> T& GetScript(int entity)
    {
        ScriptList<T>* found = mScriptSection.FindTypedList<T>();
        if (found == nullptr)
        {
            static T unregistered(-1);
            return unregistered;
        }
        return found->Get(entity);
    }

    // False when T has no script list.
    template <typename T> bool HasScript(int entity) const
    {
        const ScriptList<T>* found = mScriptSection.FindTypedList<T>();
        return found != nullptr && found->Has(entity);
    }

    std::array<int, kMaxEntities> mSparse;
    std::array<int, kMaxEntities> mDense;
    std::array<std::uint8_t, kMaxEntities> mActive;
    std::vector<EntityRecord> mRecords;
    std::deque<int> mFreeIds;
    OrderedMap<std::type_index, std::shared_ptr<IComponentList>> mComponentLists;
    OrderedMap<std::string, std::type_index> mComponentNames;
    std::unordered_map<std::string, int> mArchetypeIds;
    std::unordered_map<int, std::vector<int>> mArchetypeChildren;
    std::vector<int> mPendingDestroy;
    std::vector<std::pair<int, int>> mPendingUnparent;
    ScriptSection mScriptSection;
    TagManager mTagManager;
    int mLiveCount = 0;
    int mNextId = 0;
    int mNextArchetypeId = 0;
    EntityRecord mDefaultRecord;

    // The typed accessors' index: component slot to the list filed under that type (shared with
    // mComponentLists, which keeps it alive).
    std::vector<IComponentList*> mListsBySlot;

    // Which component and script lists hold each entity, so that a destruction visits only
    // those; rebuilt when the maps change.
    MembershipIndex<IComponentList> mComponentHolders;
    MembershipIndex<IScriptList> mScriptHolders;

private:
    template <typename T> ComponentList<T>* FindList() const
    {
        const size_t slot = Detail::gComponentSlot<T>;
        return slot < mListsBySlot.size() ? static_cast<ComponentList<T>*>(mListsBySlot[slot])
                                          : nullptr;
    }

    // What the accessors hand out for a type that was never registered; nothing is filed.
    template <typename T> static T& UnregisteredDefault()
    {
        static T value;
        return value;
    }

    // Steps shared by DestroyEntity and FlushDestroyQueue once the id is known to be alive.
    void DestroyAlive(int entity);
    void PublishAdd(int entity);
};

template <typename T> void EntityRegistry::RegisterComponentList()
{
    const std::type_index type(typeid(T));
    auto list = std::make_shared<ComponentList<T>>();
    mComponentLists.insert_or_assign(type, list);
    mComponentNames.try_emplace(std::string(ShortTypeName(ComponentTraits<T>::kTypeName)), type);
    if (Detail::gComponentSlot<T> == Detail::kNoComponentSlot)
    {
        Detail::gComponentSlot<T> = Detail::NextComponentSlot();
    }
    const size_t slot = Detail::gComponentSlot<T>;
    if (mListsBySlot.size() <= slot)
    {
        mListsBySlot.resize(slot + 1, nullptr);
    }
    mListsBySlot[slot] = list.get();
}

} // namespace TolvekEngine
