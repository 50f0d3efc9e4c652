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

namespace TolvekEngine
{

class EntityRegistry;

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
};

} // namespace TolvekEngine
