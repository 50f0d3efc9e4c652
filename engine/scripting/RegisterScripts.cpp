// Wiring: the script section's lists, the editor's inspector adaptors and the serializer's
// adaptors of every game script type meet here.
#include "engine/scripting/RegisterScripts.h"

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/ScriptTypeTable.h"

#include <array>
#include <utility>

namespace TolvekEngine
{

namespace
{

// Its list, full name and update switch in the script section, then its inspector adaptor and
// its serializer adaptor, both on that same list.
template <typename T> void RegisterScript(ECSWorld& world)
{
    world.mRegistry.mScriptSection.RegisterScript<T>();
    TolvekEditor::InspectorDispatcher::GetInstance().RegisterScript<T>(world.mRegistry);
    Serializer::GetInstance().RegisterScript<T>(world.mRegistry, ScriptTypeInfo<T>::kFullName);
}

// The sound listener is the owner of the first player camera script in dense order.
int FirstPlayerCamera(EntityRegistry& registry)
{
    const auto list = registry.mScriptSection.GetList<PlayerCameraScript>();
    return list != nullptr && list->mCount > 0 ? list->mData[0].mOwner : -1;
}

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
    ECSWorld& world = ECSWorld::GetInstance();
    // The table's order of registration; it is also the order of every walk over the lists.
    std::array<void (*)(ECSWorld&), kScriptTypeCount> registrations{};
#define TOLVEK_PLACE_SCRIPT_TYPE(keyword, name, order, switched)                                   \
    registrations[order - 1] = &RegisterScript<::name>;
    TOLVEK_SCRIPT_TYPES(TOLVEK_PLACE_SCRIPT_TYPE)
#undef TOLVEK_PLACE_SCRIPT_TYPE
    for (const auto registration : registrations)
        registration(world);
    AudioSystem::SetListenerSource(&FirstPlayerCamera);
    NavMeshSystem::GetInstance().mAnswerCell = &AnswerCell;
}

} // namespace TolvekEngine
