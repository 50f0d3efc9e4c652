/*
 * Turns changes of the scene manager's pause flag into a numbered menu state and acts on that
 * state by switching groups of entities on and off. Update compares mGamePaused with the value the
 * last update left, sets mState on a change, applies the pause to audio and cursor, and then has
 * RunState carry out the state. mState can also be set from outside between those changes, which
 * is how a button picks a page. Opening the options page takes two steps: SetSubtreeActive for its
 * images, buttons and texts, and SetOptionsActive for the scripts behind them.
 */
#include "game/scripts/UI_PauseMenuManager.h"

#include "engine/core/Application.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/ecs/Entity.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/DialogueScript.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/UI_OptionsControl.h"
#include "game/scripts/UI_VolumeBar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using TolvekEngine::EntityRegistry;

namespace
{

// The border that a pause turns into its fade-out, and how long that lasts.
constexpr int kPausedBorder = 3;
constexpr int kFadingBorder = 4;

// Does nothing unless the entity is alive and carries a T. IsAlive is asked first, so a dead id
// does not reach the script lookups.
template <typename T> void SetActiveIfScript(EntityRegistry& registry, int entity, bool on)
{
    if (registry.IsAlive(entity) && registry.HasScript<T>(entity))
        registry.GetScript<T>(entity).mActive = on;
}

// Pausing walks every voice of the audio layer; a group already in the asked state (the
// common case, as this runs on every update) is not asked again, which leaves every voice as
// it was. A group the layer does not know is still handed on, for the layer to refuse.
void PauseGroup(TolvekEngine::Platform::Audio::ChannelGroup group, bool paused)
{
    auto& sound = TolvekEngine::AudioSystem::GetInstance().mSystem;
    bool current = false;
    // current holds an answer only when the call returns true, so the result is tested before the
    // comparison.
    if (sound.GetGroupPaused(group, current) && current == paused)
        return;
    sound.SetGroupPaused(group, paused);
}

} // namespace

void UI_PauseMenuManager::SetSubtreeActive(EntityRegistry& registry, int entity, bool on)
{
    if (!registry.IsAlive(entity))
        return;
    // A paused frame walks several overlay groups on every update: the walk keeps its list and
    // its visit marks from call to call, and a call marks with a number of its own, so nothing
    // is cleared or allocated per call.
    struct Walk
    {
        std::vector<int> mMembers;
        // Indexed directly by entity id, hence one entry for each possible id. An entry equal to
        // the current mark means already met in this call.
        std::vector<std::uint32_t> mVisited =
            std::vector<std::uint32_t>(TolvekEngine::kMaxEntities, 0);
        std::uint32_t mMark = 0;
    };
    static thread_local Walk walk;
    // After 2^32 calls the counter wraps to 0, and marks left by old calls could then match new
    // ones, making an unvisited entity look visited. The marks are wiped and counting starts again
    // at 1, since 0 stands for not visited.
    if (++walk.mMark == 0)
    {
        std::fill(walk.mVisited.begin(), walk.mVisited.end(), 0);
        walk.mMark = 1;
    }
    const std::uint32_t mark = walk.mMark;
    std::vector<std::uint32_t>& visited = walk.mVisited;
    std::vector<int>& members = walk.mMembers;
    members.clear();
    // The root is marked but not put in the list, which keeps it out of the writes even when a
    // loop leads back to it. With root 5 holding 6 and 7, and 6 listing 5 as a child, the list
    // ends as 6, 7.
    visited[static_cast<std::size_t>(entity)] = mark;
    // The group is gathered first and written after, one component type at a time; an id is
    // gathered once, marked when met, so a child met again through a loop, or listed twice, is
    // passed over.
    auto gatherChildren = [&](int parent)
    {
        for (const int child : registry.GetEntityRecord(parent).mChildren)
        {
            if (!registry.IsAlive(child) || visited[static_cast<std::size_t>(child)] == mark)
                continue;
            visited[static_cast<std::size_t>(child)] = mark;
            members.push_back(child);
        }
    };
    gatherChildren(entity);
    // The list grows while it is walked, so the loop goes by index and reads the size again each
    // time; iterators would be invalidated by push_back. Children are appended behind their
    // parents until no new entity turns up.
    for (std::size_t i = 0; i < members.size(); ++i)
        gatherChildren(members[i]);
    for (const int member : members)
        if (registry.HasComponent<Render2DComponent>(member))
            registry.GetComponent<Render2DComponent>(member).mIsActive = on;
    for (const int member : members)
        if (registry.HasComponent<ButtonComponent>(member))
            registry.GetComponent<ButtonComponent>(member).mActive = on;
    for (const int member : members)
        if (registry.HasComponent<TextComponent>(member))
            registry.GetComponent<TextComponent>(member).isActive = on;
}

void UI_PauseMenuManager::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    auto& app = TolvekEngine::TolvekApplication::GetInstance();
    auto& scenes = app.mSceneManager;

    if (scenes.mGamePaused != mWasPaused)
    {
        // The change of the flag overrides whatever page a button had chosen: resuming from the
        // options page (9) gives 0, which RunState turns into 12 further down in this same update.
        mState = scenes.mGamePaused ? 8 : 0;
        if (!scenes.mGamePaused)
        {
            for (int overlay : {mPauseMenuOverlay, mAreYouSureOverlay_BTM, mAreYouSureOverlay_EXIT,
                                mAreYouSureOverlay_RESTART, mHowToPlayOverlay, mOptionsOverlay})
                SetSubtreeActive(*registry, overlay, false);
            DialogueScript::SetCurrentVisible(registry, true);
        }
        else
        {
            auto& post = TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
            // Done on the change only, so the border's time is set once per pause and not on every
            // paused update. A border of another type is left as it is.
            if (post.mBorderType == kPausedBorder)
            {
                post.mBorderTime = 1.0f;
                post.mBorderType = kFadingBorder;
                post.mPending = true;
            }
            DialogueScript::SetCurrentVisible(registry, false);
        }
    }

    // With mEditor set, a level takes neither branch: its pause flag is kept, and the audio groups
    // and the cursor are not touched from here.
    if (mIsLevel && !app.mEditor)
    {
        auto& audio = TolvekEngine::AudioSystem::GetInstance();
        using Groups = TolvekEngine::AudioSystem;
        for (const Groups::GroupIndex group : {Groups::kMusic, Groups::kAmbience})
            PauseGroup(audio.mChannelGroups[group], scenes.mGamePaused);
        SetNextCursor(scenes.mGamePaused);
    }
    else if (!mIsLevel)
    {
        scenes.mGamePaused = false;
    }

    // Comes after the change is handled, so that a new state acts in the update that set it.
    RunState(*registry);
    mWasPaused = scenes.mGamePaused;
}

void UI_PauseMenuManager::Exit(EntityRegistry*)
{
    TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mGamePaused = false;
}

void UI_PauseMenuManager::RunState(EntityRegistry& registry)
{
    auto show = [&](int group) { SetSubtreeActive(registry, group, true); };
    auto hide = [&](int group) { SetSubtreeActive(registry, group, false); };
    switch (mState)
    {
    case 0:
        hide(mAreYouSureOverlay_BTM);
        hide(mAreYouSureOverlay_EXIT);
        hide(mAreYouSureOverlay_RESTART);
        hide(mHowToPlayOverlay);
        hide(mPauseMenuOverlay);
        hide(mOptionsOverlay);
        SetGuiVisible(registry, true);
        // Leaving state 0 at once makes the hiding happen a single time; otherwise these groups
        // would be switched off again on every update of normal play.
        mState = 12;
        break;
    case 3:
        show(mAreYouSureOverlay_BTM);
        hide(mPauseMenuOverlay);
        break;
    case 4:
        show(mAreYouSureOverlay_EXIT);
        hide(mMainMenu);
        hide(mPauseMenuOverlay);
        break;
    case 5:
        show(mAreYouSureOverlay_RESTART);
        hide(mMainMenu);
        hide(mPauseMenuOverlay);
        break;
    case 7:
        show(mHowToPlayOverlay);
        hide(mMainMenu);
        hide(mOptionsOverlay);
        hide(mPauseMenuOverlay);
        break;
    case 8:
        ShowPauseMenu(registry);
        break;
    case 9:
        // Showing the group does not wake its scripts. A UI_VolumeBar whose mActive is false still
        // places its handle but ignores the pointer, so the page needs this call too.
        SetOptionsActive(registry, true);
        show(mOptionsOverlay);
        hide(mMainMenu);
        hide(mHowToPlayOverlay);
        hide(mPauseMenuOverlay);
        break;
    // The way back from a page: the mMainMenu group, which states 4, 5, 7 and 9 hide, is shown
    // again before the pause menu itself.
    case 10:
        hide(mAreYouSureOverlay_EXIT);
        hide(mHowToPlayOverlay);
        hide(mAreYouSureOverlay_RESTART);
        hide(mOptionsOverlay);
        show(mMainMenu);
        ShowPauseMenu(registry);
        break;
    case 11:
    {
        auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
        // A scene name of Level1 gives Assets\Scene\Level1, so the scene asked for is the current
        // one, which makes this a restart.
        scenes.mNextScenePath = "Assets\\Scene\\" + scenes.mSceneName;
        scenes.mChangeScene = true;
        break;
    }
    default:
        break;
    }
}

void UI_PauseMenuManager::ShowPauseMenu(EntityRegistry& registry)
{
    SetOptionsActive(registry, false);
    SetSubtreeActive(registry, mAreYouSureOverlay_BTM, false);
    SetSubtreeActive(registry, mAreYouSureOverlay_EXIT, false);
    SetSubtreeActive(registry, mAreYouSureOverlay_RESTART, false);
    SetSubtreeActive(registry, mHowToPlayOverlay, false);
    SetSubtreeActive(registry, mOptionsOverlay, false);
    // Shown after the other groups are hidden, so an entity that belongs to this group and to one
    // of those ends up active.
    SetSubtreeActive(registry, mPauseMenuOverlay, true);
    SetGuiVisible(registry, false);
}

void UI_PauseMenuManager::SetOptionsActive(EntityRegistry& registry, bool on)
{
    // The bars are found through the UI_OptionsControl on the overlay's root entity, so without
    // that script there is nothing to switch.
    if (!registry.IsAlive(mOptionsOverlay) ||
        !registry.HasScript<UI_OptionsControl>(mOptionsOverlay))
        return;
    UI_OptionsControl& options = registry.GetScript<UI_OptionsControl>(mOptionsOverlay);
    options.mActive = on;
    for (int bar : {options.mBGMBar, options.mSFXBar, options.mAMBBar})
        SetActiveIfScript<UI_VolumeBar>(registry, bar, on);
}

void UI_PauseMenuManager::SetGuiVisible(EntityRegistry& registry, bool visible)
{
    if (mGui != -1 && registry.IsAlive(mGui) && registry.HasScript<GUIScript>(mGui))
        registry.GetScript<GUIScript>(mGui).SetVisible(&registry, visible);
}
