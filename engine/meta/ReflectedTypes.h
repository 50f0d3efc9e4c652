#pragma once

#include "engine/meta/TypeDetail.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The 59 reflected structs, in the order in which their records are set up: X(kind, keyword,
// name). The keyword is the one each type is declared with; the component and script records
// themselves live outside any namespace.
#define TOLVEK_REFLECTED_TYPES(X)                                                                  \
    X(component, struct, Tags)                                                                     \
    X(component, struct, AIStateComponent)                                                         \
    X(component, struct, Flock)                                                                    \
    X(script, class, CellBehaviourScript)                                                          \
    X(script, class, BloodClotScript)                                                              \
    X(script, class, NumberScript)                                                                 \
    X(script, class, BrokenObjectScript)                                                           \
    X(script, class, GUIScript)                                                                    \
    X(script, class, PlayerControllerScript)                                                       \
    X(script, class, AirventScript)                                                                \
    X(script, class, GateScript)                                                                   \
    X(script, class, DoorSwitchScript)                                                             \
    X(script, class, InvisibleBarrierScript)                                                       \
    X(script, class, PathfindingMoveScript)                                                        \
    X(script, class, PlatformScript)                                                               \
    X(script, class, SwitchScript)                                                                 \
    X(script, class, TestScript)                                                                   \
    X(script, class, PlayerCameraScript)                                                           \
    X(script, struct, UI_ChangeScene)                                                              \
    X(script, struct, Checkpoint)                                                                  \
    X(script, class, BGMScript)                                                                    \
    X(script, class, BacteriaScript)                                                               \
    X(script, class, BrokenBridgeScript)                                                           \
    X(script, class, PipeScript)                                                                   \
    X(script, struct, UI_VolumeBar)                                                                \
    X(script, struct, UI_OptionsControl)                                                           \
    X(script, class, DialogueScript)                                                               \
    X(script, struct, UI_PauseMenuManager)                                                         \
    X(script, struct, UI_MenuKeyboardControl)                                                      \
    X(script, struct, UI_ButtonChangeScene)                                                        \
    X(script, class, TriggerDialogueScript)                                                        \
    X(script, class, CameraMovementScript)                                                         \
    X(script, class, CannonScript)                                                                 \
    X(script, class, TutorialCameraScript)                                                         \
    X(script, class, TransitionOnInitScript)                                                       \
    X(script, class, GenericCutsceneScript)                                                        \
    X(script, class, HeartBeatScript)                                                              \
    X(script, struct, UI_FollowMouse)                                                              \
    X(script, class, PreloadSceneScript)                                                           \
    X(script, class, CreditScript)                                                                 \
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

#define TOLVEK_DECLARE_REFLECTED_TYPE(kind, keyword, name) keyword name;
TOLVEK_REFLECTED_TYPES(TOLVEK_DECLARE_REFLECTED_TYPE)
#undef TOLVEK_DECLARE_REFLECTED_TYPE

namespace TolvekMeta
{

// Sets the record's name (the type's short name) and its members in registration order.
// Defined for the components in MemberRegistrations.cpp, for the scripts in
// game/scripts/ScriptMembers.cpp.
template <typename T> void RegisterMembers(TypeDetail& record);

#define TOLVEK_DECLARE_MEMBERS(kind, keyword, name)                                                \
    template <> void RegisterMembers<::name>(TypeDetail & record);
TOLVEK_REFLECTED_TYPES(TOLVEK_DECLARE_MEMBERS)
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
TOLVEK_REFLECTED_TYPES(TOLVEK_DECLARE_RECORD)
#undef TOLVEK_DECLARE_RECORD

// The record of a reflected struct.
template <typename T> const TypeDetail& GetRecord()
{
    return static_cast<const TypeDetail&>(*GetTypeDetail<T>());
}

} // namespace TolvekMeta
