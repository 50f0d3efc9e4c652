#pragma once

#include <string_view>

namespace TolvekEngine
{

// What the script storage and the files know of a script type: specialised once per type by
// the game's script type table (game/scripts/ScriptTypeTable.h) with kFullName ("class X" or
// "struct X", the key of stored files, never typeid text), kShortName, kOrder (1-based
// registration order) and kUpdateSwitch (whether the game pause stops its updates).
template <typename T> struct ScriptTypeInfo;

// Behaviour beside a script type that its header may switch on by specialising ScriptTraits:
// - kKeepOnApplyArchetype: re-applying a re-saved prefab leaves the type's instances alone
//   (a type that keeps run-time state a template copy would overwrite).
struct DefaultScriptTraits
{
    static constexpr bool kKeepOnApplyArchetype = false;
};

template <typename T> struct ScriptTraits : DefaultScriptTraits
{
};

// The text after the first blank of a full name: "class GateScript" gives "GateScript".
constexpr std::string_view ScriptShortName(std::string_view fullName)
{
    const auto blank = fullName.find(' ');
    return blank == std::string_view::npos ? fullName : fullName.substr(blank + 1);
}

} // namespace TolvekEngine
