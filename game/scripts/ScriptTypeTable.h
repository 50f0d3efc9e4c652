#pragma once

// The register of the game's script types. Adding a script type is its header (the class with
// its member list, TOLVEK_MEMBER_LIST) plus its include and its row here.
//
// A row gives the keyword the type is declared with (which makes its full name, such as
// "class GateScript"), its place in the order of registration, and whether it has an update
// switch. The full names come from this table, never from typeid text, so that they are the
// same whatever the compiler. The six menu types without a switch keep updating while the game
// is paused. The rows stand in the order in which the script records are set up, between the
// first and the last component records.

#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/meta/ReflectedTypes.h"

#include "game/scripts/AirventScript.h"
#include "game/scripts/BGMScript.h"
#include "game/scripts/BacteriaScript.h"
#include "game/scripts/BloodClotScript.h"
#include "game/scripts/BrokenBridgeScript.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/CannonScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/Checkpoint.h"
#include "game/scripts/CreditScript.h"
#include "game/scripts/DialogueScript.h"
#include "game/scripts/DoorSwitchScript.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/GenericCutsceneScript.h"
#include "game/scripts/HeartBeatScript.h"
#include "game/scripts/InvisibleBarrierScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/PathfindingMoveScript.h"
#include "game/scripts/PipeScript.h"
#include "game/scripts/PlatformScript.h"
#include "game/scripts/PlayerCameraScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/PreloadSceneScript.h"
#include "game/scripts/SwitchScript.h"
#include "game/scripts/TestScript.h"
#include "game/scripts/TransitionOnInitScript.h"
#include "game/scripts/TriggerDialogueScript.h"
#include "game/scripts/TutorialCameraScript.h"
#include "game/scripts/UI_ButtonChangeScene.h"
#include "game/scripts/UI_ChangeScene.h"
#include "game/scripts/UI_FollowMouse.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "game/scripts/UI_OptionsControl.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "game/scripts/UI_VolumeBar.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace TolvekEngine
{

struct ScriptTypeRow
{
    int mOrder;
    std::string_view mFullName;
    bool mUpdateSwitch;
};

} // namespace TolvekEngine

// X(Y, keyword, name, order of registration, has update switch), where X is one of the two row
// forms below and Y the caller's macro.
#define TOLVEK_SCRIPT_TABLE(X, Y)                                                                  \
    X(Y, class, CellBehaviourScript, 14, true)                                                     \
    X(Y, class, BloodClotScript, 10, true)                                                         \
    X(Y, class, NumberScript, 19, true)                                                            \
    X(Y, class, BrokenObjectScript, 9, true)                                                       \
    X(Y, class, GUIScript, 15, true)                                                               \
    X(Y, class, PlayerControllerScript, 7, true)                                                   \
    X(Y, class, AirventScript, 3, true)                                                            \
    X(Y, class, GateScript, 2, true)                                                               \
    X(Y, class, DoorSwitchScript, 1, true)                                                         \
    X(Y, class, InvisibleBarrierScript, 4, true)                                                   \
    X(Y, class, PathfindingMoveScript, 5, true)                                                    \
    X(Y, class, PlatformScript, 6, true)                                                           \
    X(Y, class, SwitchScript, 8, true)                                                             \
    X(Y, class, TestScript, 11, true)                                                              \
    X(Y, class, PlayerCameraScript, 12, true)                                                      \
    X(Y, struct, UI_ChangeScene, 20, true)                                                         \
    X(Y, struct, Checkpoint, 13, true)                                                             \
    X(Y, class, BGMScript, 16, true)                                                               \
    X(Y, class, BacteriaScript, 17, true)                                                          \
    X(Y, class, BrokenBridgeScript, 18, true)                                                      \
    X(Y, class, PipeScript, 26, true)                                                              \
    X(Y, struct, UI_VolumeBar, 25, false)                                                          \
    X(Y, struct, UI_OptionsControl, 24, false)                                                     \
    X(Y, class, DialogueScript, 22, true)                                                          \
    X(Y, struct, UI_PauseMenuManager, 23, false)                                                   \
    X(Y, struct, UI_MenuKeyboardControl, 37, false)                                                \
    X(Y, struct, UI_ButtonChangeScene, 21, false)                                                  \
    X(Y, class, TriggerDialogueScript, 29, true)                                                   \
    X(Y, class, CameraMovementScript, 27, true)                                                    \
    X(Y, class, CannonScript, 31, true)                                                            \
    X(Y, class, TutorialCameraScript, 28, true)                                                    \
    X(Y, class, TransitionOnInitScript, 30, true)                                                  \
    X(Y, class, GenericCutsceneScript, 32, true)                                                   \
    X(Y, class, HeartBeatScript, 33, true)                                                         \
    X(Y, struct, UI_FollowMouse, 34, false)                                                        \
    X(Y, class, PreloadSceneScript, 35, true)                                                      \
    X(Y, class, CreditScript, 36, true)

// Y(keyword, name, order, switched) for each script type, in the table's order.
#define TOLVEK_SCRIPT_ROW(Y, keyword, name, order, switched) Y(keyword, name, order, switched)
#define TOLVEK_SCRIPT_TYPES(Y) TOLVEK_SCRIPT_TABLE(TOLVEK_SCRIPT_ROW, Y)

// Every reflected type, X(kind, keyword, name), in the order in which the records are set up.
#define TOLVEK_SCRIPT_RECORD_ROW(Y, keyword, name, order, switched) Y(script, keyword, name)
#define TOLVEK_SCRIPT_TYPES_AS_RECORDS(X) TOLVEK_SCRIPT_TABLE(TOLVEK_SCRIPT_RECORD_ROW, X)
#define TOLVEK_REFLECTED_TYPES(X)                                                                  \
    TOLVEK_COMPONENT_RECORDS_FIRST(X)                                                              \
    TOLVEK_SCRIPT_TYPES_AS_RECORDS(X)                                                              \
    TOLVEK_COMPONENT_RECORDS_LAST(X)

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

inline constexpr std::size_t kScriptTypeCount = 0
#define TOLVEK_COUNT_SCRIPT_TYPE(keyword, name, order, switched) +1
    TOLVEK_SCRIPT_TYPES(TOLVEK_COUNT_SCRIPT_TYPE)
#undef TOLVEK_COUNT_SCRIPT_TYPE
    ;

// The rows in the order of registration.
inline constexpr std::array<ScriptTypeRow, kScriptTypeCount> kScriptTypeTable = []
{
#define TOLVEK_SCRIPT_TYPE_ROW(keyword, name, order, switched)                                     \
    ScriptTypeRow{order, #keyword " " #name, switched},
    std::array<ScriptTypeRow, kScriptTypeCount> rows = {
        {TOLVEK_SCRIPT_TYPES(TOLVEK_SCRIPT_TYPE_ROW)}};
#undef TOLVEK_SCRIPT_TYPE_ROW
    std::sort(rows.begin(), rows.end(),
              [](const ScriptTypeRow& a, const ScriptTypeRow& b) { return a.mOrder < b.mOrder; });
    return rows;
}();

// Each place of the order taken once, from 1 on.
static_assert(
    []
    {
        for (std::size_t i = 0; i < kScriptTypeCount; ++i)
        {
            if (kScriptTypeTable[i].mOrder != static_cast<int>(i) + 1)
                return false;
        }
        return true;
    }(),
    "the script type table's places of registration must be 1, 2, 3, ... without gaps");

} // namespace TolvekEngine
