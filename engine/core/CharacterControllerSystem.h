#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace TolvekEngine
{

// The game's control scheme over the input system: ten numbered player actions, each bound to
// two virtual keys, the pad's user buttons and sticks, and the player script's look and
// movement factors. Every query also records in InputSystem::mPadActive whether the pad or the
// keyboard and mouse were used last.
struct CharacterControllerSystem : public Singleton<CharacterControllerSystem>
{
    bool IsActionDown(int32_t action);
    bool IsActionPressed(int32_t action);
    bool IsActionReleased(int32_t action);

    bool IsPadButtonDown(int32_t userButton);
    bool IsPadButtonPressed(int32_t userButton);
    bool IsPadButtonReleased(int32_t userButton);
    float GetPadAxis(int32_t userButton);

    // Action number to (primary, secondary) virtual key. An unknown action is added with both
    // keys 0, which is never down.
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> mActionKeys;
    float mMouseLookScale = 0.4f;
    float mMoveStickScaleX = 1.0f;
    float mMoveStickScaleY = 1.0f;
    float mLookStickScaleX = 2.5f;
    float mLookStickScaleY = 1.0f;
    float mAimLookScaleX = 0.5f;
    float mAimLookScaleY = 0.5f;

private:
    friend class Singleton<CharacterControllerSystem>;
    CharacterControllerSystem();
    ~CharacterControllerSystem() override = default;

    const std::pair<int32_t, int32_t>& Keys(int32_t action) { return mActionKeys[action]; }
};

} // namespace TolvekEngine
