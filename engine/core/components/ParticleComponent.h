#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"

// Marks a particle entity and carries its life.
struct ParticleComponent
{
    float mLifeTime = 1.0f;
    float mLifeRemaining = 0.0f;
    float3 mVelocity;
    float3 scaleBegin{1.0f, 1.0f, 1.0f};
    float3 scaleEnd{1.0f, 1.0f, 1.0f};
    float4 colorBegin{0.5f, 0.5f, 0.0f, 1.0f};
    float4 colorEnd{0.0f, 0.0f, 0.5f, 1.0f};
    // Set by one of the particle presets; carried with the value.
    int mPresetKind = 0;
    bool isActive = true;
    bool isAdditive = false;
};

template <>
struct TolvekEngine::ComponentTraits<ParticleComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct ParticleComponent";
};
