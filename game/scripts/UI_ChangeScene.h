#pragma once

#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Leaves the scene for mNextScene on a key, or by itself after mDelayTime.
struct UI_ChangeScene
{
    explicit UI_ChangeScene(int owner) : mOwner(owner) {}

    // Back to waiting; the counted delay is kept.
    void Init(TolvekEngine::EntityRegistry*) { mChanging = false; }
    // A change under way goes on; else the key test, or the delay counted and then the fade.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}
    // Whether the selected key asks for the change this frame; "Any" also points mNextScene
    // at the main menu.
    bool KeyTest();

    int mOwner;
    EnumString mKey = EnumString::Shared(
        [] { return EnumString{"LMouse", "RMouse", "Spacebar", "Esc", "Enter", "Any"}; });
    FixedString64 mNextScene;
    bool mShowNextCursor = true;
    bool mAllowSkip = false;
    bool mAutoChangeScene = false;
    float mDelayTime = 0.0f;
    bool mChanging = false;
    float mElapsed = 0.0f;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_ChangeScene, TOLVEK_MEMBER(UI_ChangeScene, mKey),
                   TOLVEK_MEMBER(UI_ChangeScene, mNextScene),
                   TOLVEK_MEMBER(UI_ChangeScene, mShowNextCursor),
                   TOLVEK_MEMBER(UI_ChangeScene, mAllowSkip),
                   TOLVEK_MEMBER(UI_ChangeScene, mAutoChangeScene),
                   TOLVEK_MEMBER(UI_ChangeScene, mDelayTime))
