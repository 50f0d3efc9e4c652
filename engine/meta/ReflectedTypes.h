#pragma once

#include "engine/meta/TypeDetail.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The reflected component structs, in the order in which their records are set up:
// X(kind, keyword, name). The keyword is the one each type is declared with; the records
// themselves live outside any namespace. The script records are set up between these two
// parts, in the order of the game's script type table, which also defines
// TOLVEK_REFLECTED_TYPES, the whole sequence.
#define TOLVEK_COMPONENT_RECORDS_FIRST(X)                                                          \
    X(component, struct, Tags)                                                                     \
    X(component, struct, AIStateComponent)                                                         \
    X(component, struct, Flock)

#define TOLVEK_COMPONENT_RECORDS_LAST(X)                                                           \
    X(component, class, Transform)                                                                 \
    X(component, class, RigidBody)                                                                 \
    X(component, struct, SkeletalAnimationComponent)                                               \
    X(component, struct, Audio)                                                                    \
    X(component, class, GhostObject)                                                               \
    X(component, class, PickingComponent)                                                          \
    X(component, struct, SelectedEntityComponent)                                                  \
    X(component, struct, EntityNameComponent)                                                      \
    X(component, struct, ButtonComponent)                                                          \
    X(component, class, NavMeshBoxVolume)                                                          \
    X(component, struct, RenderComponent)                                                          \
    X(component, struct, Render2DComponent)                                                        \
    X(component, struct, AnimationComponent)                                                       \
    X(component, struct, EmitterComponent)                                                         \
    X(component, struct, ParticleComponent)                                                        \
    X(component, struct, LightComponent)                                                           \
    X(component, struct, CameraComponent)                                                          \
    X(component, struct, InstanceMeshComponent)                                                    \
    X(component, struct, TextComponent)

#define TOLVEK_COMPONENT_RECORDS(X)                                                                \
    TOLVEK_COMPONENT_RECORDS_FIRST(X) TOLVEK_COMPONENT_RECORDS_LAST(X)

#define TOLVEK_DECLARE_REFLECTED_TYPE(kind, keyword, name) keyword name;
TOLVEK_COMPONENT_RECORDS(TOLVEK_DECLARE_REFLECTED_TYPE)
#undef TOLVEK_DECLARE_REFLECTED_TYPE

namespace TolvekMeta
{

// Sets the record's name (the type's short name) and its members in registration order.
// Defined for the components in MemberRegistrations.cpp; each script header defines its own
// with TOLVEK_MEMBER_LIST.
template <typename T> void RegisterMembers(TypeDetail& record);

#define TOLVEK_DECLARE_MEMBERS(kind, keyword, name)                                                \
    template <> void RegisterMembers<::name>(TypeDetail & record);
TOLVEK_COMPONENT_RECORDS(TOLVEK_DECLARE_MEMBERS)
#undef TOLVEK_DECLARE_MEMBERS

template <typename T, typename M>
TypeDetail::Member MakeMember(const char* name, std::size_t offset, M T::*)
{
    return TypeDetail::Member{name, offset, GetTypeDetail<M>(),
                              static_cast<std::uint32_t>(std::char_traits<char>::length(name))};
}

// One entry of a member list: the field's name is its key.
#define TOLVEK_MEMBER(Type, field)                                                                 \
    ::TolvekMeta::MakeMember<Type>(#field, offsetof(Type, field), &Type::field)

#define TOLVEK_DECLARE_RECORD(kind, keyword, name) template <> const Base* DetailOf<::name>::Get();
TOLVEK_COMPONENT_RECORDS(TOLVEK_DECLARE_RECORD)
#undef TOLVEK_DECLARE_RECORD

// The record of a type, made on first use: it takes its type id before its members are
// registered, so a primitive kind that the registration meets for the first time takes the
// id after the record's. Defined once per type, by the source of its kind's table.
#define TOLVEK_DEFINE_RECORD(name)                                                                 \
    template <> const Base* DetailOf<::name>::Get()                                                \
    {                                                                                              \
        static const TypeDetail record = []                                                        \
        {                                                                                          \
            TypeDetail made(NextTypeId());                                                         \
            RegisterMembers<::name>(made);                                                         \
            return made;                                                                           \
        }();                                                                                       \
        return &record;                                                                            \
    }

// The record of a reflected struct.
template <typename T> const TypeDetail& GetRecord()
{
    return static_cast<const TypeDetail&>(*GetTypeDetail<T>());
}

} // namespace TolvekMeta

// The member list of a type, written in the type's own header right after the type: the
// record's name is the type's name and its members are the entries, each a TOLVEK_MEMBER, in
// the order of their keys in files. Used at global scope.
#define TOLVEK_MEMBER_LIST(Type, ...)                                                              \
    namespace TolvekMeta                                                                           \
    {                                                                                              \
    template <> const Base* DetailOf<::Type>::Get();                                               \
    template <> inline void RegisterMembers<::Type>(TypeDetail & record)                           \
    {                                                                                              \
        record.mName = #Type;                                                                      \
        record.mMembers = {__VA_ARGS__};                                                           \
    }                                                                                              \
    }
