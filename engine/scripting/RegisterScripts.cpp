#include "engine/scripting/RegisterScripts.h"

#include "engine/core/ecs/ECSWorld.h"
#include "game/scripts/Scripts.h"

namespace TolvekEngine
{

void RegisterScripts()
{
    ECSWorld& world = ECSWorld::GetInstance();
    // The order of the type table; it is also the order of every walk over the lists.
#define TOLVEK_REGISTER_SCRIPT_TYPE(keyword, name, order, switched) world.RegisterScript<::name>();
    TOLVEK_SCRIPT_TYPES(TOLVEK_REGISTER_SCRIPT_TYPE)
#undef TOLVEK_REGISTER_SCRIPT_TYPE
}

} // namespace TolvekEngine
