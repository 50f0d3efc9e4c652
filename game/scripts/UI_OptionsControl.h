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
    // While the page is open: a release on the tick box switches fullscreen, and the tick shows
    // the window's current state (also after F11).
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    // Set by the pause menu while the options page is open.
    bool mActive = false;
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
