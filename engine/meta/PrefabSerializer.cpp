// Prefab files: the models, materials and skeletal animators of an entity tree, and the tree
// itself, as JSON in "Assets\\Archetypes\\<name>.prefab".

#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"

#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/Logger.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/ModelManager.h"
#include "engine/systems/AnimationSystem.h"

#include "engine/core/json/Json.h"

#include <algorithm>
#include <unordered_set>

namespace TolvekEngine
{

namespace
{
// Joined to the file name by plain concatenation, so the trailing separator has to stay.
const char* const kArchetypeFolder = "Assets\\Archetypes\\";

// Sorted by id, then path; equal entries once; entries without a path are not written.
void SortUnique(std::vector<std::pair<std::string, std::string>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& entry) { return entry.second.empty(); }),
               list.end());
    // Sorting comes before unique, which drops only neighbouring equals. For example (b,p2),
    // (a,p1), (b,p2), (c,"") ends as (a,p1), (b,p2). Two entries with the same id but different
    // paths both stay.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The entity and everything below it, root first, then each child's subtree in the order of
// its child set. A tree that links back into itself is walked once per entity.
template <typename Visit>
void WalkTree(EntityRegistry& registry, int entity, std::unordered_set<int>& seen, Visit&& visit)
{
    // The entity is marked before its children are walked, which is what ends a cycle. Callers
    // pass an empty set for each walk, because an id left from an earlier one would hide its whole
    // subtree.
    if (!seen.insert(entity).second)
        return;
    visit(entity);
    // The recursion goes as deep as the tree. visit must not change the child sets while this loop
    // goes over one; the collectors below just look things up and append to their own list.
    for (int child : registry.GetEntityRecord(entity).mChildren)
        WalkTree(registry, child, seen, visit);
}
} // namespace

// Appends to the list without clearing it. Duplicates and empty paths are kept here, and
// SaveArchetypeModels removes them afterwards.
void ArchetypeManager::CollectModels(EntityRegistry& registry, int entity,
                                     std::vector<std::pair<std::string, std::string>>& out)
{
    std::unordered_set<int> seen;
    const ModelManager& models = ModelManager::GetInstance();
    WalkTree(registry, entity, seen,
             [&](int e)
             {
                 if (!registry.HasComponent<RenderComponent>(e))
                     return;
                 const int index = models.GetModelIndex(
                     registry.GetComponent<RenderComponent>(e).mName.ToString());
                 // The lookup result goes straight to GetModel, and a null model means the entity
                 // adds nothing.
                 if (const Model* model = models.GetModel(index))
                     out.emplace_back(model->mId, model->mPath);
             });
}

void ArchetypeManager::CollectMaterials(EntityRegistry& registry, int entity,
                                        std::vector<std::pair<std::string, std::string>>& out)
{
    std::unordered_set<int> seen;
    MaterialManager& materials = MaterialManager::GetInstance();
    WalkTree(registry, entity, seen,
             [&](int e)
             {
                 std::string name;
                 // The render component takes precedence: an entity that also has a skeletal
                 // animation component contributes only its render material.
                 if (registry.HasComponent<RenderComponent>(e))
                     name = registry.GetComponent<RenderComponent>(e).mMaterialName.ToString();
                 else if (registry.HasComponent<SkeletalAnimationComponent>(e))
                     name =
                         registry.GetComponent<SkeletalAnimationComponent>(e).mMaterial.ToString();
                 else
                     return;
                 const int slot = materials.GetMaterialIndex(name);
                 if (slot != -1)
                 {
                     const Material& material = *materials.GetMaterial(slot);
                     out.emplace_back(material.mId, material.mPath);
                 }
             });
}

void ArchetypeManager::CollectAnimators(EntityRegistry& registry, int entity,
                                        std::vector<AnimatorInfo>& out)
{
    std::unordered_set<int> seen;
    const AnimationSystem& animation = AnimationSystem::GetInstance();
    WalkTree(registry, entity, seen,
             [&](int e)
             {
                 if (!registry.HasComponent<SkeletalAnimationComponent>(e))
                     return;
                 const std::string id =
                     registry.GetComponent<SkeletalAnimationComponent>(e).mAnimator.ToString();
                 const int index = animation.GetSkeletalAnimatorIndex(id);
                 // The index is used directly on the vector, so both ends are checked. With 3
                 // animators, -1 and 3 are skipped and 0 to 2 are used.
                 if (index < 0 || index >= static_cast<int>(animation.mSkeletalAnimators.size()))
                     return;
                 const SkeletalAnimator& animator = animation.mSkeletalAnimators[index];
                 // The id comes from the component, the type and path from the animator table. On
                 // load, type 0 is queued as a skeletal model and type 1 goes to LoadAnimator.
                 out.push_back(AnimatorInfo{animator.mAnimatorType, id, animator.mAnimatorPath});
             });
}

// The section is written even when the tree uses no model, as an empty "Models" array.
void ArchetypeManager::SaveArchetypeModels(EntityRegistry& registry, int root,
                                           TolvekMeta::JsonWriter& writer)
{
    std::vector<std::pair<std::string, std::string>> models;
    CollectModels(registry, root, models);
    SortUnique(models);
    Serializer::GetInstance().SaveModels(writer, models);
}

void ArchetypeManager::SaveArchetypeMaterials(EntityRegistry& registry, int root,
                                              TolvekMeta::JsonWriter& writer)
{
    std::vector<std::pair<std::string, std::string>> materials;
    CollectMaterials(registry, root, materials);
    SortUnique(materials);
    Serializer::GetInstance().SaveMaterials(writer, materials);
}

// Works in a fixed order: settle the name, store the entity as the registry's template, refresh
// the instances, then write the file. A write that fails returns false when the template and the
// instances have already changed; only mPaths still waits for success.
bool ArchetypeManager::SaveArchetype(int entity, std::string name)
{
    const auto dot = name.find_last_of('.');
    // The comparison is case-sensitive and looks only at the text after the last dot. "tree"
    // becomes "tree.prefab", "tree.v2" becomes "tree.v2.prefab", and "tree.prefab" stays as it is.
    if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "prefab") != 0)
        name += ".prefab";
    // Tested after the suffix is added, so the name checked is the one used in the path, and
    // before the registry is touched.
    if (!IsPlainFileName(name))
    {
        TV_CLIENT_LOG()->error(
            "[ARCHETYPE] Archetype \"{0}\" not saved: the name must be a plain file name", name);
        return false;
    }

    ECSWorld& world = ECSWorld::GetInstance();
    EntityRegistry& registry = world.mRegistry;
    if (registry.SaveEntityAsArchetype(name, entity) < 0)
    {
        TV_CLIENT_LOG()->error("[ARCHETYPE] Archetype \"{0}\" not saved: entity {1} does not exist",
                               name, entity);
        return false;
    }

    // Comes before the instance set is copied, so that an entity filed here under the name takes
    // part in the reload.
    AddInstance(entity, name);
    // Every live instance takes the new template values now (its position and name stay).
    const std::set<int> instances = mInstances[name];
    // The loop runs over a copy, so a change to mInstances during a reload cannot invalidate its
    // iterators.
    for (int instance : instances)
        registry.ReloadFromArchetype(name, instance);

    rapidjson::StringBuffer buffer;
    TolvekMeta::JsonWriter writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    SaveArchetypeModels(registry, entity, writer);
    SaveArchetypeMaterials(registry, entity, writer);
    std::vector<AnimatorInfo> animators;
    CollectAnimators(registry, entity, animators);
    // AnimatorInfo has its own type, so SortUnique does not fit; the same sort-then-unique pair is
    // repeated without the empty-path filter.
    std::sort(animators.begin(), animators.end());
    animators.erase(std::unique(animators.begin(), animators.end()), animators.end());
    Serializer::GetInstance().SaveAnimators(writer, animators);
    Serializer::GetInstance().SaveArcheActor(registry, entity, writer);
    writer.EndObject();

    const std::string path = kArchetypeFolder + name;
    if (!WriteFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize())))
    {
        TV_CLIENT_LOG()->error("[ARCHETYPE] Archetype \"{0}\" not saved: {1} cannot be written",
                               name, path);
        return false;
    }
    // SavePrefabs writes this path into the scene's "Prefabs" section, from which LoadPrefabs
    // later calls LoadArchetype.
    mPaths[name] = path;
    TV_CLIENT_LOG()->info("[ARCHETYPE] Archetype \"{0}\" saved", name);
    return true;
}

// Returns the template id, or -1 when the file cannot be read or parsed or holds no usable
// "ArcheActor" object. The name taken from the path identifies the template, not anything inside
// the file.
int ArchetypeManager::LoadArchetype(const std::string& path)
{
    std::string name;
    ExtractFileName(path, name);

    std::string text;
    if (!ReadFileWhole(path, text))
    {
        TV_ENGINE_LOG()->warn("[ARCHETYPE] Unable to locate archetype \"{0}\"", name);
        return -1;
    }
    rapidjson::Document document;
    if (!ParseJsonDocument(document, text))
    {
        TV_ENGINE_LOG()->warn("Unable to locate parse document.");
        return -1;
    }
    // Valid JSON may still be an array or a number, and the member lookups that follow require an
    // object.
    if (!document.IsObject())
        return -1;

    ECSWorld& world = ECSWorld::GetInstance();
    Serializer& serializer = Serializer::GetInstance();
    serializer.LoadModels(document);
    serializer.LoadMaterials(document);
    serializer.LoadAnimators(document);
    // Runs after the sections above have queued their assets and before the components that refer
    // to them by name are read.
    AssetsLoader::GetInstance().LoadAll();

    const int id = serializer.LoadArcheActor(world.mRegistry, document, name);
    mPaths[name] = path;
    return id;
}

void Serializer::SaveArcheActor(EntityRegistry& registry, int entity, JsonWriter& writer)
{
    writer.Key("ArcheActor");
    writer.StartObject();
    writer.Key("eId");
    // The entity's number at the time of saving. Loading takes the template id from the prefab
    // name instead.
    writer.Int(entity);
    // Looked up once and passed down, so that SaveChildren does not repeat the search for each
    // descendant.
    const SaveTypes types = FindSaveTypes(registry);
    SaveComponents(types, entity, writer);
    SaveScripts(types, writer, entity);
    SaveChildren(types, registry, writer, entity);
    writer.EndObject();
}

int Serializer::LoadArcheActor(EntityRegistry& registry, const rapidjson::Value& document,
                               const std::string& name)
{
    const auto actor = document.FindMember("ArcheActor");
    if (actor == document.MemberEnd())
    {
        TV_ENGINE_LOG()->warn("[ARCHETYPE] Incorrect archetype parse format");
        return -1;
    }
    if (!actor->value.IsObject())
        return -1;

    // Reached only once the actor is known to be an object, so a malformed file creates no
    // template id. Components absent from the file are not touched by the loop below.
    const int id = registry.GetOrCreateArchetypeId(name);
    for (const auto& member : actor->value.GetObject())
    {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const auto helper = mComponentHelpersByName.find(key);
        // Component keys are tried first, then the two structural keys. A key that matches none of
        // them is skipped without a message.
        if (helper != mComponentHelpersByName.end())
            helper->second->DeserializeArchetype(registry, id, member.value);
        else if (key == "EntityScripts")
            LoadArchetypeScripts(registry, member, id);
        else if (key == "Child" && member.value.IsArray())
            LoadArchetypeChildren(registry, member, id);
    }
    return id;
}

} // namespace TolvekEngine
