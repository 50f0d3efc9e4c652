#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The bacterium boss: walks between two switches inside its arena and pulses.
class BacteriaScript
{
public:
    explicit BacteriaScript(int owner) : mOwner(owner) {}

    // Idle for delaytime, sized by its health (scale health + 1, body shape included).
    void Init(TolvekEngine::EntityRegistry* registry);
    // The arena music, the idle-walk-jump-slam cycle between the two switches, white-cell hits,
    // shrinking, pulsing and death.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Cross-fades the arena's music to the fight track when the player enters the arena and back
    // when the player leaves.
    void UpdateArenaMusic(TolvekEngine::EntityRegistry* registry);
    // The landing test after a jump; landed with the player in the arena: sound, screen shake,
    // burst, and the switch and broken object at the target put out of action.
    void Slam(TolvekEngine::EntityRegistry* registry);
    // The burst at the slammed switch: the bacterium's own emitter, else a cyan one.
    void SpawnSlamEmitter(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    unsigned health = 3;
    float speed = 10.0f;
    int switch1 = -1;
    int switch2 = -1;
    float delaytime = 3.0f;
    // Seconds from reaching a switch to the first landing test.
    float mSlamDelay = 0.5f;
    float timebtwpulse = 1.0f;
    float pulsetime = 0.05f;
    int bgm_id = -1;
    // 0 idle, 1 walking to switch1, 2 walking to switch2, 3 jumping, 4 out of health.
    int mState = 0;
    // The walk that follows the next idle.
    int mNextState = 1;
    float mIdleTimer = 0.0f;
    float mSlamTimer = 0.0f;
    float mPulseTimer = 0.0f;
    int ghostobject_id = -1;
    // The switch of the current walk.
    int mTarget = -1;
    // The shown size: the uniform scale is mSize + 1.
    float mSize = 0.0f;
    bool mPlayerInArena = false;
    // mSize is shrinking toward health after a hit.
    bool mShrinking = false;
    // The pulse is in its enlarged phase.
    bool mPulseUp = false;

private:
    // The frame's work after the landing test: the next walk, walking, hits, shrinking, pulsing
    // and death.
    void Move(TolvekEngine::EntityRegistry& registry);
    void TakeHits(TolvekEngine::EntityRegistry& registry);
    void Resize(TolvekEngine::EntityRegistry& registry);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BacteriaScript, TOLVEK_MEMBER(BacteriaScript, health),
                   TOLVEK_MEMBER(BacteriaScript, speed), TOLVEK_MEMBER(BacteriaScript, switch1),
                   TOLVEK_MEMBER(BacteriaScript, switch2), TOLVEK_MEMBER(BacteriaScript, delaytime),
                   TOLVEK_MEMBER(BacteriaScript, timebtwpulse),
                   TOLVEK_MEMBER(BacteriaScript, pulsetime),
                   TOLVEK_MEMBER(BacteriaScript, ghostobject_id),
                   TOLVEK_MEMBER(BacteriaScript, bgm_id))
