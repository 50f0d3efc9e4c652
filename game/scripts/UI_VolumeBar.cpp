/*
 * Keeps a slider's handle and the volume of an audio group in step, in both directions. Each
 * Update first places the handle from the volume stored in AudioSystem, so a volume changed
 * elsewhere moves the handle too; a drag then writes a new volume back through SetGroupVolume.
 * Hover, size, alpha and sounds are handled in between, and only while mActive is set. Init has to
 * come first, as it records the scale and alpha that the handle returns to.
 */
#include "game/scripts/UI_VolumeBar.h"

#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/UIButton.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/InputMapTests.h"

#include <algorithm>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

constexpr float kPressedAlpha = 0.75f;
constexpr float kHoveredScale = 1.3f;

// The group of each option of mVolumeBarType.
constexpr AudioSystem::GroupIndex kBarGroups[] = {AudioSystem::kMusic, AudioSystem::kSfx,
                                                  AudioSystem::kAmbience};

// Update uses slot 0 for the pointer entering the handle, 1 for a press and 2 for a release.
void RestartSlot(EntityRegistry& registry, int entity, int slot)
{
    if (registry.IsAlive(entity) && registry.HasComponent<Audio>(entity))
        AudioSystem::GetInstance().RestartSlot(registry.GetComponent<Audio>(entity), slot);
}

// Writes the stored volume as well as the sound layer's. Update places the handle from the stored
// one, so without it the handle would jump back on the next update.
void SetGroupVolume(AudioSystem::GroupIndex group, float volume)
{
    auto& audio = AudioSystem::GetInstance();
    audio.mGroupVolumes[group] = volume;
    audio.mSystem.SetGroupVolume(audio.mChannelGroups[group], volume);
}

void SetHandleX(Transform& handle, float x)
{
    if (handle.mPosition.x == x)
        return;
    handle.mPosition.x = x;
    handle.mDirty = true;
}

} // namespace

void UI_VolumeBar::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mSavedScale = registry->GetComponent<Transform>(mCurrent).mScale;
    mNormalAlpha = registry->GetComponent<Render2DComponent>(mCurrent).mAlpha;
    mStartPosition = registry->GetComponent<Transform>(mStart).mPosition;
    mEndPosition = registry->GetComponent<Transform>(mEnd).mPosition;
}

void UI_VolumeBar::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    if (mStart == -1 || mEnd == -1 || mCurrent == -1)
    {
        TV_CLIENT_LOG()->warn("[UI_VolumeBar::Update] Unable to find start or end or current bars");
        return;
    }
    // A handle that is gone, or lacks a part, is left alone.
    if (!registry->IsAlive(mCurrent) || !registry->HasComponent<Transform>(mCurrent) ||
        !registry->HasComponent<ButtonComponent>(mCurrent))
        return;
    mStartPosition = registry->GetComponent<Transform>(mStart).mPosition;
    mEndPosition = registry->GetComponent<Transform>(mEnd).mPosition;

    Transform& handle = registry->GetComponent<Transform>(mCurrent);
    const ButtonComponent& button = registry->GetComponent<ButtonComponent>(mCurrent);
    const int type = mVolumeBarType.GetSelectedIndex();
    // An option outside the table reads as volume 0, which puts the handle at the start instead of
    // reading past the array.
    const bool known = type >= 0 && type < static_cast<int>(std::size(kBarGroups));
    auto& audio = AudioSystem::GetInstance();
    const float volume = known ? audio.mGroupVolumes[kBarGroups[type]] : 0.0f;
    // Negative when the end lies left of the start, and the sums still hold: from 300 to 100 the
    // span is -200, volume 0.25 gives x 250, and (250 - 300) / -200 gives 0.25 back.
    const float span = mEndPosition.x - mStartPosition.x;

    // Every update places the handle; a place or size that is already right is not written
    // again, so the handle is not marked for a matrix rebuild that would give the same matrix.
    SetHandleX(handle, mStartPosition.x + span * volume);
    if (!mActive)
        return;

    mWasHovered = mHovered;
    const float2 cursor = TolvekEngine::InputSystem::GetInstance().mGameMousePosition;
    const float halfX = handle.mScale.x * 0.5f;
    const float halfY = handle.mScale.y * 0.5f;
    // Tested against the current size, so an enlarged handle also has a larger hover area. A
    // handle 40 wide at x 100 is entered between 80 and 120; once it is 52 wide it is left only
    // beyond 74 or 126, so it does not flicker at its edge.
    mHovered = button.mActive && handle.mPosition.x - halfX < cursor.x &&
               cursor.x < handle.mPosition.x + halfX && handle.mPosition.y - halfY < cursor.y &&
               cursor.y < handle.mPosition.y + halfY;

    // A handle sized in shares of the window is resized by the anchoring after Init or after a
    // resize; that size is the one to enlarge from.
    const float3 enlarged{mSavedScale.x * kHoveredScale, mSavedScale.y * kHoveredScale,
                          mSavedScale.z};
    // A size that is neither the saved nor the enlarged one was set by something else. With 40
    // saved, 40 and 52 are its own sizes, while 60 becomes the new saved size and enlarges to 78.
    if (!(handle.mScale.x == mSavedScale.x && handle.mScale.y == mSavedScale.y) &&
        !(handle.mScale.x == enlarged.x && handle.mScale.y == enlarged.y))
        mSavedScale = handle.mScale;
    const float3 scale = mHovered ? float3{mSavedScale.x * kHoveredScale,
                                           mSavedScale.y * kHoveredScale, mSavedScale.z}
                                  : mSavedScale;
    if (!(handle.mScale.x == scale.x && handle.mScale.y == scale.y && handle.mScale.z == scale.z))
    {
        handle.mScale = scale;
        handle.mDirty = true;
    }

    if (registry->HasComponent<Render2DComponent>(mCurrent))
        registry->GetComponent<Render2DComponent>(mCurrent).mAlpha =
            TolvekEngine::IsHeld(button, handle) ? kPressedAlpha : mNormalAlpha;

    if (mHovered && !mWasHovered)
        RestartSlot(*registry, mCurrent, 0);

    auto& input = TolvekEngine::InputSystem::GetInstance();
    if (TolvekEngine::IsClicked(button, handle) ||
        (input.mInputMap.GetBool(GameInput::kPadConfirm) &&
         TolvekEngine::IsHovered(button, handle)))
    {
        RestartSlot(*registry, mCurrent, 1);
        mDragging = true;
    }
    // Not tied to the handle, so a drag also ends when the cursor has left it. Being after the
    // press, it wins when both arrive in one update.
    if (input.IsMouseReleased() || input.mInputMap.GetBoolWasDown(GameInput::kPadConfirm))
    {
        mDragging = false;
        RestartSlot(*registry, mCurrent, 2);
    }

    if (!mDragging)
        return;
    // A bar whose ends share their x has no length to read a volume from: the handle stays at
    // the start and the volume is kept.
    if (span == 0.0f)
    {
        SetHandleX(handle, mStartPosition.x);
        return;
    }
    // std::clamp needs its low bound first, and the start may be the right-hand end.
    const float x = std::clamp(cursor.x, std::min(mStartPosition.x, mEndPosition.x),
                               std::max(mStartPosition.x, mEndPosition.x));
    SetHandleX(handle, x);
    // The clamp keeps this from 0 to 1: with ends at 100 and 300, a cursor at 150 gives 0.25 and
    // one at 350 gives 1.
    const float value = (x - mStartPosition.x) / span;
    switch (type)
    {
    case 0:
        SetGroupVolume(AudioSystem::kMusic, value);
        break;
    case 1:
        SetGroupVolume(AudioSystem::kSfx, value);
        // The SFX bar drives two groups with one value; the handle is placed from kSfx alone.
        SetGroupVolume(AudioSystem::kSfx2D, value);
        break;
    case 2:
        SetGroupVolume(AudioSystem::kAmbience, value);
        break;
    default:
        break;
    }
}
