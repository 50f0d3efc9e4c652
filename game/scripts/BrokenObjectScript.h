#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <string>
#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// An object that platelets repair; it swaps BrokenModel for FixedModel.
class BrokenObjectScript
{
public:
    explicit BrokenObjectScript(int owner) : mOwner(owner) {}

    // Loads both models, builds a trigger volume when there is none, shows the model of the
    // present state (the volume off while broken) and lays out the ring of holding places.
    void Init(TolvekEngine::EntityRegistry* registry);
    // While broken: holds the platelets thrown onto it on the ring and counts them; the player
    // can take them back with the interact key; the quota met repairs it.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Fixed: volume on, repaired sound and model; the deployed platelets are used up.
    void Repair(TolvekEngine::EntityRegistry* registry, int plateletTag);
    // Every platelet in the volume goes back to following the player.
    void RecallPlatelets(TolvekEngine::EntityRegistry* registry, int plateletTag);
    // Broken again (by a bacterium): sound, broken model, volume off, a fresh set of platelets
    // that follow the player, and the red cells deployed on it thrown up.
    void Break(TolvekEngine::EntityRegistry* registry);

    // A cell back to following: body woken, unbound, facing +z. Shared with the clots.
    static void RecallCell(TolvekEngine::EntityRegistry& registry, int cell);
    // A platelet of the prefab at the point, built and following; -1 (one error per prefab
    // name) when the prefab does not instantiate.
    static int SpawnPlatelet(TolvekEngine::EntityRegistry& registry, const std::string& prefab,
                             const float3& point);

    int mOwner;
    unsigned PlateletQuota = 0;
    FixedString128 BrokenModel;
    FixedString128 FixedModel;
    FixedString128 PrefabToSpawn{"Platelets.prefab"};
    bool broken = true;
    // The ring of holding places, one per unit of the quota.
    std::vector<float3> mTetherPoints;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BrokenObjectScript, TOLVEK_MEMBER(BrokenObjectScript, PlateletQuota),
                   TOLVEK_MEMBER(BrokenObjectScript, BrokenModel),
                   TOLVEK_MEMBER(BrokenObjectScript, FixedModel),
                   TOLVEK_MEMBER(BrokenObjectScript, PrefabToSpawn),
                   TOLVEK_MEMBER(BrokenObjectScript, broken))
