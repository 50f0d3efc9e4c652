#pragma once

#include "editor/inspector/IInspectorHelper.h"
#include "engine/core/ecs/ScriptList.h"
#include "engine/meta/ReflectedTypes.h"

#include <memory>
#include <utility>

namespace TolvekEditor
{

// Draws one script type through its record; an edit sets the instance's changed flag.
template <typename T> class ScriptInspectorHelper final : public IInspectorHelper
{
public:
    explicit ScriptInspectorHelper(std::shared_ptr<TolvekEngine::ScriptList<T>> list)
        : mList(std::move(list))
    {
    }

    void Inspect(int entity, TolvekEngine::EntityRegistry& /*registry*/) override
    {
        // As for components: the list's default instance is never edited.
        if (mList == nullptr || !mList->Has(entity))
        {
            return;
        }
        T* instance = &mList->Get(entity);
        mList->SetDirty(entity, false);
        if (TolvekMeta::GetTypeDetail<T>()->Inspect(instance, ""))
        {
            mList->SetDirty(entity, true);
        }
    }

    std::shared_ptr<TolvekEngine::ScriptList<T>> mList;
};

} // namespace TolvekEditor
