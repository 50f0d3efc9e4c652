#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// What an entity draws in 3D: a model and a material named by id. The indices are resolved by
// the render engine and are run-time state only.
struct RenderComponent
{
    FixedString128 mName;
    EnumString mRenderTypeEnum = EnumString::Shared([] { return EnumString{"Dynamic", "Static"}; });
    FixedString128 mMaterialName;
    int mModelIndex = -1;
    int mMaterialIndex = 0;
    bool mIsVisible = true;
    bool mIsAdditive = false;
    bool mIsAffectedByLight = true;
    bool mForceNotActive = false;
    float mAlpha = 1.0f;
    float3 mBoundsMin;
    float3 mBoundsMax;
};

template <>
struct TolvekEngine::ComponentTraits<RenderComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct RenderComponent";
    static constexpr bool kResetByAssignment = true;
};
