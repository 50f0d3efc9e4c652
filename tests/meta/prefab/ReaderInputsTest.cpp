// Every input kept beside the fuzz targets (their seeds, and under fuzz/regressions/ the inputs
// that once found a fault) read through the reader it was made for, the way the fuzz target
// reads it. Under the sanitizer build this keeps each of them checked on every run.

#include "tests/core/scenemanager/SceneTestSupport.h"

#include "engine/core/SceneManager.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using SceneTestSupport::ScratchDirectory;
using namespace TolvekEngine;

namespace
{

// The files of fuzz/seeds/<kind>/ and fuzz/regressions/<kind>/.
std::vector<std::filesystem::path> InputsOf(const std::string& kind)
{
    // Full paths of the regular files directly inside the folders; subfolders are not searched.
    std::vector<std::filesystem::path> files;
    const std::filesystem::path root(TOLVEK_SOURCE_DIR);
    for (const char* folder : {"fuzz/seeds", "fuzz/regressions"})
    {
        // A kind may have just one of the two folders. The iterator throws on a missing directory,
        // so an absent one is skipped here, and the tests reject an empty list themselves.
        const auto dir = root / folder / kind;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so the sort keeps runs comparable. Full paths are
    // compared, which puts fuzz/regressions before fuzz/seeds.
    std::sort(files.begin(), files.end());
    return files;
}

// The readers fill process-wide singletons, so the scene is emptied before and after each test,
// and the loader is cleared as well once a test is done.
class ReaderInputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        ClearScene();
    }

    void TearDown() override
    {
        ClearScene();
        AssetsLoader::GetInstance().Clear();
    }

    // A copy of the input in the scratch folder, under the given file name.
    std::string Stage(const std::filesystem::path& input, const std::string& name)
    {
        // The animator and scene tests stage every input under one name. Without overwriting, the
        // second copy would throw because the file already exists.
        std::filesystem::copy_file(input, scratch.Path() / name,
                                   std::filesystem::copy_options::overwrite_existing);
        return name;
    }

    ScratchDirectory scratch;
};

TEST_F(ReaderInputsTest, PrefabInputsAreReadInstantiatedAndSavedAgain)
{
    const auto inputs = InputsOf("prefab");
    ASSERT_FALSE(inputs.empty());
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.filename().string());
        const std::string name = "input-" + input.filename().string();
        const int id = ArchetypeManager::GetInstance().LoadArchetype(Stage(input, name));
        // A negative id means the reader refused the input. That is an accepted result, since a
        // regression input may well be malformed; what matters is that reading it returned.
        if (id < 0)
            continue;
        const int root = registry.InstantiateArchetype(name);
        if (root != -1)
        {
            EXPECT_TRUE(ArchetypeManager::GetInstance().SaveArchetype(root, "Saved"));
        }
        registry.EndFrameFlush();
        ClearScene();
    }
}

TEST_F(ReaderInputsTest, AnimatorInputsQueueOneRequestOrNothing)
{
    const auto inputs = InputsOf("animator");
    ASSERT_FALSE(inputs.empty());
    auto& loader = AssetsLoader::GetInstance();
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.filename().string());
        // Emptied for each input, so the size checked below counts this input's requests and no
        // earlier ones.
        loader.mAnimators.clear();
        const bool queued = Serializer::LoadAnimator(Stage(input, "input.animator"));
        // The return value and the queue have to agree: true goes with exactly one request, false
        // with none left behind.
        EXPECT_EQ(loader.mAnimators.size(), queued ? 1u : 0u);
    }
}

TEST_F(ReaderInputsTest, SceneInputsLoadAndSaveAgain)
{
    const auto inputs = InputsOf("scene");
    ASSERT_FALSE(inputs.empty());
    ECSWorld& world = ECSWorld::GetInstance();
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.filename().string());
        Serializer::GetInstance().LoadScene(world.mRegistry, Stage(input, "input.scene"), true,
                                            true);
        world.mRegistry.EndFrameFlush();
        // Nothing is asserted about the load itself. Whatever an input leaves in the registry,
        // saving that registry must succeed.
        EXPECT_TRUE(Serializer::GetInstance().SaveScene(world.mRegistry, "output.scene"));
        ClearScene();
    }
}

} // namespace
