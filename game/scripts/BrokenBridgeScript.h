#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <array>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A bridge that platelets restore part by part.
class BrokenBridgeScript
{
public:
    explicit BrokenBridgeScript(int owner) : mOwner(owner) {}

    static constexpr unsigned kMaxParts = 8;

    // Builds a trigger volume when there is none; while broken the parts to restore are hidden
    // and let everything through, and the volume is off.
    void Init(TolvekEngine::EntityRegistry* registry);
    // While broken: each platelet thrown onto it is used up and restores the next part; the
    // player takes them back with the interact key; the quota met completes the bridge.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // One platelet at the bridge, following the player, per restored part.
    void RespawnPlatelets(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    unsigned PlateletQuota = 0;
    bool broken = true;
    int part1 = -1;
    int part2 = -1;
    int part3 = -1;
    int part4 = -1;
    int part5 = -1;
    int part6 = -1;
    int part7 = -1;
    int part8 = -1;
    // Parts restored so far.
    unsigned mRestored = 0;
    // part1 .. part8 as they were at Init.
    std::array<int, kMaxParts> mParts{-1, -1, -1, -1, -1, -1, -1, -1};
    FixedString128 PrefabToSpawn{"Platelets.prefab"};
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(
    BrokenBridgeScript, TOLVEK_MEMBER(BrokenBridgeScript, PlateletQuota),
    TOLVEK_MEMBER(BrokenBridgeScript, PrefabToSpawn), TOLVEK_MEMBER(BrokenBridgeScript, broken),
    TOLVEK_MEMBER(BrokenBridgeScript, part1), TOLVEK_MEMBER(BrokenBridgeScript, part2),
    TOLVEK_MEMBER(BrokenBridgeScript, part3), TOLVEK_MEMBER(BrokenBridgeScript, part4),
    TOLVEK_MEMBER(BrokenBridgeScript, part5), TOLVEK_MEMBER(BrokenBridgeScript, part6),
    TOLVEK_MEMBER(BrokenBridgeScript, part7), TOLVEK_MEMBER(BrokenBridgeScript, part8))
