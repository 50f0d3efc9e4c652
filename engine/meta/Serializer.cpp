/*
 * Resolves a type or a short name to its adaptor through one shared lookup over the four maps that
 * registration fills; a miss gives null and adds nothing.
 */
#include "engine/meta/Serializer.h"

#include "engine/core/Logger.h"

namespace TolvekEngine
{

namespace
{

template <typename Map, typename Key> ISerializerHelper* Find(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    // The map keeps ownership; registering the type again replaces the adaptor, so callers should
    // not hold this pointer across that.
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace

ISerializerHelper* Serializer::FindComponentHelper(std::type_index type) const
{
    return Find(mComponentHelpers, type);
}

ISerializerHelper* Serializer::FindComponentHelper(std::string_view name) const
{
    // The transparent hash and std::equal_to<> accept the view as the key, with no std::string
    // built.
    return Find(mComponentHelpersByName, name);
}

ISerializerHelper* Serializer::FindScriptHelper(std::type_index type) const
{
    return Find(mScriptHelpers, type);
}

ISerializerHelper* Serializer::FindScriptHelper(std::string_view name) const
{
    return Find(mScriptHelpersByName, name);
}

} // namespace TolvekEngine
