#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// One dialogue box of a conversation, typed out on the entity's TextComponent.
class DialogueScript
{
public:
    explicit DialogueScript(int owner) : mOwner(owner) {}

    // Hides the box, its background and both prompts. The first call also has the current
    // dialogue forgotten whenever the world is cleared.
    void Init(TolvekEngine::EntityRegistry* registry);
    // A shown box types on; a complete one goes on by itself (mNoDelay) or on Space or the
    // pad's confirm button, which also reveal the rest of a box still typing.
    void Update(TolvekEngine::EntityRegistry* registry);
    // Ends the current dialogue, whichever box it is.
    void Exit(TolvekEngine::EntityRegistry* registry);

    // Ends this box (voice stopped, box hidden) and starts the next one of the conversation;
    // after the last, no box is current.
    void Next(TolvekEngine::EntityRegistry* registry);
    // Shows and starts this box with its voice, as the only current one, or hides it.
    void SetActive(TolvekEngine::EntityRegistry* registry, bool on);
    // Shows the keyboard prompt, or the pad prompt when the pad was the last input used.
    void UpdateTooltips(TolvekEngine::EntityRegistry* registry, bool visible);
    // Hides or shows the current dialogue over a pause, its voice paused with it; typing goes
    // on where it stopped.
    static void SetCurrentVisible(TolvekEngine::EntityRegistry* registry, bool visible);

    // The owner of the current dialogue, or -1.
    static inline int sCurrentDialogue = -1;

    int mOwner;
    int mNextEntity = -1;
    int mBackgroundEntity = -1;
    int mTooltip = -1;
    int mControllerTooltip = -1;
    float mSpeed = 1.0f;
    bool mNoDelay = false;
    float mCountdown = 3.0f;
    bool mShowing = false;
    float mRevealed = 0.0f;
    float mStepTimer = 1.0f;

private:
    // The box's text, background and prompts on or off, its counters untouched.
    void ShowParts(TolvekEngine::EntityRegistry* registry, bool on);
    // The typing speed, 1 in place of one that would never reveal anything.
    float TypingSpeed() const { return mSpeed > 0.0f ? mSpeed : 1.0f; }
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(DialogueScript, TOLVEK_MEMBER(DialogueScript, mNextEntity),
                   TOLVEK_MEMBER(DialogueScript, mBackgroundEntity),
                   TOLVEK_MEMBER(DialogueScript, mTooltip),
                   TOLVEK_MEMBER(DialogueScript, mControllerTooltip),
                   TOLVEK_MEMBER(DialogueScript, mSpeed), TOLVEK_MEMBER(DialogueScript, mNoDelay),
                   TOLVEK_MEMBER(DialogueScript, mCountdown))
