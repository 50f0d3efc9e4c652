#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A spinning 3D digit shown above its owner.
class NumberScript
{
public:
    explicit NumberScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 mOffset;
    float3 mScale{1.0f, 1.0f, 1.0f};
    unsigned mNumber = 0;
    float mSpeed = 2.0f;
    FixedString128 mMaterial;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(NumberScript, TOLVEK_MEMBER(NumberScript, mNumber),
                   TOLVEK_MEMBER(NumberScript, mSpeed), TOLVEK_MEMBER(NumberScript, mOffset),
                   TOLVEK_MEMBER(NumberScript, mScale), TOLVEK_MEMBER(NumberScript, mMaterial))
