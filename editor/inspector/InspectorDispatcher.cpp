/*
 * Fills the set of component types that the generic panels leave out, and finds the adaptor of a
 * component or script type for the inspector's walks.
 */
#include "editor/inspector/InspectorDispatcher.h"

#include "engine/core/components/Audio.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Tags.h"

namespace TolvekEditor
{

InspectorDispatcher::InspectorDispatcher()
{
    mSkipped.insert(std::type_index(typeid(Tags)));
    mSkipped.insert(std::type_index(typeid(EntityNameComponent)));
    mSkipped.insert(std::type_index(typeid(Audio)));
    mSkipped.insert(std::type_index(typeid(PickingComponent)));
    mSkipped.insert(std::type_index(typeid(SelectedEntityComponent)));
}

// A plain lookup that does not create an entry. The pointer is borrowed: the map's shared pointer
// owns the adaptor, and registering the type again replaces it.
IInspectorHelper* InspectorDispatcher::FindComponentHelper(std::type_index type) const
{
    const auto it = mComponentHelpers.find(type);
    return it == mComponentHelpers.end() ? nullptr : it->second.get();
}

IInspectorHelper* InspectorDispatcher::FindScriptHelper(std::type_index type) const
{
    const auto it = mScriptHelpers.find(type);
    return it == mScriptHelpers.end() ? nullptr : it->second.get();
}

} // namespace TolvekEditor
