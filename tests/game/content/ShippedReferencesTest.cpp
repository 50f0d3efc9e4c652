// Every name a shipped scene or prefab holds resolves: the model, material and prefab files it
// lists read back whole, the models and materials its entities draw with are listed, its
// sounds decode, and the entity ids its scripts name are entities of the same scene.

#include "engine/core/FileSystem.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/assets/ModelFile.h"
#include "platform/audio/SoundDecoder.h"
#include "tests/game/content/ContentFiles.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace TolvekEngine;
using namespace ContentTest;

namespace
{

// The models the render engine builds at start-up; no file lists them.
const std::set<std::string> kBuiltInModels = {"cube", "cylinder", "sphere"};

// The tests share two needs: relative asset paths that resolve, and a running engine to load
// materials with.
class ShippedReferences : public ::testing::Test
{
protected:
    // Materials load their textures, which needs a GL context: the started engine's.
    void SetUp() override { TolvekTest::GLHarness::Get(); }

    // A member is built before SetUp runs, so the harness is also asked for with the repository's
    // root as the working directory.
    TolvekTest::ScopedWorkingDirectory mRoot{TOLVEK_SOURCE_DIR};
};

// The ids a file's "Models" or "Materials" list gives, each checked to read back as what it
// claims to be.
std::set<std::string> CheckModelList(const rapidjson::Value& file)
{
    // A file without the list gives an empty set and no failure here. If one of its entities does
    // name a model, CheckEntity reports it as not listed.
    std::set<std::string> ids;
    const auto list = file.FindMember("Models");
    if (list == file.MemberEnd() || !list->value.IsArray())
        return ids;
    for (const auto& entry : list->value.GetArray())
    {
        const std::string id = StringOf(entry, "modelId");
        const std::string path = StringOf(entry, "modelPath");
        SCOPED_TRACE(path);
        Model model;
        const bool read = AssetHelper::LoadModel(path, model);
        EXPECT_TRUE(read);
        EXPECT_FALSE(model.mRenderers->empty());
        // A file that can't be read leaves its id out of the result, so entities that draw with it
        // are reported too. The rest of the list is still checked.
        if (!read)
            continue;
        // A wrong name is reported once, here. The listed id is still added below, so that the
        // same mistake isn't repeated for each entity that uses it.
        EXPECT_EQ(model.mId, id) << "the file stores another name than the list gives";
        for (const MeshRenderer& renderer : *model.mRenderers)
        {
            const Mesh& mesh = renderer.mMesh;
            // Indices form triangles, so their count is a multiple of three, and each must fall
            // within its own mesh's vertices: 24 vertices allow 0 to 23. A higher index would read
            // past the vertex data when drawn.
            EXPECT_FALSE(mesh.mIndices.empty());
            EXPECT_EQ(mesh.mIndices.size() % 3, 0u);
            EXPECT_TRUE(std::all_of(mesh.mIndices.begin(), mesh.mIndices.end(),
                                    [&](std::uint32_t i) { return i < mesh.mVertices.size(); }));
        }
        // A box is what picking and the body set-up take the model's size from.
        EXPECT_LT(model.mMin.x, model.mMax.x);
        // The comparisons are strict, so a flat box fails, and so does the all-zero box stored by
        // a model that was converted without normalising.
        EXPECT_LT(model.mMin.y, model.mMax.y);
        EXPECT_LT(model.mMin.z, model.mMax.z);
        ids.insert(id);
    }
    return ids;
}

// The counterpart of CheckModelList for materials, with the same handling of a missing list, an
// unreadable file and a wrong id. It goes through the material manager, which is why the fixture
// starts the engine.
std::set<std::string> CheckMaterialList(const rapidjson::Value& file)
{
    std::set<std::string> ids;
    const auto list = file.FindMember("Materials");
    if (list == file.MemberEnd() || !list->value.IsArray())
        return ids;
    for (const auto& entry : list->value.GetArray())
    {
        const std::string id = StringOf(entry, "materialId");
        const std::string path = StringOf(entry, "materialPath");
        SCOPED_TRACE(path);
        const auto material = MaterialManager::GetInstance().LoadFile(path);
        EXPECT_NE(material, nullptr);
        if (material == nullptr)
            continue;
        EXPECT_EQ(material->mId, id);
        ids.insert(id);
    }
    return ids;
}

// A sound a slot names: a mono file that decodes to something audible.
void CheckSound(const std::string& path)
{
    SCOPED_TRACE(path);
    Platform::Audio::DecodedSound sound;
    std::string error;
    // Stored paths use backslashes and are turned into native ones first. A failure leaves only
    // this function, so the caller goes on to the next sound.
    ASSERT_TRUE(Platform::Audio::DecodeSoundFile(ToNativePath(path).string(), sound, error))
        << error;
    EXPECT_EQ(sound.mChannels, 1);
    EXPECT_GE(sound.mSampleRate, 22050);
    // Longer than a twentieth of a second: at 22050 samples a second the limit is 1102 frames, so
    // 1103 is the least that passes.
    EXPECT_GT(sound.Frames(), static_cast<std::size_t>(sound.mSampleRate) / 20);
    // The peak is kept as an int because the lowest 16-bit sample, -32768, has no positive
    // counterpart in 16 bits.
    int peak = 0;
    for (std::int16_t s : sound.mSamples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // About a tenth of the 16-bit full scale of 32767.
    EXPECT_GT(peak, 3000) << "near silence";
}

// The asset ids an entity may draw with. For a prefab these come from its own lists; for a scene,
// the lists of its prefabs are added.
struct Names
{
    std::set<std::string> mModels;
    std::set<std::string> mMaterials;
};

// The components of one entity record against the names its file (and its prefabs) list.
void CheckEntity(const rapidjson::Value& record, const Names& listed)
{
    const auto render = record.FindMember("RenderComponent");
    if (render != record.MemberEnd())
    {
        // A missing name reads as "", which is not a built-in model, so a render component without
        // a model fails unless a list really holds an empty id.
        const std::string model = StringOf(render->value, "mName");
        EXPECT_TRUE(kBuiltInModels.count(model) != 0 || listed.mModels.count(model) != 0)
            << "model \"" << model << "\" is not listed";
        // Materials get no exception for built-in ones: each must come from a list.
        const std::string material = StringOf(render->value, "mMaterialName");
        EXPECT_TRUE(listed.mMaterials.count(material) != 0)
            << "material \"" << material << "\" is not listed";
    }
    const auto audio = record.FindMember("Audio");
    if (audio != record.MemberEnd())
    {
        const auto used = audio->value.FindMember("mAudioUsed");
        const auto sounds = audio->value.FindMember("mSounds");
        ASSERT_TRUE(used != audio->value.MemberEnd() && used->value.IsInt());
        ASSERT_TRUE(sounds != audio->value.MemberEnd() && sounds->value.IsArray());
        // Keeps the loop's index inside the array. Slots past the used count are not looked at:
        // with 2 used out of 4, only slots 0 and 1 are checked.
        ASSERT_LE(used->value.GetInt(), static_cast<int>(sounds->value.Size()));
        for (int slot = 0; slot < used->value.GetInt(); ++slot)
        {
            const auto& sound = sounds->value[static_cast<rapidjson::SizeType>(slot)];
            ASSERT_TRUE(sound.IsString());
            // An empty slot is one the entity's scripts never play.
            if (sound.GetStringLength() != 0)
                CheckSound(sound.GetString());
        }
    }
}

TEST_F(ShippedReferences, EveryPrefabListsWhatItsEntitiesUse)
{
    const auto prefabs = ShippedFiles("Archetypes", ".prefab");
    // A folder that can't be read gives an empty list without an error, and the loop below would
    // then pass with nothing checked. Asking for known names prevents that.
    for (const char* expected : {"RBC_Baby.prefab", "WBC.prefab", "Platelets.prefab"})
    {
        EXPECT_NE(std::find(prefabs.begin(), prefabs.end(),
                            std::string("Assets\\Archetypes\\") + expected),
                  prefabs.end())
            << expected << " is not shipped";
    }
    for (const std::string& path : prefabs)
    {
        SCOPED_TRACE(path);
        const auto file = ReadJson(path);
        ASSERT_TRUE(file->IsObject());
        // Filled by position, models first and then materials. Both are sets of strings, so
        // swapping them would still compile.
        Names listed{CheckModelList(*file), CheckMaterialList(*file)};
        int records = 0;
        ForEachEntity(*file,
                      [&](const rapidjson::Value& record)
                      {
                          ++records;
                          CheckEntity(record, listed);
                      });
        // The walk visits nothing when the file has no root entity, and this turns that case into
        // a failure.
        EXPECT_GE(records, 1);
    }
}

// Goes through each scene in three stages: gather the asset ids from the scene and its prefabs,
// index every entity by id while checking the ids, then check each entity against both
// collections.
TEST_F(ShippedReferences, EverySceneResolvesItsPrefabsAssetsSoundsAndEntityIds)
{
    const auto scenes = ShippedFiles("Scene", ".scene");
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Assets\\Scene\\Tutorial.scene"),
              scenes.end());
    for (const std::string& path : scenes)
    {
        SCOPED_TRACE(path);
        const auto file = ReadJson(path);
        ASSERT_TRUE(file->IsObject());
        Names listed{CheckModelList(*file), CheckMaterialList(*file)};

        // The prefab files, whose assets the scene's instances may use without listing them.
        std::set<std::string> prefabNames;
        const auto prefabs = file->FindMember("Prefabs");
        ASSERT_TRUE(prefabs != file->MemberEnd() && prefabs->value.IsArray());
        for (const auto& entry : prefabs->value.GetArray())
        {
            const std::string prefabPath = StringOf(entry, "prefabPath");
            const std::string prefabName = StringOf(entry, "prefabName");
            // The name and the path are stored separately, so they are checked to agree. Entities
            // refer to a prefab by its name, while the file is read by its path.
            EXPECT_EQ(prefabPath, "Assets\\Archetypes\\" + prefabName);
            const auto prefab = ReadJson(prefabPath);
            for (const std::string& id : CheckModelList(*prefab))
                listed.mModels.insert(id);
            for (const std::string& id : CheckMaterialList(*prefab))
                listed.mMaterials.insert(id);
            // Kept for the later check that an entity's "PrefabName" is one the scene lists.
            prefabNames.insert(prefabName);
        }

        // Ids first, so that references can be checked against all of them.
        std::map<int, const rapidjson::Value*> entities;
        // The map points into the parsed file, which lives until the end of this scene's turn. An
        // assertion inside the callback leaves only that one call, so a record with a bad id is
        // reported and skipped while the walk goes on.
        ForEachEntity(*file,
                      [&](const rapidjson::Value& record)
                      {
                          const auto id = record.FindMember("eId");
                          ASSERT_TRUE(id != record.MemberEnd() && id->value.IsInt());
                          const int eid = id->value.GetInt();
                          // Valid ids run from 0 to 5999.
                          EXPECT_TRUE(eid >= 0 && eid < 6000) << eid;
                          // Adding a used id leaves the first record in place. The second is
                          // reported here but gets none of the checks further down.
                          EXPECT_TRUE(entities.emplace(eid, &record).second)
                              << "entity id " << eid << " is used twice";
                      });
        // True only if the id belongs to this scene and that entity has a camera. A mere existence
        // check would accept an id that points at some other object.
        const auto isCamera = [&](int id)
        {
            const auto found = entities.find(id);
            return found != entities.end() && found->second->HasMember("CameraComponent");
        };

        for (const auto& [eid, record] : entities)
        {
            const auto entityName = record->FindMember("EntityNameComponent");
            // Names the entity in any failure below. The name component is optional, so without
            // one only the id is shown.
            SCOPED_TRACE("entity " + std::to_string(eid) + " " +
                         (entityName != record->MemberEnd() ? StringOf(entityName->value, "mName")
                                                            : std::string()));
            CheckEntity(*record, listed);
            const std::string prefabName = StringOf(*record, "PrefabName");
            // An entity that isn't made from a prefab has no name here, or an empty one, and needs
            // no listing.
            if (!prefabName.empty())
            {
                EXPECT_EQ(prefabNames.count(prefabName), 1u) << prefabName << " is not listed";
            }
            const auto scripts = record->FindMember("EntityScripts");
            if (scripts == record->MemberEnd() || !scripts->value.IsObject())
                continue;
            const auto player = scripts->value.FindMember("PlayerControllerScript");
            if (player == scripts->value.MemberEnd())
                continue;
            for (const char* key : {"wideCamera", "aimCamera", "mainCamera"})
            {
                const auto id = player->value.FindMember(key);
                // A missing camera key ends the whole test, unlike an id that names the wrong
                // entity, which is reported while the checks continue.
                ASSERT_TRUE(id != player->value.MemberEnd() && id->value.IsInt()) << key;
                EXPECT_TRUE(isCamera(id->value.GetInt()))
                    << key << " " << id->value.GetInt() << " names no camera entity";
            }
            const auto gui = player->value.FindMember("guiMain");
            ASSERT_TRUE(gui != player->value.MemberEnd() && gui->value.IsInt());
            // Unlike the cameras, the interface entity is optional: -1 means none. Any other id
            // only has to exist in the scene; its components are not checked.
            EXPECT_TRUE(gui->value.GetInt() == -1 || entities.count(gui->value.GetInt()) != 0);
        }
    }
}

} // namespace
