#pragma once

#include "engine/core/ecs/TagIdCache.h"
#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A moving platform driven by a switch: while switched on it shuttles between maxMovementThreshold
// above and minMovementThreshold below startpos, pausing delayTime seconds at each end, and
// carries the player and the cells that stand on it. The switch starts and returns it by
// setting its members and its body's velocity.
class PlatformScript
{
public:
    // The platform's timers count this much per frame, whatever the frame took.
    static constexpr float kTick = 0.016666668f;

    explicit PlatformScript(int owner) : mOwner(owner) {}

    // Clears the direction flags, takes startpos from the Transform and gives a platform
    // without a GhostObject a default one.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Carries riders down, ends a pause with a reversal, and stops at the end of travel.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 movementspeed;
    float3 startpos;
    float minMovementThreshold = 0.0f;
    float maxMovementThreshold = 0.0f;
    float delayTime = 3.0f;
    float mDelayTimer = 0.0f;
    bool mMovingForward = false;
    bool mMovingBack = false;
    bool mSwitchedOn = false;

    // The riders' tags.
    TolvekEngine::TagIdCache<4> mRiderTags{{"Player", "Platelet", "WBC", "RBC"}};

private:
    // Every player or cell in the volume: bound to the platform unless it follows the player
    // or rides already, and given vy with its own horizontal velocity.
    void HoldRiders(TolvekEngine::EntityRegistry* registry, float vy);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PlatformScript, TOLVEK_MEMBER(PlatformScript, movementspeed),
                   TOLVEK_MEMBER(PlatformScript, startpos),
                   TOLVEK_MEMBER(PlatformScript, minMovementThreshold),
                   TOLVEK_MEMBER(PlatformScript, maxMovementThreshold),
                   TOLVEK_MEMBER(PlatformScript, delayTime))
