#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// One gate: this entity is one door panel, mDoorPartner the other; opening slides this panel
// towards the negative end of mDirection's axis and the partner towards the positive end by
// mDistance each, closing slides them back. A moving gate is a navigation obstacle.
class GateScript
{
public:
    // The step's frame length: the gate moves mSpeed units a second at 60 frames a second.
    static constexpr float kFrame = 0.016666668f;

    explicit GateScript(int owner) : mOwner(owner) {}

    // Takes the closed place and the step, the per-frame move and the open place; warns once
    // when mDoorPartner names no other panel.
    void Init(TolvekEngine::EntityRegistry* registry);
    // One step while travel is left, else holds both panels still.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Plays the gate sound and sets the travel towards the open or the closed places.
    void SetOpen(TolvekEngine::EntityRegistry* registry, bool open);

    int mOwner;
    float mStep = 0.0f;
    bool mOpen = false;
    float mTravelLeft = -0.1f;
    float3 mMoveDelta;
    float3 mClosedPosition;
    float3 mOpenPosition;
    int mDoorPartner = 0;
    float mDistance = 0.0f;
    float mSpeed = 2.0f;
    EnumString mDirection = EnumString::Shared([] { return EnumString{"X", "Y", "Z"}; });

private:
    // The partner panel when it is another live entity (not 0) with a Transform, else -1.
    int Partner(TolvekEngine::EntityRegistry* registry) const;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(GateScript, TOLVEK_MEMBER(GateScript, mDoorPartner),
                   TOLVEK_MEMBER(GateScript, mDistance), TOLVEK_MEMBER(GateScript, mSpeed),
                   TOLVEK_MEMBER(GateScript, mDirection))
