/*
 * Shows dialogue boxes one at a time, types out their text, plays their voice and passes on to the
 * next box or ends the chain. The static sCurrentDialogue holds the entity of the open box:
 * SetActive closes the box recorded there before it records its own, and Next opens the following
 * box or clears the record. Update works only while mShowing is set, and mRevealed, the count of
 * typed characters, decides whether it is still typing or waiting to move on.
 */
#include "game/scripts/DialogueScript.h"

#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityEvents.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/FrameDelta.h"
#include "game/scripts/InputMapTests.h"
#include "platform/KeyCodes.h"

#include <algorithm>

using TolvekEngine::EntityRegistry;

namespace
{

constexpr int kVoiceSlot = 0;

void SetTextActive(EntityRegistry& registry, int entity, bool on)
{
    if (entity != -1 && registry.HasComponent<TextComponent>(entity))
        registry.GetComponent<TextComponent>(entity).isActive = on;
}

void SetImageActive(EntityRegistry& registry, int entity, bool on)
{
    if (entity != -1 && registry.HasComponent<Render2DComponent>(entity))
        registry.GetComponent<Render2DComponent>(entity).mIsActive = on;
}

// The voice of the box's owner: its Audio's slot 0, or null without an Audio.
Audio* Voice(EntityRegistry& registry, int owner)
{
    return registry.HasComponent<Audio>(owner) ? &registry.GetComponent<Audio>(owner) : nullptr;
}

void StopVoice(EntityRegistry& registry, int owner)
{
    if (Audio* voice = Voice(registry, owner); voice != nullptr && voice->mChannelSlotID != -1)
        TolvekEngine::AudioSystem::GetInstance().StopSlot(*voice, kVoiceSlot);
}

// The current box of another scene is not this scene's: its id may name anything now.
void ForgetCurrentOnClear()
{
    // The static is initialised once per run, so there is a single subscription however many boxes
    // call Init.
    static const bool sSubscribed = []
    {
        TolvekEngine::ECSWorld::GetInstance().Subscribe<ClearEntitiesEvent>(
            std::function<void(const ClearEntitiesEvent&)>(
                [](const ClearEntitiesEvent&) { DialogueScript::sCurrentDialogue = -1; }));
        return true;
    }();
    (void)sSubscribed;
}

bool ConfirmPressed(bool testSpace)
{
    if (testSpace &&
        TolvekEngine::InputSystem::GetInstance().IsKeyPressed(TolvekEngine::Platform::VK::Space))
        return true;
    return GameInput::PadButtonPressed(GameInput::kPadConfirm);
}

} // namespace

void DialogueScript::Init(EntityRegistry* registry)
{
    ForgetCurrentOnClear();
    // The negated comparison also catches NaN, which a plain test for 0 or less would let through.
    if (!(mSpeed > 0.0f))
        TV_CLIENT_LOG()->warn("Dialogue box {}: typing speed {} is not above 0; typing at 1",
                              mOwner, mSpeed);
    mShowing = false;
    if (registry == nullptr)
        return;
    // The parts are switched off whatever state the scene saved for them, so a box stays closed
    // until SetActive opens it.
    SetTextActive(*registry, mOwner, false);
    SetImageActive(*registry, mBackgroundEntity, false);
    SetTextActive(*registry, mTooltip, false);
    SetTextActive(*registry, mControllerTooltip, false);
}

void DialogueScript::Update(EntityRegistry* registry)
{
    if (!mShowing || registry == nullptr)
        return;
    const bool hasText = registry->HasComponent<TextComponent>(mOwner);
    const int length =
        hasText ? static_cast<int>(registry->GetComponent<TextComponent>(mOwner).text.size()) : 0;
    const int revealed = static_cast<int>(mRevealed);
    if (hasText)
    {
        TextComponent& text = registry->GetComponent<TextComponent>(mOwner);
        // With 20 characters, a start of 0 and mRevealed at 7.6, mEnd becomes 7; larger counts
        // stop at 20.
        text.mEnd = std::min(length, text.mStart + revealed);
    }

    const float delta = FrameDeltaSeconds();
    // Strictly greater: a 20-character text is finished at 21, not at 20. A press during typing
    // sets the count to 21 at once, so the next update shows the whole text and lands here, and
    // without mNoDelay another press is then needed to go on. An owner without text has length 0
    // and is finished once the count reaches 1.
    if (revealed > length)
    {
        if (mNoDelay)
        {
            if (mCountdown > 0.0f)
                mCountdown -= delta;
            else
                Next(registry);
        }
        else if (ConfirmPressed(true))
        {
            Next(registry);
        }
        return;
    }

    // Space waits for the first character, so that the press that started the box does not
    // also reveal it; the pad's button has no such press behind it.
    if (ConfirmPressed(mRevealed > 1.0f))
        mRevealed = static_cast<float>(length + 1);
    if (mStepTimer > 0.0f)
    {
        mStepTimer -= delta * TypingSpeed();
    }
    else
    {
        mRevealed += delta * TypingSpeed();
        mStepTimer = 1.0f;
    }
}

// Whichever box exits closes the one that is open, even if that belongs to another entity, and
// sCurrentDialogue ends at -1 on each path that returns.
void DialogueScript::Exit(EntityRegistry* registry)
{
    if (sCurrentDialogue == -1 || registry == nullptr ||
        !registry->HasScript<DialogueScript>(sCurrentDialogue))
    {
        sCurrentDialogue = -1;
        return;
    }
    DialogueScript& current = registry->GetScript<DialogueScript>(sCurrentDialogue);
    current.mShowing = false;
    current.ShowParts(registry, false);
    current.mRevealed = 0.0f;
    current.mStepTimer = 1.0f;
    sCurrentDialogue = -1;
}

void DialogueScript::Next(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    StopVoice(*registry, mOwner);
    mShowing = false;
    ShowParts(registry, false);
    mRevealed = 0.0f;
    mStepTimer = 1.0f;
    // sCurrentDialogue is not cleared here, because the next box's SetActive closes the box
    // recorded there and then records itself.
    if (mNextEntity != -1 && registry->HasScript<DialogueScript>(mNextEntity))
    {
        registry->GetScript<DialogueScript>(mNextEntity).SetActive(registry, true);
        return;
    }
    // Cleared only when it names this box, so that ending one box does not lose track of another
    // that is open.
    if (sCurrentDialogue == mOwner)
        sCurrentDialogue = -1;
}

void DialogueScript::SetActive(EntityRegistry* registry, bool on)
{
    if (registry == nullptr)
        return;
    // The nested call passes false and so skips this branch, which keeps the recursion one level
    // deep. A box that is already current is closed and then starts again from its first
    // character.
    if (on && sCurrentDialogue != -1 && registry->HasScript<DialogueScript>(sCurrentDialogue))
    {
        const int current = sCurrentDialogue;
        registry->GetScript<DialogueScript>(current).SetActive(registry, false);
        // Closing through SetActive leaves the voice playing, so it is stopped separately before
        // the new one starts.
        StopVoice(*registry, current);
    }
    mShowing = on;
    ShowParts(registry, on);
    mRevealed = 0.0f;
    mStepTimer = 1.0f;
    if (!on)
        return;
    if (Audio* voice = Voice(*registry, mOwner))
        TolvekEngine::AudioSystem::GetInstance().PlaySlot(*voice, kVoiceSlot);
    sCurrentDialogue = mOwner;
}

void DialogueScript::UpdateTooltips(EntityRegistry* registry, bool visible)
{
    if (registry == nullptr)
        return;
    const bool pad = TolvekEngine::InputSystem::GetInstance().mKeyUp;
    // Both tooltips are written on each call, so at most one is on and a change of mKeyUp between
    // calls leaves no old one showing.
    SetTextActive(*registry, mTooltip, pad ? false : visible);
    SetTextActive(*registry, mControllerTooltip, pad ? visible : false);
}

void DialogueScript::SetCurrentVisible(EntityRegistry* registry, bool visible)
{
    if (registry == nullptr || sCurrentDialogue == -1 ||
        !registry->HasScript<DialogueScript>(sCurrentDialogue))
        return;
    DialogueScript& current = registry->GetScript<DialogueScript>(sCurrentDialogue);
    if (current.mOwner == -1)
        return;
    // Unlike SetActive, this keeps mRevealed, mStepTimer and sCurrentDialogue, so a box shown
    // again goes on typing from the character it had reached.
    current.mShowing = visible;
    current.ShowParts(registry, visible);
    // The voice waits over the pause and goes on with the typing.
    if (Audio* voice = Voice(*registry, current.mOwner))
        TolvekEngine::AudioSystem::GetInstance().PauseSlot(*voice, kVoiceSlot, !visible);
}

// The registry is dereferenced without a test, so callers must rule out null first, as the ones
// here do.
void DialogueScript::ShowParts(EntityRegistry* registry, bool on)
{
    SetTextActive(*registry, mOwner, on);
    SetImageActive(*registry, mBackgroundEntity, on);
    UpdateTooltips(registry, on);
}
