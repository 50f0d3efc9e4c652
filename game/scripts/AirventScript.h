#pragma once

#include "engine/core/ecs/TagIdCache.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// An air vent: while blowing, its GhostObject is an air column that pushes the player and
// following cells up and the airventTop volume holds them there; it runs an airflow emitter
// and cross-fades two looping airflow sounds (Audio slots 0 and 1) with a third (slot 2).
class AirventScript
{
public:
    // The vent's timers count this much per frame, whatever the frame took.
    static constexpr float kTick = 0.016666668f;
    // Seconds of one loop before the next fades in, and the length of the cross-fade.
    static constexpr float kLoopHold = 20.0f;
    static constexpr float kCrossfade = 5.0f;

    explicit AirventScript(int owner) : mOwner(owner) {}

    // Drops an emitter placed on the vent itself (deferred) and takes slot 0's volume.
    void Init(TolvekEngine::EntityRegistry* registry);
    // The sound part (when the vent has an Audio), then, while blowing, the push.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Starts blowing and spawns the airflow emitter at the vent.
    void Activate(TolvekEngine::EntityRegistry* registry);
    // Stops blowing, ends the airflow emitters and the particles in both volumes.
    void Deactivate(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    float speed = 10.0f;
    int airventTop = -1;
    int emitter = -1;
    bool mActive = false;
    float mFade = 0.0f;
    float mFadeTime = 2.0f;
    float mBaseVolume = 0.0f;
    int mLoopSlot = 0;
    int mNextLoopSlot = 1;
    float mCrossfadeTimer = 0.0f;
    // The copy spawned from the emitter entity's own component, ended with the vent; -1 none.
    int mSpawnedEmitter = -1;

    // The carried tags; the player's first.
    TolvekEngine::TagIdCache<4> mCarriedTags{{"Player", "RBC", "WBC", "Platelet"}};
    // A volume's overlaps; kept for its storage.
    std::vector<int> mInside;

private:
    void UpdateSound(TolvekEngine::EntityRegistry* registry);
    void UpdatePush(TolvekEngine::EntityRegistry* registry);
    // mFade as a share of mBaseVolume; a fade time of 0 or less jumps to the end.
    float Level() const;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(AirventScript, TOLVEK_MEMBER(AirventScript, speed),
                   TOLVEK_MEMBER(AirventScript, airventTop), TOLVEK_MEMBER(AirventScript, emitter))
