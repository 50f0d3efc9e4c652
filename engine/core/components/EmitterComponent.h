/*
 * Describes one particle emitter as plain data, with its shape, spawn timing and particle
 * settings, and gives the component system its type name and traits.
 */
#pragma once

#include "engine/core/ecs/ComponentTraits.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/core/strings/FixedString.h"

// A particle emitter. Shape: typeEnum, unless isSphere is set.
struct EmitterComponent
{
    float3 offset;
    float lifeTime = 1.0f;
    // Stored apart from lifeTime: setting lifeTime alone leaves this at its old value.
    float lifeRemaining = 1.0f;
    float particleDist = 10.0f;
    // Low end first; the struct keeps both numbers as given and does not put them in order.
    float particleLifeTimeLow = 1.0f;
    float particleLifeTimeHigh = 2.0f;
    float particleScaleStart = 1.0f;
    float particleScaleEnd = 1.0f;
    float spawnOffsetY = 0.0f;
    float spawnInterval = 1.0f;
    float mSpawnTimer = 0.0f;
    FixedString128 particleName;
    FixedString128 particleMaterialName;
    float startSpawnRadius = 1.0f;
    float endSpawnRadius = 5.0f;
    int numOfParticlesPerInterval = 10;
    float forceStr = 1.0f;
    bool gravity = true;
    bool isActive = true;
    bool isStatic = true;
    bool isSphere = false;
    bool destroyWhenLifeTimeIsUp = true;
    bool infiniteLifeTime = false;
    float spawnLength = 1.0f;
    float spawnWidth = 1.0f;
    // The order of the names sets their index, from Sphere at 0 to Rect_linear at 3, so a name
    // inserted earlier shifts those after it.
    EnumString typeEnum = EnumString::Shared(
        [] {
            return EnumString{"Sphere", "Cylinder_random", "Cylinder_linear", "Rect_linear"};
        });
};

template <>
struct TolvekEngine::ComponentTraits<EmitterComponent> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct EmitterComponent";
    static constexpr bool kResetByAssignment = true;
};
