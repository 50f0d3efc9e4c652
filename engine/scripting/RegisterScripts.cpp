#include "engine/scripting/RegisterScripts.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/Scripts.h"

#include <utility>

namespace TolvekEngine
{

namespace
{

// The navigation mesh's answer to a cell's path request.
bool AnswerCell(int32_t entity, bool found, std::vector<float3>& path)
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    if (!registry.HasScript<CellBehaviourScript>(entity))
    {
        return false;
    }
    CellBehaviourScript& cell = registry.GetScript<CellBehaviourScript>(entity);
    cell.mPath.clear();
    if (found)
    {
        cell.mPath = std::move(path);
    }
    cell.mPathReady = true;
    return true;
}

} // namespace

void RegisterScripts()
{
    NavMeshSystem::GetInstance().mAnswerCell = &AnswerCell;
    ECSWorld& world = ECSWorld::GetInstance();
    // The order of the type table; it is also the order of every walk over the lists.
#define TOLVEK_REGISTER_SCRIPT_TYPE(keyword, name, order, switched) world.RegisterScript<::name>();
    TOLVEK_SCRIPT_TYPES(TOLVEK_REGISTER_SCRIPT_TYPE)
#undef TOLVEK_REGISTER_SCRIPT_TYPE
}

} // namespace TolvekEngine
