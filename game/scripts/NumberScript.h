#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/FixedString.h"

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
