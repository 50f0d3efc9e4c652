/*
 * Subscribes the entity events' own Handle methods with the world, so that each published record
 * edits the list it carries.
 */
#include "engine/core/ecs/ECSEditorHandler.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityEvents.h"

namespace TolvekEditor
{

ECSEditorHandler::ECSEditorHandler()
{
    auto& world = TolvekEngine::ECSWorld::GetInstance();
    world.Subscribe(&AddEntityEvent::Handle);
    world.Subscribe(&RemoveEntityEvent::Handle);
    world.Subscribe(&ClearEntitiesEvent::Handle);
}

} // namespace TolvekEditor
