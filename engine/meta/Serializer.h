#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/containers/OrderedMap.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/ecs/ScriptList.h"
#include "engine/core/ecs/ScriptSection.h"
#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/meta/ReflectedTypes.h"
#include "engine/meta/TypeDetail.h"
#include "engine/systems/AnimatorData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace TolvekEngine
{

using TolvekMeta::JsonValue;
using TolvekMeta::JsonWriter;

class SkeletalAnimator;

// The serializer's face of one component or script type: it picks the value to write or to
// fill (an entity's value, the list's default value or a prefab template), makes sure that
// value exists when reading, and hands it to the type's record.
//
// No virtual destructor: every adaptor is made with make_shared of its concrete type, and
// only those shared references release it.
class ISerializerHelper
{
public:
    // Writes T's key and the object of T's members for the entity; for the list's default
    // value when the entity has no T (id -1 included).
    virtual void Serialize(int entity, JsonWriter& writer) = 0;
    // Gives the entity a T when it has none, then reads the value into it.
    virtual void Deserialize(EntityRegistry& registry, int entity, const JsonValue& value) = 0;
    // Gives T's prefab store a template for the id when it has none, then reads into it.
    virtual void DeserializeArchetype(EntityRegistry& registry, int archetypeId,
                                      const JsonValue& value) = 0;

protected:
    ISerializerHelper() = default;
    ISerializerHelper(const ISerializerHelper&) = default;
    ISerializerHelper& operator=(const ISerializerHelper&) = default;
    ~ISerializerHelper() = default;
};

namespace SerializerDetail
{

// The value of a fresh prefab template: a type whose value has an owner (the physics bodies)
// is built as owned by no entity, every other type by its default constructor.
template <typename T> T MakeComponentTemplate()
{
    if constexpr (ComponentTraits<T>::kHasOwner)
    {
        return ComponentTraits<T>::MakeOwned(-1);
    }
    else
    {
        return T();
    }
}

// The list's value for the entity, or its default value.
template <typename List> const auto& ValueOrDefault(const List& list, int entity)
{
    if (entity >= 0 && static_cast<std::size_t>(entity) < list.mSparse.size() &&
        list.mSparse[entity] != -1)
    {
        return list.mData[list.mSparse[entity]];
    }
    return list.mDefault;
}

} // namespace SerializerDetail

template <typename T> class SerializerHelper final : public ISerializerHelper
{
public:
    explicit SerializerHelper(std::shared_ptr<ComponentList<T>> list) : mList(std::move(list)) {}

    void Serialize(int entity, JsonWriter& writer) override
    {
        TolvekMeta::GetTypeDetail<T>()->Write(&SerializerDetail::ValueOrDefault(*mList, entity),
                                              writer);
    }

    void Deserialize(EntityRegistry& registry, int entity, const JsonValue& value) override
    {
        // The registry refuses ids it does not hold (negative ones included); then nothing is
        // read, so the list's default value is never written here.
        registry.AddComponent<T>(entity);
        if (!registry.HasComponent<T>(entity))
        {
            return;
        }
        T& component = registry.GetComponent<T>(entity);
        TolvekMeta::GetTypeDetail<T>()->Read(&component, value);
        ComponentTraits<T>::AfterRead(component);
        ComponentTraits<T>::AfterEntityRead(registry, component, entity);
    }

    void DeserializeArchetype(EntityRegistry& /*registry*/, int archetypeId,
                              const JsonValue& value) override
    {
        auto it = mList->mArchetypes.find(archetypeId);
        if (it == mList->mArchetypes.end())
        {
            it = mList->mArchetypes
                     .emplace(archetypeId, SerializerDetail::MakeComponentTemplate<T>())
                     .first;
        }
        TolvekMeta::GetTypeDetail<T>()->Read(&it->second, value);
        ComponentTraits<T>::AfterRead(it->second);
    }

    std::shared_ptr<ComponentList<T>> mList;
};

template <typename T> class ScriptSerializerHelper final : public ISerializerHelper
{
public:
    explicit ScriptSerializerHelper(std::shared_ptr<ScriptList<T>> list) : mList(std::move(list)) {}

    void Serialize(int entity, JsonWriter& writer) override
    {
        TolvekMeta::GetTypeDetail<T>()->Write(&SerializerDetail::ValueOrDefault(*mList, entity),
                                              writer);
    }

    void Deserialize(EntityRegistry& registry, int entity, const JsonValue& value) override
    {
        if (entity < 0)
        {
            return;
        }
        ScriptSection& section = registry.mScriptSection;
        std::shared_ptr<ScriptList<T>> list = section.GetList<T>();
        if (list == nullptr)
        {
            section.RegisterScriptList<T>(std::type_index(typeid(T)));
            list = section.GetList<T>();
        }
        list->Add(entity);
        if (!list->Has(entity))
        {
            return;
        }
        TolvekMeta::GetTypeDetail<T>()->Read(&list->Get(entity), value);
    }

    void DeserializeArchetype(EntityRegistry& /*registry*/, int archetypeId,
                              const JsonValue& value) override
    {
        auto it = mList->mArchetypes.find(archetypeId);
        if (it == mList->mArchetypes.end())
        {
            it = mList->mArchetypes.emplace(archetypeId, T(-1)).first;
        }
        TolvekMeta::GetTypeDetail<T>()->Read(&it->second, value);
    }

    std::shared_ptr<ScriptList<T>> mList;
};

// The world's serializer. Every component and script type has one adaptor, filed under the
// type (for the writers, which start from the types an entity has) and under its short name
// (for the readers, which start from the keys of a file). The short name is the name of the
// type's record, so the key a writer puts into a file is the key the reader looks up.
class Serializer : public Singleton<Serializer>
{
public:
    // Files a SerializerHelper<T> on the list the registry holds for T; a type registered
    // again gets a new adaptor under both keys.
    template <typename T> void RegisterComponent(EntityRegistry& registry, std::string_view name);
    // Files a ScriptSerializerHelper<T> on the list the script section holds for T, by the
    // short form of the full type name ("class GateScript" -> "GateScript").
    template <typename T>
    void RegisterScript(EntityRegistry& registry, std::string_view fullTypeName);

    // The adaptor under a type or a short name; null when there is none.
    ISerializerHelper* FindComponentHelper(std::type_index type) const;
    ISerializerHelper* FindComponentHelper(std::string_view name) const;
    ISerializerHelper* FindScriptHelper(std::type_index type) const;
    ISerializerHelper* FindScriptHelper(std::string_view name) const;

    // The two entries of a type share one adaptor object. Insertion order is registration
    // order, so any walk over a map meets the types in the same order on every run.
    OrderedMap<std::type_index, std::shared_ptr<ISerializerHelper>> mComponentHelpers;
    OrderedMap<std::string, std::shared_ptr<ISerializerHelper>, TransparentStringHash,
               std::equal_to<>>
        mComponentHelpersByName;
    OrderedMap<std::type_index, std::shared_ptr<ISerializerHelper>> mScriptHelpers;
    OrderedMap<std::string, std::shared_ptr<ISerializerHelper>, TransparentStringHash,
               std::equal_to<>>
        mScriptHelpersByName;

    // The file readers and writers (scenes, prefabs, animators) are declared in blocks of
    // their own below this line.

    // Scene files (SceneSerializer.cpp). SaveScene writes the whole scene to a temporary file
    // beside path and renames it over path; false, logged, when that fails, and then the old
    // file stays whole. LoadScene reads the sections "Skybox", "Prefabs", "Materials",
    // "Models", "Instance_Models", "Animators" and, with loadEntities, "ECS", in that order
    // whatever their order in the file; drainAssets loads the queued assets at the end.
    // False when the file does not open or does not parse.
    bool SaveScene(EntityRegistry& registry, const std::string& path);
    // The text SaveScene writes, appended to out.
    void WriteSceneText(EntityRegistry& registry, rapidjson::StringBuffer& out);
    bool LoadScene(EntityRegistry& registry, const std::string& path, bool loadEntities,
                   bool drainAssets);

    // Section writers: each appends one top-level member.
    void SaveSkybox(JsonWriter& writer);
    void SavePrefabs(JsonWriter& writer);
    void SaveMaterials(JsonWriter& writer,
                       const std::vector<std::pair<std::string, std::string>>& list);
    void SaveModels(JsonWriter& writer,
                    const std::vector<std::pair<std::string, std::string>>& list);
    void SaveInstanceModels(JsonWriter& writer);
    void SaveAnimators(JsonWriter& writer, const std::vector<AnimatorInfo>& list);
    void SaveECS(EntityRegistry& registry, JsonWriter& writer);

    // Entity-record writers, shared with the prefab files.
    void SaveComponents(EntityRegistry& registry, int entity, JsonWriter& writer);
    void SaveScripts(EntityRegistry& registry, JsonWriter& writer, int entity);
    void SavePrefabName(JsonWriter& writer, int entity);
    void SaveChildren(EntityRegistry& registry, JsonWriter& writer, int entity);

    // The registry's component and script lists that have an adaptor, in the registry's
    // order, paired with it: looked up once for a whole save instead of once per entity and
    // type. Valid while no type is registered.
    struct SaveTypes
    {
        std::vector<std::pair<const IComponentList*, ISerializerHelper*>> mComponents;
        std::vector<std::pair<const IScriptList*, ISerializerHelper*>> mScripts;
    };
    SaveTypes FindSaveTypes(const EntityRegistry& registry) const;
    // The writers above over a table of FindSaveTypes: the same output.
    static void SaveComponents(const SaveTypes& types, int entity, JsonWriter& writer);
    static void SaveScripts(const SaveTypes& types, JsonWriter& writer, int entity);
    void SaveChildren(const SaveTypes& types, EntityRegistry& registry, JsonWriter& writer,
                      int entity);

    // Section readers; each takes the document root and skips a section that is absent or
    // not of its JSON type.
    void LoadSkybox(const JsonValue& root);
    void LoadPrefabs(const JsonValue& root);
    void LoadMaterials(const JsonValue& root);
    void LoadModels(const JsonValue& root);
    void LoadInstanceModels(const JsonValue& root);
    void LoadAnimators(const JsonValue& root);
    void LoadECS(EntityRegistry& registry, const JsonValue& root);

    // Entity-member readers: each acts only on a member with its own key ("EntityScripts",
    // "PrefabName", "Child"), so a caller may offer every member to every reader.
    void LoadScripts(EntityRegistry& registry, const JsonValue::Member& member, int entity);
    void LoadPrefabName(EntityRegistry& registry, const JsonValue::Member& member, int entity);
    void LoadChildren(EntityRegistry& registry, const JsonValue::Member& member, int parent);

    // Archetype-member readers for the prefab files: "EntityScripts" into the templates of
    // archetypeId, "Child" into child templates named after their "EntityNameComponent".
    void LoadArchetypeScripts(EntityRegistry& registry, const JsonValue::Member& member,
                              int archetypeId);
    void LoadArchetypeChildren(EntityRegistry& registry, const JsonValue::Member& member,
                               int archetypeId);
    void LoadArchetypeChild(EntityRegistry& registry, const JsonValue::Member& member,
                            int parentArchetypeId, std::map<int, std::vector<int>>& table);

    // Animator files, "Assets\\Animators\\" + id + ".animator". SaveAnimator writes the file
    // whole (temporary file, then rename) and refuses an id that is not a plain file name;
    // false when nothing was written. LoadAnimator reads a file and queues it in the asset
    // loader; false, with nothing queued, when the file is missing or malformed.
    static bool SaveAnimator(const SkeletalAnimator& animator);
    static bool LoadAnimator(const std::string& path);

    // The prefab file's "ArcheActor" member: the root entity in the scene file's entity form
    // ("Child" always written). LoadArcheActor fills the templates of the prefab named name
    // and returns its archetype id, -1 when the document holds no "ArcheActor" object.
    void SaveArcheActor(EntityRegistry& registry, int entity, JsonWriter& writer);
    int LoadArcheActor(EntityRegistry& registry, const JsonValue& document,
                       const std::string& name);

private:
    friend class Singleton<Serializer>;
    Serializer() = default;
    ~Serializer() override = default;
};

template <typename T>
void Serializer::RegisterComponent(EntityRegistry& registry, std::string_view name)
{
    std::shared_ptr<ComponentList<T>> list = registry.GetComponentList<T>();
    if (list == nullptr)
    {
        TV_ENGINE_LOG()->error("[SERIALIZER] No component list for {0}; no adaptor made", name);
        return;
    }
    auto helper = std::make_shared<SerializerHelper<T>>(std::move(list));
    mComponentHelpers.insert_or_assign(std::type_index(typeid(T)), helper);
    mComponentHelpersByName.insert_or_assign(std::string(name), helper);
}

template <typename T>
void Serializer::RegisterScript(EntityRegistry& registry, std::string_view fullTypeName)
{
    std::shared_ptr<ScriptList<T>> list = registry.mScriptSection.GetList<T>();
    if (list == nullptr)
    {
        TV_ENGINE_LOG()->error("[SERIALIZER] No script list for {0}; no adaptor made",
                               fullTypeName);
        return;
    }
    const std::type_index type(typeid(T));
    mScriptHelpers.insert_or_assign(type, std::make_shared<ScriptSerializerHelper<T>>(list));
    // The text after the first blank: the keyword goes, whether it was class or struct.
    mScriptHelpersByName.insert_or_assign(std::string(ScriptShortName(fullTypeName)),
                                          mScriptHelpers.at(type));
}

// The number members of an animator file's vectors and matrices. Each is false, leaving out
// untouched, when the value is not an object or a member is missing or not a number;
// ReadMatrixColumns wants the four column objects "col0" to "col3".
bool ReadFloat3(const JsonValue& object, float3& out);
bool ReadFloat4(const JsonValue& object, float4& out);
bool ReadMatrixColumns(const JsonValue& object, float4x4& out);

} // namespace TolvekEngine
