#pragma once

#include "engine/core/containers/OrderedMap.h"
#include "engine/core/ecs/IScriptList.h"
#include "engine/core/ecs/ScriptList.h"
#include "engine/core/ecs/ScriptTypeInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace TolvekEngine
{

class EntityRegistry;

namespace Detail
{
size_t NextScriptSlot();

inline constexpr size_t kNoScriptSlot = ~size_t{0};

// A small number per script type, given at the type's first filing in any section, so that
// the typed accessors find a list with one array read instead of hashing the type's name.
template <typename T> inline size_t gScriptSlot = kNoScriptSlot;
} // namespace Detail

// The script part of the entity registry: one list per script type, the full names
// ("class GateScript", "struct Checkpoint") of the types, and the update switches.
//
// Order: all three maps iterate in registration order (DoorSwitchScript first,
// UI_MenuKeyboardControl last), and every walk over all script lists uses that order: the
// frame's Init, Update and Exit passes, the scene manager's Init after a load, the
// registry's whole-entity operations, the archetype operations and the order of
// "EntityScripts" in a written scene. Registration order is what the Init handlers that
// read other types rely on (PlayerControllerScript before CannonScript, the number setters
// before NumberScript), and it is the same on every machine. The "first switch" that tells
// the state of all switches is therefore DoorSwitchScript's.
struct ScriptSection
{
    // Lists are filed through RegisterScript and FileList, which keep the typed index below
    // in step; a list inserted into the map by hand is seen by the walks and the look-ups by
    // type index, but not by FindTypedList.
    OrderedMap<std::type_index, std::shared_ptr<IScriptList>> mScriptLists;
    OrderedMap<std::string, std::type_index> mScriptNames;
    OrderedMap<std::type_index, bool> mUpdateEnabled;

    // Files a new, empty list for T (replacing one that is there), T's full name (an entry
    // already there stays) and, for the switched types, T's switch set on.
    template <typename T> void RegisterScript()
    {
        RegisterScriptList<T>(std::type_index(typeid(T)));
    }

    // The same under the identity the caller passes (always T's own); used when a scene
    // names a script type whose list is missing.
    template <typename T> void RegisterScriptList(std::type_index type)
    {
        if (type == std::type_index(typeid(T)))
            FileList<T>(std::make_shared<ScriptList<T>>());
        else
            mScriptLists.insert_or_assign(type, std::make_shared<ScriptList<T>>());
        mScriptNames.try_emplace(std::string(ScriptTypeInfo<T>::kFullName), type);
        if constexpr (ScriptTypeInfo<T>::kUpdateSwitch)
            mUpdateEnabled.insert_or_assign(type, true);
    }

    // T's list, or null when T is not registered.
    template <typename T> std::shared_ptr<ScriptList<T>> GetList() const
    {
        auto it = mScriptLists.find(std::type_index(typeid(T)));
        if (it == mScriptLists.end())
            return nullptr;
        return std::static_pointer_cast<ScriptList<T>>(it->second);
    }

    // Files list as T's list (replacing one that is there), in the map and the typed index.
    template <typename T> void FileList(std::shared_ptr<ScriptList<T>> list)
    {
        if (Detail::gScriptSlot<T> == Detail::kNoScriptSlot)
            Detail::gScriptSlot<T> = Detail::NextScriptSlot();
        const size_t slot = Detail::gScriptSlot<T>;
        if (mListsBySlot.size() <= slot)
            mListsBySlot.resize(slot + 1, nullptr);
        mListsBySlot[slot] = list.get();
        mScriptLists.insert_or_assign(std::type_index(typeid(T)), std::move(list));
    }

    // T's list as filed by RegisterScript or FileList, or null: one array read.
    template <typename T> ScriptList<T>* FindTypedList() const
    {
        const size_t slot = Detail::gScriptSlot<T>;
        return slot < mListsBySlot.size() ? static_cast<ScriptList<T>*>(mListsBySlot[slot])
                                          : nullptr;
    }

    IScriptList* FindList(std::type_index type) const;
    // By full name with keyword; a short name finds nothing.
    IScriptList* FindListByName(std::string_view fullName) const;

    // Whether T's update hook runs: no switch, or a switch that is on.
    bool UpdatesRun(std::type_index type) const;

    // Makes every switch `on` when the first switch differs from it; otherwise nothing is
    // rewritten (so one switch turned off by hand stays off while the first one agrees).
    // Returns whether the switches were rewritten.
    bool SyncUpdateSwitches(bool on);

    // The three passes over every list, in registration order. UpdateAll skips the types
    // whose switch is off.
    void InitAll(EntityRegistry* registry);
    void UpdateAll(EntityRegistry* registry);
    void ExitAll(EntityRegistry* registry);

    // Whole-section helpers for the registry.
    void ClearAll();
    void FlushAllRemovals();

    // The typed accessors' index: script slot to the list filed under that type (shared with
    // mScriptLists, which keeps it alive).
    std::vector<IScriptList*> mListsBySlot;
};

} // namespace TolvekEngine
