#pragma once

#include <string_view>

namespace TolvekEngine
{

class EntityRegistry;

// What a component list needs to know of its type beyond plain value semantics. Every component
// header specialises ComponentTraits<T>, deriving from DefaultComponentTraits and naming the type
// as it is declared ("struct Tags", "class Transform"): compilers spell run-time type names in
// their own way, while the short name taken from this text is a key in stored scene files.
//
// Optional hooks, switched on by the flags:
// - kHasOwner: the value carries its owner entity and a physics object that only the owner's
//   value may release. Required: MakeOwned(int), SetOwner(T&, int), Object(T&) (a reference to
//   the object pointer) and Release(T&).
// - kHasAudioSlot: the value holds a row of the audio system's channel table. Required:
//   Slot(T&), OnSlotReuse(T&), AcquireSlot(T&), ReleaseSlot(T&), ResetSlots().
// - kKeepOnApplyArchetype: re-applying a prefab never touches this type.
// - kUnbindCopies: the value holds run-time bindings (slots of a system) that belong to the
//   entity it was bound for. A copy for another entity (copy, copy over, prefab instance) drops
//   them through Unbind(T&) and binds again on its own.
// - kResetByAssignment: a copy assignment carries every member of the type (it declares none of
//   its own and its members copy whole), so a freed slot is reset by assigning one default value
//   built once instead of destroying and building a value; a text then copies only its used
//   characters instead of clearing its whole buffer.
// Hooks of the file readers, which a type's traits replace by functions of the same name:
// - AfterRead(T&): runs on every value read from a file (an entity's value or a prefab
//   template), to bring what a file may hold out of range back into range.
// - AfterEntityRead(EntityRegistry&, T&, int entity): runs after an entity's value was read,
//   for the registry's own records of the value.
struct DefaultComponentTraits
{
    static constexpr bool kHasOwner = false;
    static constexpr bool kHasAudioSlot = false;
    static constexpr bool kKeepOnApplyArchetype = false;
    static constexpr bool kUnbindCopies = false;
    static constexpr bool kResetByAssignment = false;

    template <typename T> static void AfterRead(T&) {}
    template <typename T> static void AfterEntityRead(EntityRegistry&, T&, int) {}
};

template <typename T> struct ComponentTraits;

// The short name of a readable type name: the text after the last blank, then after the last
// colon ("struct Tags" -> "Tags", "class TolvekEngine::X" -> "X").
constexpr std::string_view ShortTypeName(std::string_view readable)
{
    const auto blank = readable.rfind(' ');
    if (blank != std::string_view::npos)
    {
        readable.remove_prefix(blank + 1);
    }
    const auto colon = readable.rfind(':');
    if (colon != std::string_view::npos)
    {
        readable.remove_prefix(colon + 1);
    }
    return readable;
}

} // namespace TolvekEngine
