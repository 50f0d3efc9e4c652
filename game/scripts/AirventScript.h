#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// An air vent: its GhostObject is the air column that pushes bodies up to airventTop.
class AirventScript
{
public:
    explicit AirventScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float speed = 10.0f;
    int airventTop = -1;
    int emitter = -1;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(AirventScript, TOLVEK_MEMBER(AirventScript, speed),
                   TOLVEK_MEMBER(AirventScript, airventTop), TOLVEK_MEMBER(AirventScript, emitter))
