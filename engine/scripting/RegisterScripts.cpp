#include "engine/scripting/RegisterScripts.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/Scripts.h"

namespace TolvekEngine
{

namespace
{

// The sound listener is the owner of the first player camera script in dense order.
int FirstPlayerCamera(EntityRegistry& registry)
{
    const auto list = registry.mScriptSection.GetList<PlayerCameraScript>();
    return list != nullptr && list->mCount > 0 ? list->mData[0].mOwner : -1;
}

} // namespace

void RegisterScripts()
{
    ECSWorld& world = ECSWorld::GetInstance();
    // The order of the type table; it is also the order of every walk over the lists.
#define TOLVEK_REGISTER_SCRIPT_TYPE(keyword, name, order, switched) world.RegisterScript<::name>();
    TOLVEK_SCRIPT_TYPES(TOLVEK_REGISTER_SCRIPT_TYPE)
#undef TOLVEK_REGISTER_SCRIPT_TYPE
    AudioSystem::SetListenerSource(&FirstPlayerCamera);
}

} // namespace TolvekEngine
