/*
 * Checks the free helpers for cutting file names, listing folders by extension and copying files.
 * The name helpers work on strings alone, while the listing and copy tests use a temporary folder.
 */
#include "engine/core/FileUtilities.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;

TEST(FileUtilities, FileNameHelpers)
{
    // The cut is made after the last dot, leaving "gz" and not "tar.gz". Without a dot the call
    // returns false and the string keeps its value.
    std::string extension = "archive.tar.gz";
    EXPECT_TRUE(StripToExtension(extension));
    EXPECT_EQ(extension, "gz");
    extension = "README";
    EXPECT_FALSE(StripToExtension(extension));
    EXPECT_EQ(extension, "README");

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
}

TEST(FileUtilities, ListingMatchesTheExtensionPatternInNameOrder)
{
    TolvekTest::TempDir dir;
    dir.Write("Scene/b.scene", "");
    dir.Write("Scene/a.scene", "");
    dir.Write("Scene/a.scene.bak", "");
    dir.Write("Scene/c.prefab", "");
    dir.Write("Scene/noextension", "");
    dir.MakeFolder("Scene/folder.scene");
    // The listing appends, so the entry already present stays in front.
    std::vector<std::string> names{"kept"};
    ListFilesWithExtension(names, (dir.Path() / "Scene").string(), "scene");
    // The extension need not end the name, which lets "a.scene.bak" through, and a folder with a
    // matching name is listed too.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a.scene", "a.scene.bak", "b.scene",
                                               "folder.scene"}));

    std::set<std::string> set;
    ListFilesIntoSet(set, (dir.Path() / "Scene").string(), "prefab");
    EXPECT_EQ(set, std::set<std::string>{"c.prefab"});
    // A folder that does not exist adds nothing and leaves the earlier entry in the set.
    ListFilesIntoSet(set, (dir.Path() / "Missing").string(), "scene");
    EXPECT_EQ(set.size(), 1u);
}

TEST(FileUtilities, CopyFileToReportsFailureAsTrue)
{
    TolvekTest::TempDir dir;
    const auto source = dir.Write("a.txt", "new");
    dir.Write("b.txt", "old");
    // False means success here, and an existing target is overwritten. Callers must not read the
    // result as "copied".
    EXPECT_FALSE(CopyFileTo(source.string(), (dir.Path() / "b.txt").string()));
    EXPECT_EQ(TolvekTest::ReadFile(dir.Path() / "b.txt"), "new");
    EXPECT_TRUE(CopyFileTo((dir.Path() / "missing.txt").string(), (dir.Path() / "c.txt").string()));
}
