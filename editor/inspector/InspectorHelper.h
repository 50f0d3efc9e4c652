#pragma once

#include "editor/inspector/IInspectorHelper.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/meta/ReflectedTypes.h"

#include <memory>
#include <utility>

namespace TolvekEditor
{

// Draws one component type through its record and marks the value changed when the user
// edits it; it is the only code that sets a component's changed flag from the editor.
template <typename T> class InspectorHelper final : public IInspectorHelper
{
public:
    explicit InspectorHelper(std::shared_ptr<TolvekEngine::ComponentList<T>> list)
        : mList(std::move(list))
    {
    }

    void Inspect(int entity, TolvekEngine::EntityRegistry& registry) override
    {
        // Only an entity's own value is drawn: editing the list's shared default would change
        // what every entity without the component reads.
        if (mList == nullptr || !mList->Has(entity))
        {
            return;
        }
        T& value = mList->Get(entity);
        registry.SetDirty<T>(entity, false);
        if (TolvekMeta::GetTypeDetail<T>()->Inspect(&value, ""))
        {
            registry.SetDirty<T>(entity, true);
        }
    }

    std::shared_ptr<TolvekEngine::ComponentList<T>> mList;
};

} // namespace TolvekEditor
