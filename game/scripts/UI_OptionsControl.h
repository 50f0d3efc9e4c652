#pragma once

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
