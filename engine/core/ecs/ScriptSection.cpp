/*
 * Looks up script lists by type or name and runs each hook over them in registration order. A name
 * resolves to a type first, then to its list; the update pass also consults the per-type switches.
 */
#include "engine/core/ecs/ScriptSection.h"

#include <string>

namespace TolvekEngine
{

size_t Detail::NextScriptSlot()
{
    // One counter serves all sections, so a type's slot number means the same type in each of
    // them.
    static size_t next = 0;
    return next++;
}

IScriptList* ScriptSection::FindList(std::type_index type) const
{
    auto it = mScriptLists.find(type);
    return it == mScriptLists.end() ? nullptr : it->second.get();
}

IScriptList* ScriptSection::FindListByName(std::string_view fullName) const
{
    auto it = mScriptNames.find(std::string(fullName));
    if (it == mScriptNames.end())
        return nullptr;
    return FindList(it->second);
}

bool ScriptSection::UpdatesRun(std::type_index type) const
{
    auto it = mUpdateEnabled.find(type);
    return it == mUpdateEnabled.end() || it->second;
}

bool ScriptSection::SyncUpdateSwitches(bool on)
{
    // With switches on, off: passing true returns false and changes nothing; passing false turns
    // both off and returns true.
    if (mUpdateEnabled.empty() || mUpdateEnabled.front().second == on)
        return false;
    for (auto& entry : mUpdateEnabled)
        entry.second = on;
    return true;
}

void ScriptSection::InitAll(EntityRegistry* registry)
{
    // Indexed walk: a handler may register a list on demand (a scene read from a hook), and
    // the deque keeps the earlier entries where they are.
    for (std::size_t i = 0; i < mScriptLists.size(); ++i)
    {
        // This shared copy keeps the list alive if a handler files a replacement for it mid-pass.
        std::shared_ptr<IScriptList> list = (mScriptLists.begin() + i)->second;
        list->Init(registry);
    }
}

void ScriptSection::UpdateAll(EntityRegistry* registry)
{
    for (std::size_t i = 0; i < mScriptLists.size(); ++i)
    {
        auto& entry = *(mScriptLists.begin() + i);
        // Read just before each list runs, so a handler's switch change affects later types in the
        // same pass.
        if (!UpdatesRun(entry.first))
            continue;
        std::shared_ptr<IScriptList> list = entry.second;
        list->Update(registry);
    }
}

void ScriptSection::ExitAll(EntityRegistry* registry)
{
    for (std::size_t i = 0; i < mScriptLists.size(); ++i)
    {
        std::shared_ptr<IScriptList> list = (mScriptLists.begin() + i)->second;
        list->Exit(registry);
    }
}

void ScriptSection::ClearAll()
{
    // Only instances go; the lists, names and switches stay filed.
    for (auto& [type, list] : mScriptLists)
        list->Clear();
}

void ScriptSection::FlushAllRemovals()
{
    for (auto& [type, list] : mScriptLists)
        list->FlushRemovals();
}

} // namespace TolvekEngine
