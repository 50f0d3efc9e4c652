#include "engine/meta/Serializer.h"

#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/Tags.h"

#include <algorithm>

namespace TolvekEngine
{

namespace SerializerDetail
{

void FileLoadedTag(EntityRegistry& registry, ::Tags& tags, int entity)
{
    TagManager& tagManager = registry.mTagManager;
    // A second read of the same entity's tag (a scene that lists Tags twice, a re-read) only
    // changes the stored name; the entity stays in the set it was filed in.
    if (tagManager.mTagOfEntity.find(entity) != tagManager.mTagOfEntity.end())
    {
        return;
    }
    const int tagId = tagManager.GetOrCreateTagId(tags.mName.ToString());
    tags.mTagId = tagId;
    tagManager.mSets[tagId].Add(entity);
    tagManager.mTagOfEntity[entity] = tagId;
}

void ClampLoadedAudio(::Audio& audio)
{
    const int clamped = std::clamp(audio.mAudioUsed, 0, ::Audio::kSounds);
    if (clamped != audio.mAudioUsed)
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] mAudioUsed {0} out of range; {1} used",
                              audio.mAudioUsed, clamped);
        audio.mAudioUsed = clamped;
    }
}

} // namespace SerializerDetail

namespace
{

template <typename Map, typename Key> ISerializerHelper* Find(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

} // namespace

ISerializerHelper* Serializer::FindComponentHelper(std::type_index type) const
{
    return Find(mComponentHelpers, type);
}

ISerializerHelper* Serializer::FindComponentHelper(const std::string& name) const
{
    return Find(mComponentHelpersByName, name);
}

ISerializerHelper* Serializer::FindScriptHelper(std::type_index type) const
{
    return Find(mScriptHelpers, type);
}

ISerializerHelper* Serializer::FindScriptHelper(const std::string& name) const
{
    return Find(mScriptHelpersByName, name);
}

} // namespace TolvekEngine
