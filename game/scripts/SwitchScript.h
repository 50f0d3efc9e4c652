#pragma once

#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A floor switch that activates its target once RBCQuota red cells are deployed on it.
class SwitchScript
{
public:
    explicit SwitchScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    unsigned RBCQuota = 0;
    bool IsLocked = false;
    float ActivationDelay = 0.0f;
    float DeactivationDelay = 0.0f;
    EnumString TargetType = EnumString::Shared(
        [] {
            return EnumString{"UNASSIGNED", "PLATFORM", "GATE", "AIRVENT"};
        });
    int SwitchTether = -1;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(SwitchScript, TOLVEK_MEMBER(SwitchScript, SwitchTether),
                   TOLVEK_MEMBER(SwitchScript, RBCQuota), TOLVEK_MEMBER(SwitchScript, IsLocked),
                   TOLVEK_MEMBER(SwitchScript, ActivationDelay),
                   TOLVEK_MEMBER(SwitchScript, DeactivationDelay),
                   TOLVEK_MEMBER(SwitchScript, TargetType))
