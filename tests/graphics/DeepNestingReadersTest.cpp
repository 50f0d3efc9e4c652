// Every reader of a JSON file format given a file nested a million levels deep, arrays or
// objects, inside the member it reads: each refuses it with one logged line and leaves the
// world, the prefab table, the asset queues, the materials and the skyboxes as they were.

#include "engine/core/SceneManager.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/SkyboxRenderer.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace TolvekEngine;

namespace
{

constexpr int kDepth = 1000000;

// The prefix wrapped round kDepth levels of arrays, or of objects each holding the next under
// "a", and the closing the prefix asks for.
std::string Nested(const std::string& prefix, const std::string& suffix, bool arrays)
{
    std::string text = prefix;
    if (arrays)
    {
        text.append(kDepth, '[');
        text.append(kDepth, ']');
    }
    else
    {
        text.reserve(prefix.size() + 7 * static_cast<std::size_t>(kDepth) + suffix.size());
        for (int i = 0; i < kDepth; ++i)
            text += "{\"a\": ";
        text += '1';
        text.append(kDepth, '}');
    }
    return text + suffix;
}

// What a refused read must leave as it found it.
struct EngineSnapshot
{
    int mLive = 0;
    int mFirstEntityNameLength = 0;
    std::size_t mArchetypeIds = 0;
    std::size_t mPrefabPaths = 0;
    std::size_t mQueued = 0;
    std::size_t mMaterials = 0;
    std::size_t mSkyboxes = 0;
    int mCurrentSkybox = -1;

    static EngineSnapshot Take()
    {
        EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
        const AssetsLoader& loader = AssetsLoader::GetInstance();
        const RenderEngine& render = RenderEngine::GetInstance();
        EngineSnapshot s;
        s.mLive = registry.GetLiveCount();
        s.mArchetypeIds = registry.mArchetypeIds.size();
        s.mPrefabPaths = ArchetypeManager::GetInstance().mPaths.size();
        s.mQueued = loader.mMaterials.size() + loader.mModels.size() +
                    loader.mInstanceModels.size() + loader.mSkeletalModels.size() +
                    loader.mAnimators.size();
        s.mMaterials = MaterialManager::GetInstance().mMaterials.size();
        s.mSkyboxes = render.mSkyboxes.size();
        s.mCurrentSkybox = render.mCurrentSkybox;
        return s;
    }
    bool operator==(const EngineSnapshot&) const = default;
};

class DeepNestingReaders : public TolvekTest::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        TolvekTest::RegisterTypesOnce();
        ClearScene();
        // Something already in the world for a refused read to leave alone.
        EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
        ASSERT_NE(registry.CreateEntity(), -1);
    }
    void TearDown() override
    {
        ClearScene();
        TolvekTest::DropQueuedAssets();
        GLTest::TearDown();
    }

    TolvekTest::TempDir mFolder;
};

TEST_F(DeepNestingReaders, EveryFileReaderRefusesAMillionLevelsWithOneLineAndNoChange)
{
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    SkyboxRenderer skybox;
    skybox.mId = "kept";
    skybox.mFaces = {"kept.texture"};

    struct Reader
    {
        const char* mName;
        const char* mFile;
        // Where the nesting goes: the member the reader looks into.
        std::string mPrefix;
        std::string mSuffix;
        // Reads the file; true when it was taken.
        std::function<bool(const std::string&)> mRead;
    };
    const Reader readers[] = {
        {"scene", "deep.scene", R"({"ECS": {"AllEntities": [{"eId": 7, "Transform": )", "}]}}",
         [&](const std::string& path)
         { return Serializer::GetInstance().LoadScene(registry, path, true, true); }},
        {"prefab", "deep.prefab", R"({"ArcheActor": {"EntityNameComponent": )", "}}",
         [](const std::string& path)
         { return ArchetypeManager::GetInstance().LoadArchetype(path) != -1; }},
        {"animator", "deep.animator", R"({"Animator": {"animatorID": "deep", "SequencesArray": )",
         "}}", [](const std::string& path) { return Serializer::LoadAnimator(path); }},
        {"material", "deep.material", R"({"Material": "BlinnMaterial", "Structure": )", "}",
         [](const std::string& path) { return MaterialManager::GetInstance().LoadMaterial(path); }},
        {"skybox", "deep.skybox", R"({"Structure": {"id": )", "}}",
         [&](const std::string& path)
         {
             skybox.LoadFile(path);
             return !skybox.mFilePath.empty();
         }},
    };
    for (const Reader& reader : readers)
    {
        for (const bool arrays : {true, false})
        {
            SCOPED_TRACE(std::string(reader.mName) + (arrays ? " in arrays" : " in objects"));
            mFolder.Write(reader.mFile, Nested(reader.mPrefix, reader.mSuffix, arrays));
            const std::string path = (mFolder.Path() / reader.mFile).string();
            const EngineSnapshot before = EngineSnapshot::Take();
            TolvekTest::EngineLogCapture log;
            EXPECT_FALSE(reader.mRead(path));
            int lines = 0;
            for (const TolvekTest::LogLine& line : log.Lines())
                lines += line.mLevel >= spdlog::level::warn ? 1 : 0;
            EXPECT_EQ(lines, 1);
            EXPECT_TRUE(EngineSnapshot::Take() == before);
            EXPECT_TRUE(registry.IsAlive(0));
            EXPECT_FALSE(registry.IsAlive(7));
        }
    }
    EXPECT_EQ(skybox.mId, "kept");
    ASSERT_EQ(skybox.mFaces.size(), 1u);
    EXPECT_EQ(skybox.mFaces[0], "kept.texture");
}

// The render engine's own load of such a skybox lists it but never makes it current, and the
// sky that was current stays drawn.
TEST_F(DeepNestingReaders, ADeeplyNestedSkyboxIsNeverMadeCurrent)
{
    RenderEngine& render = RenderEngine::GetInstance();
    const int current = render.mCurrentSkybox;
    const int requested = render.mRequestedSkybox;
    mFolder.Write("deep.skybox", Nested(R"({"Structure": )", "}", true));
    const std::string path = (mFolder.Path() / "deep.skybox").string();
    TolvekTest::EngineLogCapture log;
    render.LoadSkybox(path, true);
    EXPECT_TRUE(log.Contains("SkyboxRenderer::LoadFile::UNABLE_TO_PARSE_DOCUMENT"));
    // The refusal is the only line: no empty cube map is built and nothing more is said.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(render.mCurrentSkybox, current);
    const int index = render.FindSkybox(path);
    ASSERT_NE(index, -1);
    EXPECT_FALSE(render.mSkyboxes[index].IsComplete());
    EXPECT_TRUE(render.mSkyboxes[index].mFaces.empty());
    // The scene save names the sky asked for last; later tests start from the one before.
    render.mRequestedSkybox = requested;
}

} // namespace
