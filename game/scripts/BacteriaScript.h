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

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    unsigned health = 3;
    float speed = 10.0f;
    int switch1 = -1;
    int switch2 = -1;
    float delaytime = 3.0f;
    float timebtwpulse = 1.0f;
    float pulsetime = 0.05f;
    int bgm_id = -1;
    int ghostobject_id = -1;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BacteriaScript, TOLVEK_MEMBER(BacteriaScript, health),
                   TOLVEK_MEMBER(BacteriaScript, speed), TOLVEK_MEMBER(BacteriaScript, switch1),
                   TOLVEK_MEMBER(BacteriaScript, switch2), TOLVEK_MEMBER(BacteriaScript, delaytime),
                   TOLVEK_MEMBER(BacteriaScript, timebtwpulse),
                   TOLVEK_MEMBER(BacteriaScript, pulsetime),
                   TOLVEK_MEMBER(BacteriaScript, ghostobject_id),
                   TOLVEK_MEMBER(BacteriaScript, bgm_id))
