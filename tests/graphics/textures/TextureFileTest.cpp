/*
 * Tests reading and writing of the engine's texture files and the conversion of images into them.
 * The reader is fed bytes assembled by hand, both well-formed and damaged, while the converter's
 * output is compared with such bytes or loaded back. Each test works in its own temporary folder
 * as the working directory, so relative paths in the tests land there. The log capture shows which
 * reason the engine gave for a refusal.
 */
#include "engine/graphics/assets/TextureFile.h"
#include "tests/graphics/textures/TextureFileBytes.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/ShellSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h> // real PNG files for the converter

#include <filesystem>
#include <gtest/gtest.h>

using namespace TolvekEngine;
using namespace TolvekTest;
namespace fs = std::filesystem;

namespace
{

// The closing slash matters, because one test appends a relative path to this text directly.
constexpr const char* kModels = "/usr/share/assimp/models/";

class TextureFile : public ::testing::Test
{
protected:
    // The order of these members matters: mCwd needs the folder's path when it is built, and as
    // members are destroyed in reverse, it goes before the folder does.
    TempDir mDir;
    ScopedWorkingDirectory mCwd{mDir.Path()};
    EngineLogCapture mLog;

    // The outputs start with values no file here holds, -7 and a single byte of value 9, so a test
    // can tell an output left alone from one that was written.
    struct Loaded
    {
        bool mOk = false;
        int mWidth = -7;
        int mHeight = -7;
        int mChannels = -7;
        std::vector<unsigned char> mPixels{9};
    };

    Loaded Load(const std::string& path)
    {
        Loaded result;
        result.mOk = AssetHelper::LoadTexture(path, result.mWidth, result.mHeight, result.mChannels,
                                              result.mPixels);
        return result;
    }
};

TEST_F(TextureFile, ReadsAFileWrittenByteByByte)
{
    mDir.Write("a.texture", TextureFileBytes(2, 1, 3, {1, 2, 3, 4, 5, 6}));
    const Loaded loaded = Load("a.texture");
    ASSERT_TRUE(loaded.mOk);
    EXPECT_EQ(loaded.mWidth, 2);
    EXPECT_EQ(loaded.mHeight, 1);
    EXPECT_EQ(loaded.mChannels, 3);
    EXPECT_EQ(loaded.mPixels, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(mLog.Contains("Loading texture from: a.texture"));
}

TEST_F(TextureFile, AnEmptyImageIsValid)
{
    // The file is the 20-byte header alone, as 0 x 0 x 4 gives a byte count of 0. The channel
    // count is still reported, and the byte placed in the vector beforehand must be gone.
    mDir.Write("empty.texture", TextureFileBytes(0, 0, 4, {}));
    const Loaded loaded = Load("empty.texture");
    ASSERT_TRUE(loaded.mOk);
    EXPECT_EQ(loaded.mWidth, 0);
    EXPECT_EQ(loaded.mChannels, 4);
    EXPECT_TRUE(loaded.mPixels.empty());
}

TEST_F(TextureFile, BytesAfterThePixelsAreIgnoredWithAWarning)
{
    // The explicit byte count says 1 while four bytes follow, so only 200 belongs to the image.
    mDir.Write("extra.texture", TextureFileBytes(1, 1, 1, 1, {200, 1, 2, 3}));
    const Loaded loaded = Load("extra.texture");
    ASSERT_TRUE(loaded.mOk);
    EXPECT_EQ(loaded.mPixels, (std::vector<unsigned char>{200}));
    EXPECT_TRUE(std::any_of(mLog.Lines().begin(), mLog.Lines().end(),
                            [](const LogLine& line)
                            { return line.mLevel == spdlog::level::warn; }));
}

TEST_F(TextureFile, MalformedFilesAreRefusedAndTheOutputsStayUntouched)
{
    struct Case
    {
        const char* mName;
        std::string mBytes;
    };
    // 20 header bytes and 4 pixels make 24. Cutting at 19 breaks the byte count field; dropping
    // the last byte leaves 3 pixels where 4 are announced.
    const std::string good = TextureFileBytes(2, 2, 1, {1, 2, 3, 4});
    // Several cases carry a byte count that agrees with the sizes, so comparing the two is not
    // enough to refuse them. For width -1, height 2 and one channel the product is -2, which is
    // 0xFFFFFFFFFFFFFFFE as an unsigned number. The product of the two 0x7FFFFFFF sides and 4
    // channels is 2^64 - 2^34 + 4, too large for a signed 64-bit integer. 65536 x 65536 x 4 is
    // 2^34, which becomes 0 in 32 bits, yet only three bytes follow.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated header", good.substr(0, 19)},
        {"channels 0", TextureFileBytes(1, 1, 0, 0, {})},
        {"channels 5", TextureFileBytes(1, 1, 5, 5, {1, 2, 3, 4, 5})},
        {"channels -1", TextureFileBytes(1, 1, -1, 0xFFFFFFFFFFFFFFFFull, {1})},
        {"negative width", TextureFileBytes(-1, 2, 1, 0xFFFFFFFFFFFFFFFEull, {1, 2})},
        {"negative height", TextureFileBytes(2, -2, 1, 0xFFFFFFFFFFFFFFFCull, {1, 2})},
        {"byte count not w x h x c", TextureFileBytes(2, 2, 1, 3, {1, 2, 3, 4})},
        {"byte count past the end", good.substr(0, good.size() - 1)},
        {"overflowing product",
         TextureFileBytes(0x7FFFFFFF, 0x7FFFFFFF, 4, 0xFFFFFFFC00000004ull, {1})},
        {"huge and short", TextureFileBytes(65536, 65536, 4, 17179869184ull, {1, 2, 3})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mDir.Write("bad.texture", c.mBytes);
        // A new capture for each case, so that the count of 1 below does not include errors from
        // earlier cases.
        EngineLogCapture log;
        const Loaded loaded = Load("bad.texture");
        EXPECT_FALSE(loaded.mOk);
        EXPECT_EQ(loaded.mWidth, -7);
        EXPECT_EQ(loaded.mHeight, -7);
        EXPECT_EQ(loaded.mChannels, -7);
        EXPECT_EQ(loaded.mPixels.size(), 1u);
        EXPECT_EQ(
            log.Count(spdlog::level::err, "AssetHelper::LoadTexture (MALFORMED FILE): bad.texture"),
            1);
    }
}

TEST_F(TextureFile, TheReaderWantsAnExistingTextureFile)
{
    // The content is a valid texture, so the extension alone is the reason for the refusal.
    mDir.Write("image.png", TextureFileBytes(1, 1, 1, {1}));
    EXPECT_FALSE(Load("image.png").mOk);
    EXPECT_EQ(mLog.Count(spdlog::level::err, "AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)"),
              1);
    const Loaded missing = Load("missing.texture");
    EXPECT_FALSE(missing.mOk);
    EXPECT_EQ(missing.mWidth, -7);
    EXPECT_EQ(mLog.Count(spdlog::level::err,
                         "AssetHelper::LoadTexture (UNABLE TO LOAD FILE): missing.texture"),
              1);
}

// Real images that no one here wrote: the converter gives the decoder's own channel count.
TEST_F(TextureFile, ConvertsRealImages)
{
    struct Case
    {
        const char* mSource;
        int mWidth;
        int mHeight;
        int mChannels;
    };
    const Case cases[] = {
        {"LWO/LWO2/white.bmp", 1, 1, 3},
        {"IRRMesh/1.png", 512, 512, 4},
        {"Collada/duckCM.tga", 512, 512, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSource);
        const fs::path source = fs::path(kModels) / c.mSource;
        // The skip leaves the whole test, including the white bitmap check after the loop.
        if (!fs::exists(source))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        ASSERT_TRUE(AssetHelper::GenerateTextureFile(source.string(), "out.texture"));
        const Loaded loaded = Load("out.texture");
        ASSERT_TRUE(loaded.mOk);
        EXPECT_EQ(loaded.mWidth, c.mWidth);
        EXPECT_EQ(loaded.mHeight, c.mHeight);
        EXPECT_EQ(loaded.mChannels, c.mChannels);
        // The header takes 3 x 4 + 8 = 20 bytes. For the 512 x 512 image with 4 channels the file
        // is 20 + 1048576 = 1048596 bytes.
        EXPECT_EQ(fs::file_size("out.texture"),
                  20u + static_cast<std::uintmax_t>(c.mWidth) * c.mHeight * c.mChannels);
    }
    // The white bitmap byte for byte.
    ASSERT_TRUE(AssetHelper::GenerateTextureFile(std::string(kModels) + "LWO/LWO2/white.bmp",
                                                 "white.texture"));
    EXPECT_EQ(ReadFile("white.texture"), TextureFileBytes(1, 1, 3, {255, 255, 255}));
}

TEST_F(TextureFile, ConvertsAPngBesideItsSource)
{
    // Four RGBA pixels with differing alphas. The last one, 9 8 7 6, would show up swapped
    // channels or multiplied alpha.
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6};
    fs::create_directories("Assets/GameAssets/Textures");
    // The 8 is the row stride: 2 pixels of 4 bytes.
    ASSERT_NE(stbi_write_png("Assets/GameAssets/Textures/wall.png", 2, 2, 4, rgba, 8), 0);

    std::string path = "Assets\\GameAssets\\Textures\\wall.png";
    // The same string is source and output, so the converter must be done with the source path
    // before the output overwrites it.
    ASSERT_TRUE(AssetHelper::ConvertTexture(path, path));
    EXPECT_EQ(path, "Assets\\GameAssets\\Textures\\wall.texture");
    const std::string file = ReadFile("Assets/GameAssets/Textures/wall.texture");
    EXPECT_EQ(file, TextureFileBytes(2, 2, 4, std::vector<unsigned char>(rgba, rgba + 16)));
    // 20 header bytes and 2 x 2 x 4 = 16 pixel bytes.
    EXPECT_EQ(file.size(), 36u);
    EXPECT_TRUE(
        mLog.Contains("Generating texture file: Assets\\GameAssets\\Textures\\wall.texture"));
}

TEST_F(TextureFile, ConvertPathCases)
{
    const unsigned char grey[1] = {77};
    fs::create_directories("Assets/GameAssets/Textures");
    ASSERT_NE(stbi_write_png("Assets/GameAssets/Textures/wall.png", 1, 1, 1, grey, 1), 0);

    struct Case
    {
        const char* mPath;
        const char* mOut;
        bool mResult;
        const char* mWritten;
    };
    // A null last field means that no written file is compared for that case.
    const Case cases[] = {
        // Already a texture file: returned unchanged, nothing written.
        {"Assets\\GameAssets\\Textures\\old.texture", "Assets\\GameAssets\\Textures\\old.texture",
         true, nullptr},
        // Mixed separators land beside the image.
        {"Assets/GameAssets\\Textures\\wall.png", "Assets/GameAssets\\Textures\\wall.texture", true,
         "Assets/GameAssets/Textures/wall.texture"},
        {"Assets/GameAssets/Textures/wall.png", "Assets/GameAssets/Textures/wall.texture", true,
         "Assets/GameAssets/Textures/wall.texture"},
        // No folder.
        {"nothere.png", "nothere.texture", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        // Removes the previous case's result, which has the same bytes and would let a conversion
        // that wrote nothing pass. Removing a file that is not there is no error.
        fs::remove("Assets/GameAssets/Textures/wall.texture");
        std::string out;
        EXPECT_EQ(AssetHelper::ConvertTexture(c.mPath, out), c.mResult);
        // Checked for the failing case as well: the output path is set even when the conversion
        // returns false.
        EXPECT_EQ(out, c.mOut);
        if (c.mWritten)
        {
            EXPECT_EQ(ReadFile(c.mWritten), TextureFileBytes(1, 1, 1, {77}));
        }
    }
    EXPECT_FALSE(fs::exists("Assets/GameAssets/Textures/old.texture"));

    // The earlier result holds the same pixel, so if it stayed, the load below could succeed on
    // the old file.
    fs::remove("Assets/GameAssets/Textures/wall.texture");
    ASSERT_NE(stbi_write_png("Assets/GameAssets/Textures/wall.TEXTURE", 1, 1, 1, grey, 1), 0);
    // The extension test is case-sensitive: wall.TEXTURE is decoded as an image. The file
    // written is found again by the engine's case-insensitive look-up, as on a case-blind
    // file system, where it replaces its source.
    std::string out;
    EXPECT_TRUE(AssetHelper::ConvertTexture("Assets/GameAssets/Textures/wall.TEXTURE", out));
    EXPECT_EQ(out, "Assets/GameAssets/Textures/wall.texture");
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(AssetHelper::LoadTexture(out, width, height, channels, pixels));
    EXPECT_EQ(pixels, (std::vector<unsigned char>{77}));
}

TEST_F(TextureFile, ANonImageFailsWithNothingWritten)
{
    mDir.Write("notes.png", "this is not an image");
    std::string out;
    EXPECT_FALSE(AssetHelper::ConvertTexture("notes.png", out));
    // The output path names the file that would have been written, so callers must go by the
    // return value.
    EXPECT_EQ(out, "notes.texture");
    EXPECT_FALSE(fs::exists("notes.texture"));
    EXPECT_TRUE(mLog.Contains("UNABLE TO DECODE IMAGE"));

    // A texture file is no conversion source.
    mDir.Write("a.texture", TextureFileBytes(1, 1, 1, {1}));
    // The source is a well-formed texture file, and it is still refused because of its extension.
    EXPECT_FALSE(AssetHelper::GenerateTextureFile("a.texture", "b.texture"));
    EXPECT_EQ(mLog.Count(spdlog::level::err, "AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)"),
              1);
    EXPECT_FALSE(fs::exists("b.texture"));
}

TEST_F(TextureFile, AFailedWriteKeepsTheOldFile)
{
    const unsigned char grey[1] = {5};
    ASSERT_NE(stbi_write_png("g.png", 1, 1, 1, grey, 1), 0);
    // A folder occupying the target name makes the write fail although the image itself decodes.
    // The failure must leave what stands there in place.
    fs::create_directory("folder.texture");
    EXPECT_FALSE(AssetHelper::GenerateTextureFile("g.png", "folder.texture"));
    EXPECT_TRUE(fs::is_directory("folder.texture"));
}

} // namespace
