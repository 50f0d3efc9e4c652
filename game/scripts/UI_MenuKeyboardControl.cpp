/*
 * Turns navigation keys into a selected index that the buttons below this entity read. Update
 * leaves the old index in mPreviousIndex, and the buttons compare the two to see a move.
 */
#include "game/scripts/UI_MenuKeyboardControl.h"

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "platform/KeyCodes.h"

namespace
{

namespace VK = TolvekEngine::Platform::VK;

// Letters are their upper-case character codes.
constexpr int kW = 'W', kA = 'A', kS = 'S', kD = 'D';
// These are the back and forward keys together; a key added to one of those lists belongs here
// too, or it cannot switch keyboard mode on.
constexpr int kNavigationKeys[] = {kW, kA, kS, kD, VK::Up, VK::Right, VK::Down, VK::Left};
constexpr int kBackKeys[] = {kW, kA, VK::Up, VK::Left};
constexpr int kForwardKeys[] = {kS, kD, VK::Down, VK::Right};

template <std::size_t N> bool AnyPressed(const int (&keys)[N])
{
    auto& input = TolvekEngine::InputSystem::GetInstance();
    for (int key : keys)
        if (input.IsKeyPressed(key))
            return true;
    return false;
}

} // namespace

void UI_MenuKeyboardControl::Init(TolvekEngine::EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mPauseMenuManager = registry->mTagManager.FirstEntityWithTag("PauseMenuManager");
    mInLevel = registry->HasScript<UI_PauseMenuManager>(mPauseMenuManager) &&
               registry->GetScript<UI_PauseMenuManager>(mPauseMenuManager).mIsLevel;
}

void UI_MenuKeyboardControl::Update(TolvekEngine::EntityRegistry*)
{
    const bool paused = TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mGamePaused;
    if (!paused && mInLevel)
    {
        if (!mKeyboardMode)
            return;
    }
    else if (!mKeyboardMode)
    {
        // The key that switches the mode on is tested again below, so a first Down moves from 0 to
        // 1 at once.
        mKeyboardMode = AnyPressed(kNavigationKeys);
        if (!mKeyboardMode)
            return;
    }
    // Taken before any move and before the empty-menu return, so a menu without items shows no
    // change.
    mPreviousIndex = mCurrentIndex;
    // The wrap takes the count as a divisor: a menu without items is not navigated.
    if (mTotalMenuItems < 1)
    {
        if (!mWarnedEmpty)
            TV_CLIENT_LOG()->warn("UI_MenuKeyboardControl (entity {}): mTotalMenuItems is {}; "
                                  "keyboard navigation needs at least one item",
                                  mOwner, mTotalMenuItems);
        mWarnedEmpty = true;
        return;
    }
    // With 6 items, back from 0 gives 5 and forward from 5 gives 0. Back and forward pressed
    // together cancel out.
    if (AnyPressed(kBackKeys))
        mCurrentIndex = mCurrentIndex == 0 ? mTotalMenuItems - 1 : mCurrentIndex - 1;
    if (AnyPressed(kForwardKeys))
        mCurrentIndex = (mCurrentIndex + 1) % mTotalMenuItems;
}
