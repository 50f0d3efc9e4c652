/*
 * Stores one light's settings as plain data, with a single set of fields shared by all three light
 * types, plus the traits entry.
 */
#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"

// A light at the entity's Transform position.
struct LightComponent
{
    float3 color{1.0f, 1.0f, 1.0f};
    bool isActive = true;
    float ambient = 0.1f;
    float diffuse = 0.1f;
    float specular = 0.1f;
    float intensity = 50.0f;
    // Not unit length: (0, -1, -1) measures about 1.414, so code that needs a unit vector must
    // normalise it first.
    float3 direction{0.0f, -1.0f, -1.0f};
    float cutOffDegree = 25.0f;
    EnumString lightTypeEnum = EnumString::Shared(
        [] {
            return EnumString{"Point_Light", "Directional_Light", "Spot_Light"};
        });
    bool generateShadow = false;
    float maxDist = 100.0f;
};

template <>
struct TolvekEngine::ComponentTraits<LightComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct LightComponent";
};
