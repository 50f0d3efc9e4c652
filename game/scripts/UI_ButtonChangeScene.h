#pragma once

#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A menu button; mButtonType says what activating it does.
struct UI_ButtonChangeScene
{
    explicit UI_ButtonChangeScene(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    bool mShowMouseNextScene = true;
    EnumString mButtonType = EnumString::Shared(
        []
        {
            return EnumString{"None",
                              "ChangeScene",
                              "Resume",
                              "BackToMenuConfirmation",
                              "ExitAppConfirmation",
                              "RestartLevelConfirmation",
                              "ExitApp",
                              "HowToPlay",
                              "PauseMenu",
                              "Options",
                              "MainMenu",
                              "RestartLevel",
                              "HowToPlay_MainMenu"};
        });
    FixedString64 mSceneToChangeTo;
    int mButtonIndex = -1;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_ButtonChangeScene, TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonType),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mSceneToChangeTo),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mShowMouseNextScene),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonIndex))
