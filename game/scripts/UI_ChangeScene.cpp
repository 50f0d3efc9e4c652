/*
 * Waits for a key or for a delay, then repeats the call to ChangeSceneAfterFade on each update
 * through mChanging. KeyTest serves both the manual mode and the skipping of an automatic delay.
 */
#include "game/scripts/UI_ChangeScene.h"

#include "engine/core/InputSystem.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/FrameDelta.h"
#include "game/scripts/InputMapTests.h"

#include <array>

namespace
{

// The virtual keys of "LMouse", "RMouse", "Spacebar", "Esc" and "Enter", by option index.
constexpr std::array<int, 5> kOptionKeys{0x01, 0x02, 0x20, 0x1B, 0x0D};
// One past the last index of kOptionKeys, so "Any" fails the range test there and reaches the
// scan.
constexpr int kAnyOption = 5;
constexpr int kFirstAnyKey = 0x01;
constexpr int kLastAnyKey = 0xA4;
constexpr const char* kMainMenu = "Kovra_MainMenu.scene";

} // namespace

bool UI_ChangeScene::KeyTest()
{
    auto& input = TolvekEngine::InputSystem::GetInstance();
    const int option = mKey.mSelectedIndex;
    // Named keys count on release, whereas "Any" counts on press.
    if (option >= 0 && option < static_cast<int>(kOptionKeys.size()))
        return input.IsKeyReleased(kOptionKeys[static_cast<size_t>(option)]);
    if (option != kAnyOption)
        return false;
    bool hit = false;
    for (int key = kFirstAnyKey; key <= kLastAnyKey && !hit; ++key)
        hit = input.IsKeyPressed(key);
    if (!hit)
        hit = GameInput::PadButtonPressed(GameInput::kPadStart);
    if (!hit)
        hit = GameInput::PadButtonPressed(GameInput::kPadConfirm);
    if (hit)
        mNextScene = kMainMenu;
    return hit;
}

void UI_ChangeScene::Update(TolvekEngine::EntityRegistry*)
{
    if (mChanging)
    {
        const bool show = mShowNextCursor;
        // The flag is captured by value, so the callback does not depend on this script still
        // existing.
        ChangeSceneAfterFade(mChanging, mNextScene.c_str(), [show] { SetNextCursor(show); });
        return;
    }
    if (!mAutoChangeScene)
    {
        if (KeyTest())
            mChanging = true;
        return;
    }
    mElapsed += FrameDeltaSeconds();
    // With a delay of 3 seconds, 2.9 elapsed still waits and 3.0 goes on to the fade.
    if (mDelayTime > mElapsed)
    {
        if (mAllowSkip && KeyTest())
            mChanging = true;
        return;
    }
    ChangeSceneAfterFade(mChanging, mNextScene.c_str());
}
