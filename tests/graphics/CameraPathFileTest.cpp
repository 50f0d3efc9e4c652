/*
 * Pins down the byte layout of camera path files and how reading, writing, loading and saving
 * behave on good and bad input. A file is a 64-bit path count, then for each path a 64-bit key
 * count and its keys, 28 bytes each: position, look and duration as seven floats, low byte first.
 * The helpers build such bytes by hand, so the expected layout does not come from the writer under
 * test. The first tests work on strings in memory, while those that go through CameraManager use a
 * temporary folder and also check the log.
 */
#include "engine/graphics/CameraPathFile.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/CameraManager.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/ShellSupport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;

namespace
{

// Shifting puts the low byte first whatever the host's byte order: 2 becomes 02 followed by seven
// zero bytes.
void PutU64(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes the float's exact bits, low byte first: 1.0f is 0x3F800000 and comes out as 00 00 80 3F.
void PutFloat(std::string& out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// One path of two keys, written by hand in the file's layout.
std::string TwoKeyFile()
{
    std::string bytes;
    // The counts take 16 bytes, so the keys start at offsets 16 and 44 and the whole file is 72
    // bytes. Tests below cut and patch it by these offsets.
    PutU64(bytes, 1);
    PutU64(bytes, 2);
    for (float v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, -1.0f, 2.5f})
        PutFloat(bytes, v);
    for (float v : {-4.0f, 5.0f, 6.5f, 1.0f, 0.0f, 0.0f, 0.75f})
        PutFloat(bytes, v);
    return bytes;
}

// Plain == would not do: it calls -0.0f and 0.0f equal, and a NaN unequal to itself.
bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

TEST(CameraPathFile, ReadsTheHandWrittenLayout)
{
    std::vector<CameraPath> paths;
    std::string error, warning;
    ASSERT_TRUE(ReadCameraPathFile(TwoKeyFile(), paths, error, warning)) << error;
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 2u);
    EXPECT_EQ(paths[0][0].mPosition.z, 3.0f);
    EXPECT_EQ(paths[0][0].mLook.z, -1.0f);
    EXPECT_EQ(paths[0][0].mDuration, 2.5f);
    EXPECT_EQ(paths[0][1].mPosition.x, -4.0f);
    EXPECT_EQ(paths[0][1].mDuration, 0.75f);
    EXPECT_TRUE(warning.empty());
    // Writing the parsed list again must give the same bytes, which ties the writer to the
    // hand-made layout.
    EXPECT_EQ(WriteCameraPathFile(paths), TwoKeyFile());
}

TEST(CameraPathFile, SaveThenLoadGivesEveryKeyBackBitForBit)
{
    TolvekTest::TempDir folder;
    const std::string path = folder.Path().string() + "\\cut.csl";
    // The values are awkward on purpose: negative zero, a number below the normal float range, one
    // near the largest float and a fraction that has no exact form. The empty path and the unequal
    // lengths test the key counts, and durations of zero or less must survive as well.
    std::vector<CameraPath> saved = {
        {{{0.1f, -0.0f, 1e-38f}, {3.4e38f, -1.0f, 0.333333343f}, 1.0f / 3.0f}},
        {},
        {{{1, 2, 3}, {4, 5, 6}, 7},
         {{-1, -2, -3}, {-4, -5, -6}, 0.0f},
         {{9, 9, 9}, {0, 1, 0}, -2.0f}},
    };
    ASSERT_TRUE(CameraManager::SaveCameraMovement(path, saved));
    std::vector<CameraPath> loaded;
    EngineLogCapture log;
    ASSERT_TRUE(CameraManager::LoadCameraMovement(path, loaded));
    EXPECT_EQ(log.Count(spdlog::level::info, "Loading Camera Movement from: " + path), 1);
    ASSERT_EQ(loaded.size(), saved.size());
    for (std::size_t p = 0; p < saved.size(); ++p)
    {
        ASSERT_EQ(loaded[p].size(), saved[p].size());
        for (std::size_t k = 0; k < saved[p].size(); ++k)
        {
            const CameraKey& a = saved[p][k];
            const CameraKey& b = loaded[p][k];
            // Naming std::pair in the first entry fixes the element type of the list; the bare
            // braces after it could not be deduced alone.
            for (auto [x, y] : {std::pair{a.mPosition.x, b.mPosition.x},
                                {a.mPosition.y, b.mPosition.y},
                                {a.mPosition.z, b.mPosition.z},
                                {a.mLook.x, b.mLook.x},
                                {a.mLook.y, b.mLook.y},
                                {a.mLook.z, b.mLook.z},
                                {a.mDuration, b.mDuration}})
                EXPECT_TRUE(SameBits(x, y)) << p << " " << k;
        }
    }
}

TEST(CameraPathFile, NoPathsGiveAnEmptyList)
{
    std::string bytes;
    // Eight zero bytes make a complete, valid file.
    PutU64(bytes, 0);
    // The list starts with one path, so an empty result shows that reading replaced it.
    std::vector<CameraPath> paths = {{CameraKey{}}};
    std::string error, warning;
    ASSERT_TRUE(ReadCameraPathFile(bytes, paths, error, warning));
    EXPECT_TRUE(paths.empty());
}

TEST(CameraPathFile, BytesAfterTheLastPathAreIgnoredWithAWarning)
{
    std::vector<CameraPath> paths;
    std::string error, warning;
    ASSERT_TRUE(ReadCameraPathFile(TwoKeyFile() + "xyz", paths, error, warning));
    EXPECT_EQ(paths[0].size(), 2u);
    // The warning has to state how many bytes were left over, here the three of "xyz".
    EXPECT_NE(warning.find("3 bytes"), std::string::npos) << warning;
}

// Every malformed table is refused as a whole: the list keeps what it held.
TEST(CameraPathFile, MalformedTablesAreRefusedWithTheListUntouched)
{
    const std::string good = TwoKeyFile();
    std::vector<std::pair<std::string, std::string>> cases;
    // Truncation inside every field: each prefix shorter than the file.
    for (std::size_t length = 0; length < good.size(); ++length)
        cases.push_back({"truncated at " + std::to_string(length), good.substr(0, length)});
    {
        std::string bytes;
        PutU64(bytes, 2); // two paths announced, one there
        // The one path present has no keys, so its table is complete and only the second path is
        // lacking.
        PutU64(bytes, 0);
        cases.push_back({"path count beyond the file", bytes});
    }
    {
        std::string bytes;
        // Such a count must be refused before it is used to size anything.
        PutU64(bytes, std::numeric_limits<std::uint64_t>::max());
        cases.push_back({"huge path count", bytes});
    }
    {
        std::string bytes;
        PutU64(bytes, 1);
        PutU64(bytes, 3); // three keys announced, two there
        // Skipping the 16 bytes of counts leaves two keys, 56 bytes, where three would need 84.
        bytes += good.substr(16);
        cases.push_back({"key count beyond the bytes", bytes});
    }
    {
        // 28 x K wraps around 2^64 to a small number.
        std::string bytes;
        PutU64(bytes, 1);
        // The product wraps to 40, less than the 56 bytes that follow, so a check comparing the
        // multiplied size would let this count through.
        PutU64(bytes, (std::numeric_limits<std::uint64_t>::max() / 28) + 2);
        bytes += good.substr(16);
        cases.push_back({"key count whose byte size overflows", bytes});
    }
    for (float bad : {std::nanf(""), INFINITY, -INFINITY})
    {
        for (int field = 0; field < 7; ++field)
        {
            std::string bytes = good;
            std::string value;
            PutFloat(value, bad);
            // Offset 16 + 28 is the second key, so the first has already been read when the bad
            // float turns up. Field 6, the duration, is at 68, the last four bytes.
            bytes.replace(16 + 28 + 4 * field, 4, value);
            cases.push_back({"not finite in field " + std::to_string(field), bytes});
        }
    }
    const std::vector<CameraPath> kept = {{{{7, 7, 7}, {0, 0, 1}, 3.0f}}};
    for (const auto& [what, bytes] : cases)
    {
        // Each case starts from a fresh copy, so a list damaged by one case cannot hide or cause a
        // failure in the next.
        std::vector<CameraPath> paths = kept;
        std::string error, warning;
        EXPECT_FALSE(ReadCameraPathFile(bytes, paths, error, warning)) << what;
        EXPECT_FALSE(error.empty()) << what;
        ASSERT_EQ(paths.size(), 1u) << what;
        EXPECT_EQ(paths[0][0].mPosition.x, 7.0f) << what;
    }
}

TEST(CameraPathFile, LoadLogsAMalformedOrMissingFile)
{
    TolvekTest::TempDir folder;
    const std::string broken = folder.Path().string() + "\\broken.csl";
    // Twenty bytes hold both counts and the first float, then the file ends inside a key.
    WriteFileWhole(broken, TwoKeyFile().substr(0, 20));
    std::vector<CameraPath> paths = {{CameraKey{}}};
    EngineLogCapture log;
    EXPECT_FALSE(CameraManager::LoadCameraMovement(broken, paths));
    EXPECT_EQ(log.Count(spdlog::level::err,
                        "CameraManager::LoadCameraMovement (MALFORMED FILE): " + broken),
              1);
    EXPECT_EQ(paths.size(), 1u);

    // This file is never created. It gets a different message from the malformed one, and the list
    // must again stay as it was.
    const std::string missing = folder.Path().string() + "\\missing.csl";
    EXPECT_FALSE(CameraManager::LoadCameraMovement(missing, paths));
    EXPECT_EQ(log.Count(spdlog::level::err,
                        "CameraManager::LoadCameraMovement (UNABLE TO LOAD FILE): " + missing),
              1);
    EXPECT_EQ(paths.size(), 1u);
}

TEST(CameraPathFile, AFailedSaveIsReportedAndLeavesNoFile)
{
    TolvekTest::TempDir folder;
    const std::string path = folder.Path().string() + "\\cut.csl";
    ASSERT_TRUE(CameraManager::SaveCameraMovement(path, {{CameraKey{}}}));
    const std::string before = TolvekTest::ReadFile(folder.Path() / "cut.csl");
    EngineLogCapture log;
    // The folder named here does not exist, so the file cannot be created.
    EXPECT_FALSE(CameraManager::SaveCameraMovement(folder.Path().string() + "\\no folder\\cut.csl",
                                                   {{CameraKey{}}}));
    EXPECT_TRUE(log.Contains("CameraManager::SaveCameraMovement"));
    EXPECT_EQ(TolvekTest::ReadFile(folder.Path() / "cut.csl"), before);
    // One path of one key: two counts of 8 bytes and 28 bytes of floats, 44 in all.
    EXPECT_EQ(before.size(), 8u + 8u + 28u);
}
