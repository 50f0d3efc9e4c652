// The committed content is what its generators under tools/ make: each Python generator, run in
// an empty folder, writes files equal byte for byte to the committed ones, and every committed
// ".model" is the engine's own conversion of its voxel source.

#include "engine/graphics/Model.h"
#include "engine/graphics/assets/ModelFile.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace TolvekEngine;
namespace fs = std::filesystem;

namespace
{

const fs::path kSource = TOLVEK_SOURCE_DIR;

// Runs the generator with the folder as its working directory; false when it fails.
bool RunGenerator(const std::string& tool, const fs::path& folder)
{
    const std::string command = "cd '" + folder.string() + "' && python3 '" +
                                (kSource / "tools" / tool).string() + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class GeneratedContent : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GeneratedContent, RerunningTheGeneratorWritesTheCommittedFiles)
{
    if (std::system("command -v python3 > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3";
    TolvekTest::TempDir folder;
    ASSERT_TRUE(RunGenerator(GetParam(), folder.Path()));
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), folder.Path());
        SCOPED_TRACE(relative.string());
        ++files;
        EXPECT_EQ(TolvekTest::ReadFile(entry.path()), TolvekTest::ReadFile(kSource / relative))
            << "the committed file is not what " << GetParam() << " writes now";
    }
    EXPECT_GT(files, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, GeneratedContent,
                         ::testing::Values("generate_voxel_models.py", "generate_materials.py",
                                           "generate_sounds.py", "generate_levels.py",
                                           "generate_hud.py", "generate_cutscenes.py"),
                         [](const auto& info)
                         {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

TEST(GeneratedModels, EachCommittedModelIsTheConversionOfItsVoxelSource)
{
    TolvekTest::ScopedWorkingDirectory root(kSource);
    TolvekTest::TempDir out;
    int models = 0;
    for (const auto& entry : fs::directory_iterator("Assets/GameAssets/Models"))
    {
        if (entry.path().extension() != ".obj")
            continue;
        const std::string id = entry.path().stem().string();
        SCOPED_TRACE(id);
        const fs::path committed = entry.path().parent_path() / (id + ".model");
        Model shipped;
        ASSERT_TRUE(AssetHelper::LoadModel(committed.string(), shipped)) << "no " << committed;
        // A model converted without normalising stores an all-zero box.
        const bool normalised =
            shipped.mMax.x != 0.0f || shipped.mMax.y != 0.0f || shipped.mMax.z != 0.0f;
        Model converted;
        const fs::path written = out.Path() / (id + ".model");
        ASSERT_TRUE(AssetHelper::GenerateModelFile(id, entry.path().string(), written.string(),
                                                   normalised, converted));
        EXPECT_EQ(TolvekTest::ReadFile(written), TolvekTest::ReadFile(committed));
        ++models;
    }
    EXPECT_GE(models, 2);
}

} // namespace
