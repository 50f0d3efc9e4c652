#pragma once

#include "engine/core/components/EmitterComponent.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The look of a one-shot burst of cubes thrown out in a sphere: what varies between the game's
// bursts.
struct BurstLook
{
    const char* mMaterial;
    int mCount;
    float mLifeLow;
    float mLifeHigh;
    float mForce;
    float mScaleStart;
    float mScaleEnd;
};

// An emitter that lives 0.9 s and spawns once: look.mCount cubes of look.mMaterial thrown out
// in a sphere.
EmitterComponent SphereBurst(const BurstLook& look);

// Sets the entity's scale to scale on every axis and marks its Transform changed; an entity
// without a Transform is left alone.
void SetUniformScale(TolvekEngine::EntityRegistry& registry, int entity, float scale);
