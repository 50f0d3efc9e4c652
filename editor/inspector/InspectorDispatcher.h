#pragma once

#include "editor/inspector/IInspectorHelper.h"
#include "editor/inspector/InspectorHelper.h"
#include "editor/inspector/ScriptInspectorHelper.h"
#include "engine/core/Singleton.h"
#include "engine/core/ecs/EntityRegistry.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace TolvekEditor
{

// The inspector's adaptors: one per component type and one per script type, each on the one
// list of its type. They are made by the registrations at start-up, also when no frame draws
// the editor.
class InspectorDispatcher : public TolvekEngine::Singleton<InspectorDispatcher>
{
public:
    // Files an InspectorHelper<T> on the list the registry holds for T, replacing an earlier
    // one. A type without a list gets an adaptor that draws nothing.
    template <typename T> void Register(TolvekEngine::EntityRegistry& registry)
    {
        mComponentHelpers.insert_or_assign(
            std::type_index(typeid(T)),
            std::make_shared<InspectorHelper<T>>(registry.GetComponentList<T>()));
    }

    // The same for a script type, on the list of the registry's script section.
    template <typename T> void RegisterScript(TolvekEngine::EntityRegistry& registry)
    {
        mScriptHelpers.insert_or_assign(
            std::type_index(typeid(T)),
            std::make_shared<ScriptInspectorHelper<T>>(registry.mScriptSection.GetList<T>()));
    }

    // The generic panels (editor/inspector/Inspector.cpp): a collapsing header, open at first,
    // per component type the entity has and that is not skipped, in registration order, with
    // the type's adaptor drawing inside; the same for the entity's scripts.
    void DrawComponents(TolvekEngine::EntityRegistry& registry, int entity) const;
    void DrawScripts(TolvekEngine::EntityRegistry& registry, int entity) const;

    bool IsSkipped(std::type_index type) const { return mSkipped.count(type) != 0; }
    // Null when the type has no adaptor.
    IInspectorHelper* FindComponentHelper(std::type_index type) const;
    IInspectorHelper* FindScriptHelper(std::type_index type) const;

    // Component types that the generic component panels leave out; they have panels of
    // their own.
    std::unordered_set<std::type_index> mSkipped;
    std::unordered_map<std::type_index, std::shared_ptr<IInspectorHelper>> mComponentHelpers;
    std::unordered_map<std::type_index, std::shared_ptr<IInspectorHelper>> mScriptHelpers;

private:
    friend class TolvekEngine::Singleton<InspectorDispatcher>;
    InspectorDispatcher();
    ~InspectorDispatcher() override = default;
};

} // namespace TolvekEditor
