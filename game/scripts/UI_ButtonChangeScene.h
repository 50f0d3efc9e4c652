#pragma once

#include "engine/core/strings/EnumString.h"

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
