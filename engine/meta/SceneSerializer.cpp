#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/PhysicsLoadBatch.h"

#include "engine/core/json/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace TolvekEngine
{

namespace
{

bool KeyIs(const JsonValue::Member& member, std::string_view key)
{
    return member.name.IsString() &&
           std::string_view(member.name.GetString(), member.name.GetStringLength()) == key;
}

std::string_view KeyOf(const JsonValue::Member& member)
{
    return std::string_view(member.name.GetString(), member.name.GetStringLength());
}

std::string StringOf(const JsonValue& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// The element's string members by name, in document order (a repeated key: the last one);
// a member that is missing or not a string counts as the empty string.
std::string StringMember(const JsonValue& element, std::string_view key)
{
    std::string result;
    for (const auto& member : element.GetObject())
    {
        if (KeyIs(member, key) && member.value.IsString())
            result = StringOf(member.value);
    }
    return result;
}

// The section's array, or null when it is absent or not an array.
const JsonValue* FindArray(const JsonValue& root, const char* key)
{
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsArray())
        return nullptr;
    return &it->value;
}

// Calls the function on each object of the section's array; other elements are skipped.
template <typename Function>
void ForEachObjectIn(const JsonValue& root, const char* key, Function&& function)
{
    const JsonValue* list = FindArray(root, key);
    if (list == nullptr)
        return;
    for (const JsonValue& element : list->GetArray())
    {
        if (element.IsObject())
            function(element);
    }
}

void WritePairs(JsonWriter& writer, const char* section, const char* idKey, const char* pathKey,
                const std::vector<std::pair<std::string, std::string>>& list)
{
    writer.Key(section);
    writer.StartArray();
    for (const auto& [id, path] : list)
    {
        if (path.empty())
            continue;
        writer.StartObject();
        writer.Key(idKey);
        WriteString(writer, id);
        writer.Key(pathKey);
        WriteString(writer, path);
        writer.EndObject();
    }
    writer.EndArray();
}

// What a record's "eId" member allows: -1 makes no entity (as the writer never writes), any
// other id must be a free id of 0 to 5999. Refused records are skipped whole, so nothing of
// them lands on an id the file did not give them.
enum class IdVerdict
{
    kUse,
    kNone,
    kRefused
};

IdVerdict CheckEntityId(EntityRegistry& registry, const JsonValue& value, int& id)
{
    if (!value.IsInt())
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] Entity record skipped: \"eId\" is not an integer");
        return IdVerdict::kRefused;
    }
    id = value.GetInt();
    if (id == -1)
        return IdVerdict::kNone;
    if (!IsValidEntityId(id))
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] Entity record skipped: id {0} is out of range", id);
        return IdVerdict::kRefused;
    }
    if (registry.IsAlive(id))
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] Entity record skipped: id {0} is already used", id);
        return IdVerdict::kRefused;
    }
    return IdVerdict::kUse;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Writing

bool Serializer::SaveScene(EntityRegistry& registry, const std::string& path)
{
    // Room for a scene the size of the last one written, so that the buffer of a save is not
    // grown and copied over and over while it fills.
    static std::size_t lastSize = 0;
    rapidjson::StringBuffer buffer(nullptr, std::max<std::size_t>(lastSize + lastSize / 8, 4096));
    WriteSceneText(registry, buffer);
    lastSize = buffer.GetSize();
    if (!WriteFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize())))
    {
        TV_ENGINE_LOG()->error("[SERIALIZER] Unable to write scene {0}", path);
        return false;
    }
    return true;
}

void Serializer::WriteSceneText(EntityRegistry& registry, rapidjson::StringBuffer& out)
{
    JsonWriter writer(out);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    SaveSkybox(writer);
    SavePrefabs(writer);
    SaveMaterials(writer, MaterialManager::GetInstance().GetUsedMaterials());
    SaveModels(writer, ModelManager::GetInstance().GetUsedModels());
    SaveInstanceModels(writer);
    SaveAnimators(writer, AnimationSystem::GetInstance().GetUsedAnimators());
    SaveECS(registry, writer);
    writer.EndObject();
}

void Serializer::SaveSkybox(JsonWriter& writer)
{
    const RenderEngine& render = RenderEngine::GetInstance();
    const std::string* current = render.CurrentSkyboxPath();
    writer.Key("Skybox");
    writer.StartObject();
    writer.Key("skyboxPath");
    WriteString(writer, current ? *current : std::string());
    writer.Key("useSkybox");
    writer.Uint(current ? 1u : 0u);
    writer.Key("skyboxColor");
    writer.StartObject();
    writer.Key("x");
    WriteFloat(writer, render.mClearColor.x);
    writer.Key("y");
    WriteFloat(writer, render.mClearColor.y);
    writer.Key("z");
    WriteFloat(writer, render.mClearColor.z);
    writer.Key("w");
    WriteFloat(writer, render.mClearColor.w);
    writer.EndObject();
    writer.EndObject();
}

void Serializer::SavePrefabs(JsonWriter& writer)
{
    ArchetypeManager& archetypes = ArchetypeManager::GetInstance();
    writer.Key("Prefabs");
    writer.StartArray();
    // Name order: the instance map is ordered, so every save lists the prefabs alike.
    for (const auto& [name, instances] : archetypes.mInstances)
    {
        const std::string& path = archetypes.mPaths[name];
        writer.StartObject();
        writer.Key("prefabName");
        WriteString(writer, name);
        writer.Key("prefabPath");
        WriteString(writer, path);
        writer.EndObject();
    }
    writer.EndArray();
}

void Serializer::SaveMaterials(JsonWriter& writer,
                               const std::vector<std::pair<std::string, std::string>>& list)
{
    WritePairs(writer, "Materials", "materialId", "materialPath", list);
}

void Serializer::SaveModels(JsonWriter& writer,
                            const std::vector<std::pair<std::string, std::string>>& list)
{
    WritePairs(writer, "Models", "modelId", "modelPath", list);
}

void Serializer::SaveInstanceModels(JsonWriter& writer)
{
    writer.Key("Instance_Models");
    writer.StartArray();
    for (const InstanceModel& model : ModelManager::GetInstance().mInstanceModels)
    {
        if (model.mPath.empty() || model.mMaterial.empty())
            continue;
        writer.StartObject();
        writer.Key("modelId");
        WriteString(writer, model.mId);
        writer.Key("modelPath");
        WriteString(writer, model.mPath);
        writer.Key("modelMaterial");
        WriteString(writer, model.mMaterial);
        writer.EndObject();
    }
    writer.EndArray();
}

void Serializer::SaveAnimators(JsonWriter& writer, const std::vector<AnimatorInfo>& list)
{
    writer.Key("Animators");
    writer.StartArray();
    for (const AnimatorInfo& info : list)
    {
        writer.StartObject();
        writer.Key("animatorID");
        WriteString(writer, info.mId);
        writer.Key("animatorPath");
        WriteString(writer, info.mPath);
        writer.Key("animatorType");
        writer.Int(info.mType);
        writer.EndObject();
    }
    writer.EndArray();
}

void Serializer::SaveECS(EntityRegistry& registry, JsonWriter& writer)
{
    writer.Key("ECS");
    writer.StartObject();
    writer.Key("AllEntities");
    writer.StartArray();
    const SaveTypes types = FindSaveTypes(registry);
    // The entity list orders the roots. Only live roots of this registry are written, each
    // once: an id the list still holds for a dead entity would otherwise come back from the
    // file as an entity of default values.
    std::vector<bool> written(kMaxEntities, false);
    const std::vector<int> entities = TolvekEditor::ECSEditorHandler::GetInstance().mEntities;
    for (const int entity : entities)
    {
        if (!registry.IsAlive(entity) || registry.GetEntityRecord(entity).mParent != -1)
            continue;
        if (written[entity])
            continue;
        written[entity] = true;
        writer.StartObject();
        writer.Key("eId");
        writer.Int(entity);
        SaveComponents(types, entity, writer);
        SaveScripts(types, writer, entity);
        SavePrefabName(writer, entity);
        SaveChildren(types, registry, writer, entity);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

Serializer::SaveTypes Serializer::FindSaveTypes(const EntityRegistry& registry) const
{
    SaveTypes types;
    for (const auto& [type, list] : registry.mComponentLists)
    {
        if (ISerializerHelper* helper = FindComponentHelper(type))
            types.mComponents.emplace_back(list.get(), helper);
    }
    for (const auto& [type, list] : registry.mScriptSection.mScriptLists)
    {
        if (ISerializerHelper* helper = FindScriptHelper(type))
            types.mScripts.emplace_back(list.get(), helper);
    }
    return types;
}

void Serializer::SaveComponents(EntityRegistry& registry, int entity, JsonWriter& writer)
{
    SaveComponents(FindSaveTypes(registry), entity, writer);
}

void Serializer::SaveComponents(const SaveTypes& types, int entity, JsonWriter& writer)
{
    for (const auto& [list, helper] : types.mComponents)
    {
        if (list->Has(entity))
            helper->Serialize(entity, writer);
    }
}

void Serializer::SaveScripts(EntityRegistry& registry, JsonWriter& writer, int entity)
{
    SaveScripts(FindSaveTypes(registry), writer, entity);
}

void Serializer::SaveScripts(const SaveTypes& types, JsonWriter& writer, int entity)
{
    writer.Key("EntityScripts");
    writer.StartObject();
    for (const auto& [list, helper] : types.mScripts)
    {
        if (list->Has(entity))
            helper->Serialize(entity, writer);
    }
    writer.EndObject();
}

void Serializer::SavePrefabName(JsonWriter& writer, int entity)
{
    const std::string name = ArchetypeManager::GetInstance().FindPrefabOf(entity);
    if (name.empty())
        return;
    writer.Key("PrefabName");
    WriteString(writer, name);
}

void Serializer::SaveChildren(EntityRegistry& registry, JsonWriter& writer, int entity)
{
    SaveChildren(FindSaveTypes(registry), registry, writer, entity);
}

void Serializer::SaveChildren(const SaveTypes& types, EntityRegistry& registry, JsonWriter& writer,
                              int entity)
{
    const ChildSet& set = registry.GetEntityRecord(entity).mChildren;
    const std::vector<int> children(set.begin(), set.end());
    writer.Key("Child");
    writer.StartArray();
    for (const int child : children)
    {
        writer.StartObject();
        writer.Key("eId");
        writer.Int(child);
        SaveComponents(types, child, writer);
        SaveScripts(types, writer, child);
        SavePrefabName(writer, child);
        if (registry.IsAlive(child) && !registry.GetEntityRecord(child).mChildren.empty())
            SaveChildren(types, registry, writer, child);
        writer.EndObject();
    }
    writer.EndArray();
}

// ---------------------------------------------------------------------------------------
// Reading

bool Serializer::LoadScene(EntityRegistry& registry, const std::string& path, bool loadEntities,
                           bool drainAssets)
{
    std::cout << path << std::endl;

    // Only a regular file is read: an empty scene name makes the path name the scene folder.
    FileText text;
    if (!ReadFileWhole(path, text))
    {
        TV_ENGINE_LOG()->warn("File cannot be open. " + path);
        return false;
    }

    // The document is read from the text it was parsed in: nothing of the file is copied.
    rapidjson::Document document;
    if (!ParseJsonDocumentInPlace(document, text.mBytes.get(), text.mSize))
    {
        TV_ENGINE_LOG()->warn("Unable to locate parse document.");
        TV_ENGINE_LOG()->debug("[SERIALIZER] {0}", DescribeJsonParseError(document));
        return false;
    }

    if (document.IsObject())
    {
        LoadSkybox(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Skybox parsed");
        LoadPrefabs(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Prefabs parsed");
        LoadMaterials(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Materials parsed");
        LoadModels(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Models parsed");
        LoadInstanceModels(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Instance models parsed");
        LoadAnimators(document);
        TV_ENGINE_LOG()->info("[SERIALIZER] Animators parsed");
        if (loadEntities)
        {
            LoadECS(registry, document);
            TV_ENGINE_LOG()->info("[SERIALIZER] ECS loaded");
        }
    }

    if (drainAssets)
        AssetsLoader::GetInstance().LoadAll();
    return true;
}

void Serializer::LoadSkybox(const JsonValue& root)
{
    RenderEngine& render = RenderEngine::GetInstance();
    render.ResetCurrentSkybox();
    auto section = root.FindMember("Skybox");
    if (section == root.MemberEnd() || !section->value.IsObject())
        return;

    std::string path;
    int use = 0;
    float4 color{0.0f, 0.0f, 0.0f, 0.0f};
    for (const auto& member : section->value.GetObject())
    {
        if (KeyIs(member, "skyboxPath"))
        {
            if (member.value.IsString())
                path = StringOf(member.value);
        }
        else if (KeyIs(member, "useSkybox"))
        {
            // Only the integer 1 turns the skybox on; anything else, of any type, is off.
            use = member.value.IsInt() ? member.value.GetInt() : 0;
        }
        else if (KeyIs(member, "skyboxColor") && member.value.IsObject())
        {
            const JsonValue& c = member.value;
            float parts[4];
            bool complete = true;
            const char* keys[4] = {"x", "y", "z", "w"};
            for (int i = 0; i < 4; ++i)
            {
                auto it = c.FindMember(keys[i]);
                complete = complete && it != c.MemberEnd() && it->value.IsNumber();
                if (complete)
                    parts[i] = static_cast<float>(it->value.GetDouble());
            }
            if (complete)
                color = float4{parts[0], parts[1], parts[2], parts[3]};
        }
    }
    render.SetSceneBackground(color, use == 1, path);
}

void Serializer::LoadPrefabs(const JsonValue& root)
{
    ForEachObjectIn(root, "Prefabs",
                    [](const JsonValue& element)
                    {
                        auto it = element.FindMember("prefabPath");
                        const std::string path = it != element.MemberEnd() && it->value.IsString()
                                                     ? StringOf(it->value)
                                                     : std::string();
                        ArchetypeManager::GetInstance().LoadArchetype(path);
                    });
}

void Serializer::LoadMaterials(const JsonValue& root)
{
    ForEachObjectIn(root, "Materials",
                    [](const JsonValue& element)
                    {
                        AssetsLoader::GetInstance().QueueMaterial(
                            StringMember(element, "materialId"),
                            StringMember(element, "materialPath"));
                    });
}

void Serializer::LoadModels(const JsonValue& root)
{
    ForEachObjectIn(root, "Models",
                    [](const JsonValue& element)
                    {
                        AssetsLoader::GetInstance().QueueModel(StringMember(element, "modelId"),
                                                               StringMember(element, "modelPath"));
                    });
}

void Serializer::LoadInstanceModels(const JsonValue& root)
{
    ForEachObjectIn(root, "Instance_Models",
                    [](const JsonValue& element)
                    {
                        AssetsLoader::GetInstance().QueueInstanceModel(
                            StringMember(element, "modelId"), StringMember(element, "modelPath"),
                            StringMember(element, "modelMaterial"));
                    });
}

void Serializer::LoadAnimators(const JsonValue& root)
{
    ForEachObjectIn(root, "Animators",
                    [](const JsonValue& element)
                    {
                        int type = -1;
                        for (const auto& member : element.GetObject())
                        {
                            if (KeyIs(member, "animatorType"))
                                type = member.value.IsInt() ? member.value.GetInt() : -1;
                        }
                        const std::string id = StringMember(element, "animatorID");
                        const std::string path = StringMember(element, "animatorPath");
                        if (type == 0)
                            AssetsLoader::GetInstance().QueueSkeletalModel(id, path);
                        else if (type == 1)
                            LoadAnimator(path);
                    });
}

namespace
{

// The component adaptors met by one scene read, by key: the records of a scene repeat the same
// few keys thousands of times, and comparing a key with the last ones seen costs less than
// hashing it. Keys without an adaptor ("EntityScripts", "Child") are remembered as such too.
// The records of one scene mostly list their keys in the same order, so the entry after the
// last one found is tried first.
class RecentHelpers
{
public:
    explicit RecentHelpers(const Serializer& serializer) : mSerializer(serializer) {}

    // The adaptor filed under the key, or null when there is none.
    ISerializerHelper* Find(std::string_view key)
    {
        const std::size_t guess = mLastFound + 1 < mUsed ? mLastFound + 1 : 0;
        if (guess < mUsed && mEntries[guess].mKey == key)
        {
            mLastFound = guess;
            return mEntries[guess].mHelper;
        }
        for (std::size_t i = 0; i < mUsed; ++i)
        {
            if (mEntries[i].mKey == key)
            {
                mLastFound = i;
                return mEntries[i].mHelper;
            }
        }
        ISerializerHelper* helper = mSerializer.FindComponentHelper(key);
        mLastFound = mNext;
        Entry& slot = mEntries[mNext];
        mNext = (mNext + 1) % mEntries.size();
        mUsed = std::max(mUsed, mNext == 0 ? mEntries.size() : mNext);
        slot.mKey.assign(key);
        slot.mHelper = helper;
        return helper;
    }

private:
    struct Entry
    {
        std::string mKey;
        ISerializerHelper* mHelper = nullptr;
    };
    const Serializer& mSerializer;
    std::array<Entry, 12> mEntries;
    std::size_t mUsed = 0;
    std::size_t mNext = 0;
    std::size_t mLastFound = 0;
};

void ReadEntityRecord(Serializer& serializer, RecentHelpers& helpers, EntityRegistry& registry,
                      const JsonValue& record, int parent);

// One member of an entity record after its "eId", offered to the four readers in order:
// a component, the scripts, the prefab name, the children.
void ReadEntityMember(Serializer& serializer, RecentHelpers& helpers, EntityRegistry& registry,
                      const JsonValue::Member& member, int entity)
{
    if (member.name.IsString())
    {
        if (ISerializerHelper* helper = helpers.Find(KeyOf(member)))
        {
            // A component whose value is no object is not added: there is nothing to read.
            if (member.value.IsObject())
                helper->Deserialize(registry, entity, member.value);
            return;
        }
    }
    serializer.LoadScripts(registry, member, entity);
    serializer.LoadPrefabName(registry, member, entity);
    // LoadChildren's work, with this read's adaptors at hand.
    if (KeyIs(member, "Child") && member.value.IsArray())
    {
        for (const JsonValue& record : member.value.GetArray())
            ReadEntityRecord(serializer, helpers, registry, record, entity);
    }
}

// One entity record of "AllEntities" (parent -1) or of a "Child" array: the entity is created
// with its "eId" and linked to the parent, then the members after the id are read. Members
// before "eId" belong to no entity and are dropped. The physics set-up runs after the
// record's own children, so it runs children before parents.
void ReadEntityRecord(Serializer& serializer, RecentHelpers& helpers, EntityRegistry& registry,
                      const JsonValue& record, int parent)
{
    if (!record.IsObject())
        return;
    int entity = -1;
    for (const auto& member : record.GetObject())
    {
        if (KeyIs(member, "eId"))
        {
            if (entity != -1)
            {
                TV_ENGINE_LOG()->warn("[SERIALIZER] Second \"eId\" of entity {0} ignored", entity);
                continue;
            }
            int id = -1;
            const IdVerdict verdict = CheckEntityId(registry, member.value, id);
            if (verdict == IdVerdict::kRefused)
                break;
            if (verdict == IdVerdict::kUse && registry.CreateEntityWithId(id) == id)
            {
                entity = id;
                if (parent != -1)
                    registry.SetParent(parent, entity);
            }
        }
        else if (entity != -1)
        {
            ReadEntityMember(serializer, helpers, registry, member, entity);
        }
        else if (parent != -1)
        {
            TV_ENGINE_LOG()->debug("eneity id not saved");
        }
    }
    if (entity != -1)
        CreateEntityColliders(registry, entity);
}

} // namespace

void Serializer::LoadECS(EntityRegistry& registry, const JsonValue& root)
{
    auto ecs = root.FindMember("ECS");
    if (ecs == root.MemberEnd() || !ecs->value.IsObject())
        return;
    auto all = ecs->value.FindMember("AllEntities");
    if (all == ecs->value.MemberEnd() || !all->value.IsArray())
        return;

    {
        // Thousands of bodies and picking boxes: their broadphase work is done once at the end.
        const PhysicsLoadBatch batch;
        RecentHelpers helpers(*this);
        for (const JsonValue& record : all->value.GetArray())
            ReadEntityRecord(*this, helpers, registry, record, -1);
    }

    // The ids below the highest one that no record took go to the free-id queue in
    // ascending order, so that they are reused first.
    std::unordered_set<int> queued(registry.mFreeIds.begin(), registry.mFreeIds.end());
    for (int id = 0; id < registry.mNextId; ++id)
    {
        if (!registry.IsAlive(id) && queued.count(id) == 0)
            registry.mFreeIds.push_back(id);
    }
}

namespace
{

// Hands each script object of an "EntityScripts" member to its type's adaptor; names without
// a registered script type and values that are no object are skipped.
template <typename Read>
void ForEachScriptIn(const Serializer& serializer, const JsonValue::Member& member, Read read)
{
    if (!KeyIs(member, "EntityScripts") || !member.value.IsObject())
        return;
    for (const auto& script : member.value.GetObject())
    {
        if (!script.name.IsString() || !script.value.IsObject())
            continue;
        if (ISerializerHelper* helper = serializer.FindScriptHelper(KeyOf(script)))
            read(*helper, script.value);
    }
}

} // namespace

void Serializer::LoadScripts(EntityRegistry& registry, const JsonValue::Member& member, int entity)
{
    ForEachScriptIn(*this, member,
                    [&](ISerializerHelper& helper, const JsonValue& value)
                    { helper.Deserialize(registry, entity, value); });
}

void Serializer::LoadPrefabName(EntityRegistry& registry, const JsonValue::Member& member,
                                int entity)
{
    if (!KeyIs(member, "PrefabName") || !member.value.IsString())
        return;
    const std::string name = StringOf(member.value);
    ArchetypeManager::GetInstance().AddInstance(entity, name);
    registry.GetOrCreateArchetypeId(name);
}

void Serializer::LoadChildren(EntityRegistry& registry, const JsonValue::Member& member, int parent)
{
    if (!KeyIs(member, "Child") || !member.value.IsArray())
        return;
    RecentHelpers helpers(*this);
    for (const JsonValue& record : member.value.GetArray())
        ReadEntityRecord(*this, helpers, registry, record, parent);
}

void Serializer::LoadArchetypeScripts(EntityRegistry& registry, const JsonValue::Member& member,
                                      int archetypeId)
{
    ForEachScriptIn(*this, member,
                    [&](ISerializerHelper& helper, const JsonValue& value)
                    { helper.DeserializeArchetype(registry, archetypeId, value); });
}

namespace
{

// Prefab child records need no entity ids, so nothing else bounds their nesting; deeper
// records than this are skipped rather than risking the stack.
constexpr int kMaxTemplateDepth = 256;

void LoadArchetypeChildAt(Serializer& serializer, EntityRegistry& registry,
                          const JsonValue::Member& member, int parentArchetypeId,
                          std::map<int, std::vector<int>>& table, int depth)
{
    if (!KeyIs(member, "Child") || !member.value.IsArray())
        return;
    if (depth >= kMaxTemplateDepth)
    {
        TV_ENGINE_LOG()->warn("[ARCHETYPE] Child templates nested deeper than {0} skipped",
                              kMaxTemplateDepth);
        return;
    }
    for (const JsonValue& record : member.value.GetArray())
    {
        if (!record.IsObject())
            continue;
        int childId = -1;
        for (const auto& childMember : record.GetObject())
        {
            if (KeyIs(childMember, "EntityNameComponent") && childMember.value.IsObject())
            {
                auto name = childMember.value.FindMember("mName");
                if (name != childMember.value.MemberEnd() && name->value.IsString())
                {
                    childId = registry.GetOrCreateArchetypeId(StringOf(name->value) + ".prefab");
                    table[parentArchetypeId].push_back(childId);
                }
            }
            // Members before the name reach no template that is ever instantiated; only the
            // child records among them are still read, as templates of their own names.
            if (childId != -1 && childMember.name.IsString() && childMember.value.IsObject())
            {
                if (ISerializerHelper* helper = serializer.FindComponentHelper(KeyOf(childMember)))
                    helper->DeserializeArchetype(registry, childId, childMember.value);
            }
            if (childId != -1)
                serializer.LoadArchetypeScripts(registry, childMember, childId);
            LoadArchetypeChildAt(serializer, registry, childMember, childId, table, depth + 1);
        }
    }
}

} // namespace

void Serializer::LoadArchetypeChildren(EntityRegistry& registry, const JsonValue::Member& member,
                                       int archetypeId)
{
    if (!KeyIs(member, "Child"))
        return;
    std::map<int, std::vector<int>> table;
    LoadArchetypeChild(registry, member, archetypeId, table);
    for (auto& [id, children] : table)
    {
        // Records without a name are listed under no archetype.
        if (id != -1)
            registry.mArchetypeChildren.try_emplace(id, std::move(children));
    }
}

void Serializer::LoadArchetypeChild(EntityRegistry& registry, const JsonValue::Member& member,
                                    int parentArchetypeId, std::map<int, std::vector<int>>& table)
{
    LoadArchetypeChildAt(*this, registry, member, parentArchetypeId, table, 0);
}

} // namespace TolvekEngine
