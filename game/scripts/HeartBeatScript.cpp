/*
 * Plays slot 0 of the owner's Audio once at Init; a null registry or an owner without Audio stays
 * silent.
 */
#include "game/scripts/HeartBeatScript.h"

#include "engine/core/components/Audio.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"

void HeartBeatScript::Init(TolvekEngine::EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<Audio>(mOwner))
        return;
    TolvekEngine::AudioSystem::GetInstance().PlaySlot(registry->GetComponent<Audio>(mOwner), 0);
}
