#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The options page: three volume bars and the fullscreen tick box.
struct UI_OptionsControl
{
    explicit UI_OptionsControl(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mBGMBar = -1;
    int mSFXBar = -1;
    int mAMBBar = -1;
    int mFullscreenTick = -1;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_OptionsControl, TOLVEK_MEMBER(UI_OptionsControl, mBGMBar),
                   TOLVEK_MEMBER(UI_OptionsControl, mSFXBar),
                   TOLVEK_MEMBER(UI_OptionsControl, mAMBBar),
                   TOLVEK_MEMBER(UI_OptionsControl, mFullscreenTick))
