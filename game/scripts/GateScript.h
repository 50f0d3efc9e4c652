#pragma once

#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// One gate: this entity is one door panel, mDoorPartner the other; both slide open along
// mDirection.
class GateScript
{
public:
    explicit GateScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mDoorPartner = 0;
    float mDistance = 0.0f;
    float mSpeed = 2.0f;
    EnumString mDirection = EnumString::Shared([] { return EnumString{"X", "Y", "Z"}; });
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(GateScript, TOLVEK_MEMBER(GateScript, mDoorPartner),
                   TOLVEK_MEMBER(GateScript, mDistance), TOLVEK_MEMBER(GateScript, mSpeed),
                   TOLVEK_MEMBER(GateScript, mDirection))
