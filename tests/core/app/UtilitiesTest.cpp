/*
 * Exercises the string, file and random helpers with small inputs whose results are known exactly.
 * The string helpers mostly edit their argument in place, and the listing helpers add to the
 * container they are given, so several checks start from or reuse a filled variable. File checks
 * work inside a temporary folder.
 */
#include "engine/core/Utilities.h"
#include "engine/core/Random.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>
#include <regex>

using namespace TolvekEngine;

TEST(Utilities, StringHelpers)
{
    EXPECT_EQ(Trim("  \tab c\t ", " \t"), "ab c");
    EXPECT_EQ(Trim(" \t ", " \t"), "");
    EXPECT_EQ(Trim("", " "), "");

    std::string name = "class TolvekEngine::Foo";
    StripTypePrefix(name);
    EXPECT_EQ(name, "TolvekEngine::Foo") << "only the keyword and its blank go";
    name = "NoBlank";
    StripTypePrefix(name);
    EXPECT_EQ(name, "NoBlank");

    // The cut is at the last dot, so "archive.tar.gz" leaves "gz", not "tar.gz". The result tells
    // whether there was a dot; without one the text is left as it was.
    std::string extension = "archive.tar.gz";
    EXPECT_TRUE(StripToExtension(extension));
    EXPECT_EQ(extension, "gz");
    extension = "README";
    EXPECT_FALSE(StripToExtension(extension));
    EXPECT_EQ(extension, "README");

    // The same variable is reused without clearing, which shows that the output is replaced, not
    // appended to.
    std::string file;
    ExtractFileName("Assets\\Scene\\Level1.scene", file);
    EXPECT_EQ(file, "Level1.scene");
    ExtractFileName("Level1.scene", file);
    EXPECT_EQ(file, "Level1.scene");
    ExtractFileName("/tmp/x/Level2.scene", file);
    EXPECT_EQ(file, "Level2.scene") << "both separators split";

    std::string path = "Assets\\Archetypes\\WBC.prefab";
    StripToFileName(path);
    EXPECT_EQ(path, "WBC.prefab");
    path = "plain";
    StripToFileName(path);
    EXPECT_EQ(path, "plain");

    EXPECT_EQ(ToUtf8(L""), "");
    EXPECT_EQ(ToUtf8(L"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utilities, ListingMatchesTheExtensionPatternInNameOrder)
{
    TolvekTest::TempDir dir;
    dir.Write("Scene/b.scene", "");
    dir.Write("Scene/a.scene", "");
    dir.Write("Scene/a.scene.bak", "");
    dir.Write("Scene/c.prefab", "");
    dir.Write("Scene/noextension", "");
    // A folder whose name matches is listed like a file.
    dir.MakeFolder("Scene/folder.scene");
    // The existing entry must survive, and the sorted names follow it.
    std::vector<std::string> names{"kept"};
    ListFilesWithExtension(names, (dir.Path() / "Scene").string(), "scene");
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a.scene", "a.scene.bak", "b.scene",
                                               "folder.scene"}));

    std::set<std::string> set;
    ListFilesIntoSet(set, (dir.Path() / "Scene").string(), "prefab");
    EXPECT_EQ(set, std::set<std::string>{"c.prefab"});
    // A missing folder is no error: nothing is added and c.prefab from the call before stays.
    ListFilesIntoSet(set, (dir.Path() / "Missing").string(), "scene");
    EXPECT_EQ(set.size(), 1u);
}

TEST(Utilities, CopyFileToReportsFailureAsTrue)
{
    TolvekTest::TempDir dir;
    const auto source = dir.Write("a.txt", "new");
    dir.Write("b.txt", "old");
    // False means success here, and an existing target is overwritten.
    EXPECT_FALSE(CopyFileTo(source.string(), (dir.Path() / "b.txt").string()));
    EXPECT_EQ(TolvekTest::ReadFile(dir.Path() / "b.txt"), "new");
    EXPECT_TRUE(CopyFileTo((dir.Path() / "missing.txt").string(), (dir.Path() / "c.txt").string()));
}

TEST(Utilities, TimeOfDayAndRandomFloat)
{
    const std::string time = FormatTimeOfDay(std::chrono::system_clock::now());
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{2}:\d{2}:\d{2})"))) << time;
    for (int i = 0; i < 100; ++i)
    {
        const float r = RandomFloat(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        EXPECT_LE(r, 3.0f);
    }
}

TEST(Random, TheClassicFifteenBitSequence)
{
    SeedRand(1);
    // These are the values of the generator state * 214013 + 2531011 with bits 16 to 30 as output:
    // seed 1 gives 2745024, and 2745024 >> 16 is 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(Rand(), value);
    SeedRand(1);
    EXPECT_EQ(Rand(), 41) << "seeding restarts the sequence";
    // The long run checks both bounds well beyond the eight listed values.
    for (int i = 0; i < 10000; ++i)
    {
        const int r = Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}
