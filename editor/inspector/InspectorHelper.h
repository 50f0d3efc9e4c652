#pragma once

#include "editor/Actions/Actions.h"
#include "editor/inspector/IInspectorHelper.h"
#include "engine/core/InputSystem.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/meta/ReflectedTypes.h"
#include "platform/KeyCodes.h"

#include <memory>
#include <utility>

namespace TolvekEditor
{

// Draws one component type through its record and marks the value changed when the user
// edits it; it is the only code that sets a component's changed flag from the editor. The
// first change of an edit gesture makes one undo record (Actions::RecordEdit); the gesture
// ends on a mouse release, Enter, Tab or a double click (which records on its own).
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
        TolvekEngine::InputSystem& input = TolvekEngine::InputSystem::GetInstance();
        const bool doubleClick = input.IsDoubleClick();
        Actions& actions = Actions::GetInstance();
        if (TolvekMeta::GetTypeDetail<T>()->Inspect(&value, ""))
        {
            registry.SetDirty<T>(entity, true);
            actions.RecordEdit(entity);
        }
        if (doubleClick)
        {
            actions.RecordEdit(entity);
            actions.mEditing = false;
        }
        else if (input.IsMouseReleased() ||
                 input.IsKeyPressed(TolvekEngine::Platform::VK::Return) ||
                 input.IsKeyPressed(TolvekEngine::Platform::VK::Tab))
        {
            actions.mEditing = false;
        }
    }

    std::shared_ptr<TolvekEngine::ComponentList<T>> mList;
};

} // namespace TolvekEditor
