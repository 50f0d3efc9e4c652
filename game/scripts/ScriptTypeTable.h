#pragma once

#include "engine/core/ecs/ScriptTypeInfo.h"

#include <array>
#include <string_view>

// The register of the game's script types: the order of registration, the keyword each type
// is declared with (which makes its full name, such as "class GateScript"), and whether it
// has an update switch. The full names come from this table, never from typeid text, so that
// they are the same whatever the compiler. The six menu types without a switch keep updating
// while the game is paused.

namespace TolvekEngine
{

struct ScriptTypeRow
{
    int mOrder;
    std::string_view mFullName;
    bool mUpdateSwitch;
};

} // namespace TolvekEngine

// X(keyword, name, order, has update switch)
#define TOLVEK_SCRIPT_TYPES(X)                                                                     \
    X(class, DoorSwitchScript, 1, true)                                                            \
    X(class, GateScript, 2, true)                                                                  \
    X(class, AirventScript, 3, true)                                                               \
    X(class, InvisibleBarrierScript, 4, true)                                                      \
    X(class, PathfindingMoveScript, 5, true)                                                       \
    X(class, PlatformScript, 6, true)                                                              \
    X(class, PlayerControllerScript, 7, true)                                                      \
    X(class, SwitchScript, 8, true)                                                                \
    X(class, BrokenObjectScript, 9, true)                                                          \
    X(class, BloodClotScript, 10, true)                                                            \
    X(class, TestScript, 11, true)                                                                 \
    X(class, PlayerCameraScript, 12, true)                                                         \
    X(struct, Checkpoint, 13, true)                                                                \
    X(class, CellBehaviourScript, 14, true)                                                        \
    X(class, GUIScript, 15, true)                                                                  \
    X(class, BGMScript, 16, true)                                                                  \
    X(class, BacteriaScript, 17, true)                                                             \
    X(class, BrokenBridgeScript, 18, true)                                                         \
    X(class, NumberScript, 19, true)                                                               \
    X(struct, UI_ChangeScene, 20, true)                                                            \
    X(struct, UI_ButtonChangeScene, 21, false)                                                     \
    X(class, DialogueScript, 22, true)                                                             \
    X(struct, UI_PauseMenuManager, 23, false)                                                      \
    X(struct, UI_OptionsControl, 24, false)                                                        \
    X(struct, UI_VolumeBar, 25, false)                                                             \
    X(class, PipeScript, 26, true)                                                                 \
    X(class, CameraMovementScript, 27, true)                                                       \
    X(class, TutorialCameraScript, 28, true)                                                       \
    X(class, TriggerDialogueScript, 29, true)                                                      \
    X(class, TransitionOnInitScript, 30, true)                                                     \
    X(class, CannonScript, 31, true)                                                               \
    X(class, GenericCutsceneScript, 32, true)                                                      \
    X(class, HeartBeatScript, 33, true)                                                            \
    X(struct, UI_FollowMouse, 34, false)                                                           \
    X(class, PreloadSceneScript, 35, true)                                                         \
    X(class, CreditScript, 36, true)                                                               \
    X(struct, UI_MenuKeyboardControl, 37, false)

// The script types live outside any namespace.
#define TOLVEK_DECLARE_SCRIPT_TYPE(keyword, name, order, switched) keyword name;
TOLVEK_SCRIPT_TYPES(TOLVEK_DECLARE_SCRIPT_TYPE)
#undef TOLVEK_DECLARE_SCRIPT_TYPE

namespace TolvekEngine
{

#define TOLVEK_SCRIPT_TYPE_INFO(keyword, name, order, switched)                                    \
    template <> struct ScriptTypeInfo<::name>                                                      \
    {                                                                                              \
        static constexpr std::string_view kFullName = #keyword " " #name;                          \
        static constexpr std::string_view kShortName = #name;                                      \
        static constexpr int kOrder = order;                                                       \
        static constexpr bool kUpdateSwitch = switched;                                            \
    };
TOLVEK_SCRIPT_TYPES(TOLVEK_SCRIPT_TYPE_INFO)
#undef TOLVEK_SCRIPT_TYPE_INFO

#define TOLVEK_SCRIPT_TYPE_ROW(keyword, name, order, switched)                                     \
    {order, #keyword " " #name, switched},
inline constexpr std::array<ScriptTypeRow, 37> kScriptTypeTable = {
    {TOLVEK_SCRIPT_TYPES(TOLVEK_SCRIPT_TYPE_ROW)}};
#undef TOLVEK_SCRIPT_TYPE_ROW

} // namespace TolvekEngine
