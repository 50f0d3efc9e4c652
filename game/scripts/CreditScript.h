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

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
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
