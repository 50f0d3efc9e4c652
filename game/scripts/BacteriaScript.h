#pragma once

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
