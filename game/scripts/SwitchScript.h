#pragma once

#include "engine/core/ecs/TagIdCache.h"
#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A floor switch driven by red cells: thrown or deployed red cells in its volume are counted,
// held on a ring of places around it and shown as the number still missing on its digit
// (NumberScript). Once RBCQuota cells have stayed for ActivationDelay seconds it activates its
// target (SwitchTether, of the kind TargetType names); once too few have stayed away for
// DeactivationDelay seconds it deactivates it again.
class SwitchScript
{
public:
    // TargetType's options.
    static constexpr int kUnassigned = 0;
    static constexpr int kPlatform = 1;
    static constexpr int kGate = 2;
    static constexpr int kAirvent = 3;
    // The ring's radius, and the most places it is built with.
    static constexpr float kRingRadius = 3.0f;
    static constexpr unsigned kMaxRingPoints = 6000;

    explicit SwitchScript(int owner) : mOwner(owner) {}

    // Arms both countdowns, takes the ring's centre and appends one ring place per unit of the
    // quota, shows the quota on the digit and loads the burst's model.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Counts and holds the cells in the volume, handles the interact key, shows the number
    // still missing and runs the countdowns.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Plays the switch sound and starts the target; sets mActivated.
    void Activate(TolvekEngine::EntityRegistry* registry);
    // Returns or closes or stops the target, without a sound; clears mActivated.
    void Deactivate(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    unsigned RBCQuota = 0;
    bool IsLocked = false;
    bool mActivated = false;
    float ActivationDelay = 0.0f;
    float mActivationTimer = 0.0f;
    float DeactivationDelay = 0.0f;
    float mDeactivationTimer = 0.0f;
    float3 mPosition;
    EnumString TargetType = EnumString::Shared(
        [] {
            return EnumString{"UNASSIGNED", "PLATFORM", "GATE", "AIRVENT"};
        });
    int SwitchTether = -1;
    std::vector<float3> mTetherPoints;

    // The "Player" and "RBC" ids, looked up again only after a tag name is added.
    TolvekEngine::TagIdCache<2> mTagIds{{"Player", "RBC"}};
    // The volume's overlaps of this frame; kept for its storage.
    std::vector<int> mInside;

private:
    // Every deployed red cell in the volume back to Follow, facing ahead.
    void Recall(TolvekEngine::EntityRegistry* registry);
    // Whether SwitchTether carries the script TargetType names (false for other kinds).
    bool HasTargetScript(TolvekEngine::EntityRegistry* registry) const;
};

// The activation burst at the entity: a copy of the entity's own EmitterComponent when it has
// one, else a short burst of red spheres, spawned at its position.
void SpawnBurstEmitter(TolvekEngine::EntityRegistry* registry, int entity);

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(SwitchScript, TOLVEK_MEMBER(SwitchScript, SwitchTether),
                   TOLVEK_MEMBER(SwitchScript, RBCQuota), TOLVEK_MEMBER(SwitchScript, IsLocked),
                   TOLVEK_MEMBER(SwitchScript, ActivationDelay),
                   TOLVEK_MEMBER(SwitchScript, DeactivationDelay),
                   TOLVEK_MEMBER(SwitchScript, TargetType))
