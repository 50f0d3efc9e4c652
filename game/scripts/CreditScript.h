#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// One element of the credits roll, rising to mEndPoint.
class CreditScript
{
public:
    explicit CreditScript(int owner) : mOwner(owner) {}

    // The element's speed and end height (2D ones from the window height H: 0.06 H a second,
    // stopping at H / 2 + H, the last at H / 2), its anchored place, and its body set going.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Stopped above the end height (the last 2D element then arms its scene change 2 s on);
    // else rising, five times as fast while Space (with or without focus) or the pad's A/B is held.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float mEndPoint = 0.0f;
    float mSpeed = 0.0f;
    float m2DSpeed = 0.0f;
    bool m2D = false;
    bool mLast2D = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CreditScript, TOLVEK_MEMBER(CreditScript, mEndPoint),
                   TOLVEK_MEMBER(CreditScript, mSpeed), TOLVEK_MEMBER(CreditScript, m2DSpeed),
                   TOLVEK_MEMBER(CreditScript, m2D), TOLVEK_MEMBER(CreditScript, mLast2D))
