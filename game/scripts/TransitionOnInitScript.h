#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Starts a screen transition and a border effect when the scene starts.
class TransitionOnInitScript
{
public:
    explicit TransitionOnInitScript(int owner) : mOwner(owner) {}

    // Starts the transition and the border as set, then places every 2D image and text again
    // for the window's size.
    void Init(TolvekEngine::EntityRegistry* registry);
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    bool activateTransition = true;
    int transitionIndex = 2;
    float transitionTime = 5.0f;
    bool activateBorder = true;
    int borderIndex = 4;
    float borderTime = 0.001f;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(TransitionOnInitScript,
                   TOLVEK_MEMBER(TransitionOnInitScript, activateTransition),
                   TOLVEK_MEMBER(TransitionOnInitScript, transitionIndex),
                   TOLVEK_MEMBER(TransitionOnInitScript, transitionTime),
                   TOLVEK_MEMBER(TransitionOnInitScript, activateBorder),
                   TOLVEK_MEMBER(TransitionOnInitScript, borderIndex),
                   TOLVEK_MEMBER(TransitionOnInitScript, borderTime))
