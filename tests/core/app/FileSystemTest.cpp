/*
 * Checks path conversion, file kinds, listings, look-ups by name and whole-file reads and writes
 * against a small real folder tree. Each test gets a fresh temporary root, enters it and
 * initialises the shared file system there, so stored paths with backslashes can be compared as
 * plain text. The tree holds the same file name at several depths and a file named like a folder,
 * which makes the search order visible.
 */
#include "engine/core/FileSystem.h"
#include "tests/support/ShellSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace TolvekEngine;
namespace fs = std::filesystem;

namespace
{

// A root folder with a small asset tree, made the working directory and the file system's
// root for the test.
class FileSystemTest : public ::testing::Test
{
protected:
    FileSystemTest() : mCwd(mRoot.Path())
    {
        mRoot.Write("Assets/Scene/a.scene", "{}");
        mRoot.Write("Assets/Scene/Level1.scene", "{}");
        mRoot.Write("Assets/GameAssets/Textures/Photo.JPG", "");
        mRoot.Write("Assets/GameAssets/Models/deep/a.scene", "deeper");
        mRoot.Write("Assets/Zeta/a.scene", "later");
        mRoot.Write("Assets/Shaders", "an extension-less file before the folder");
        mRoot.Write("Other/Shaders/basic.vert", "");
        // Runs after the working directory has moved to the new root; the file system is a
        // singleton, so this also replaces the folders an earlier test left in it.
        FileSystem::GetInstance().Init();
    }

    FileSystem& Files() { return FileSystem::GetInstance(); }

    // Declared before the working directory, whose initialiser reads its path. Destruction runs
    // the other way round, so the scoped directory ends before the temporary folder does.
    TolvekTest::TempDir mRoot;
    TolvekTest::ScopedWorkingDirectory mCwd;
};

} // namespace

TEST_F(FileSystemTest, StoredPathsOpenOnThisPlatform)
{
    std::ifstream exact(ToNativePath("Assets\\Scene\\a.scene"));
    EXPECT_TRUE(exact.is_open());
    EXPECT_EQ(ToNativePath("Assets\\Scene\\a.scene"), fs::path("Assets/Scene/a.scene"));
    // A name whose case differs is found in its folder, part by part.
    EXPECT_EQ(ToNativePath("assets\\scene\\LEVEL1.scene"), fs::path("Assets/Scene/Level1.scene"));
    EXPECT_EQ(ToNativePath("Assets\\GameAssets\\textures\\photo.jpg"),
              fs::path("Assets/GameAssets/Textures/Photo.JPG"));
    // Nothing to find: the plain conversion, so a new file gets exactly the stored name.
    EXPECT_EQ(ToNativePath("Assets\\Scene\\New.scene"), fs::path("Assets/Scene/New.scene"));
    // One part that cannot be found turns off the case correction for the whole path: the leading
    // "assets" stays in lower case although "Assets" exists.
    EXPECT_EQ(ToNativePath("assets\\Nowhere\\x.scene"), fs::path("assets/Nowhere/x.scene"));
    // Mixes the platform's own separators in the root with stored backslashes after it; an
    // absolute path in that form must still open.
    const std::string absolute = Files().mRootFolder.string() + "\\Assets\\Scene\\a.scene";
    EXPECT_TRUE(fs::exists(ToNativePath(absolute)));
    EXPECT_EQ(ToStoredPath(fs::path("Assets/Scene/a.scene")), "Assets\\Scene\\a.scene");
}

TEST_F(FileSystemTest, PathsBecomeRootRelativeInBackslashForm)
{
    std::string s = (Files().mRootFolder / "Assets/Scene/a.scene").string();
    Files().MakeRelative(s);
    EXPECT_EQ(s, "Assets\\Scene\\a.scene");

    std::string missing = (Files().mRootFolder / "Assets/Scene/missing.scene").string();
    const std::string before = missing;
    Files().MakeRelative(missing);
    EXPECT_EQ(missing, before) << "a path that does not exist stays as it was";

    // The root itself becomes a single dot, and its parent becomes two dots rather than being
    // refused.
    fs::path root = Files().mRootFolder;
    Files().MakeRelativePath(root);
    EXPECT_EQ(root.string(), ".");
    fs::path outside = Files().mRootFolder.parent_path();
    Files().MakeRelativePath(outside);
    EXPECT_EQ(outside.string(), "..");

    // Unlike MakeRelative, this conversion also works for a path with no file behind it.
    EXPECT_EQ(FileSystem::ToRootRelative(Files().mRootFolder / "Assets/Scene/gone.scene"),
              "Assets\\Scene\\gone.scene");
}

TEST_F(FileSystemTest, FileKindsByExtension)
{
    // The kinds pinned here are 2 for images, 1 for text and source files, 9 for any other
    // extension in the table and 0 for a name without one. Letter case is ignored and the
    // extension must match as a whole: "archive.pngx" gives 9, not 2. A leading dot alone does not
    // begin an extension, so ".hidden" gives 0.
    const struct
    {
        const char* path;
        int kind;
    } cases[] = {{"photo.jpg", 2},       {"a.JPEG", 2},       {"x.Png", 2},       {"Notes.Txt", 1},
                 {"Level1.prefab", 1},   {"main.cpp", 1},     {"a.h", 1},         {"b.cs", 1},
                 {"model.fbx", 9},       {"archive.pngx", 9}, {"noextension", 0}, {".hidden", 0},
                 {"Assets\\x\\y.png", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Files().GetFileType(c.path), c.kind) << c.path;

    // The Try form looks at the disk as well as the name, and reports a kind for regular files.
    int kind = -1;
    EXPECT_TRUE(Files().TryGetFileType("Assets\\GameAssets\\Textures\\Photo.JPG", kind));
    EXPECT_EQ(kind, 2);
    EXPECT_FALSE(Files().TryGetFileType("Assets\\Scene", kind)) << "a folder";
    EXPECT_FALSE(Files().TryGetFileType("Assets\\Scene\\missing.txt", kind));
    // The link points at an existing scene file, so a false result shows that the link itself is
    // examined and not its target.
    fs::create_symlink(mRoot.Path() / "Assets/Scene/a.scene", mRoot.Path() / "link.scene");
    EXPECT_FALSE(Files().TryGetFileType("link.scene", kind)) << "a link";

    EXPECT_TRUE(Files().IsFolder("Assets\\Scene"));
    EXPECT_FALSE(Files().IsFolder("Assets\\Scene\\a.scene"));
    EXPECT_FALSE(Files().IsFolder("Nowhere"));
}

TEST_F(FileSystemTest, FileNames)
{
    EXPECT_EQ(Files().GetFileName("Assets\\Scene\\a.scene"), "a.scene");
    EXPECT_EQ(Files().GetFileName("Assets/Scene/b.scene"), "b.scene");
    EXPECT_EQ(Files().GetFileNameWithExtension("Assets\\Scene\\a.scene"), "a.scene");
    // This variant returns an empty string when the last part has no extension. That is how
    // "Scene", the parent dots, ".config" and a trailing separator all end up empty.
    EXPECT_EQ(Files().GetFileNameWithExtension("Assets\\Scene"), "");
    EXPECT_EQ(Files().GetFileNameWithExtension("Assets\\.."), "");
    EXPECT_EQ(Files().GetFileNameWithExtension("Assets\\.config"), "");
    EXPECT_EQ(Files().GetFileNameWithExtension("Assets\\"), "");
}

TEST_F(FileSystemTest, ListingsAreRootRelativeAndSorted)
{
    // The stale entry shows that a listing replaces the vector's content instead of adding to it.
    // Sorting is by character code, which puts "Level1.scene" before "a.scene".
    std::vector<std::string> out{"stale"};
    Files().ListFolder(out, "Assets\\Scene");
    EXPECT_EQ(out,
              (std::vector<std::string>{"Assets\\Scene\\Level1.scene", "Assets\\Scene\\a.scene"}));
    // An empty name lists the current folder, which is still the root here.
    Files().ListFolder(out, "");
    EXPECT_EQ(out, (std::vector<std::string>{"Assets", "Other"}));
    Files().ListFolder(out, "NotAFolder");
    EXPECT_EQ(out, (std::vector<std::string>{"Assets", "Other"})) << "the current folder";
}

TEST_F(FileSystemTest, ResolvingByNameTakesTheFirstInTheWalk)
{
    // A path that exists is returned as given; the walk would have found a different a.scene
    // first.
    EXPECT_EQ(Files().ResolveFile("Assets\\Scene\\a.scene"), "Assets\\Scene\\a.scene");
    // Only a name: the walk of the current folder, depth first in name order.
    EXPECT_EQ(Files().ResolveFile("a.scene"), "Assets\\GameAssets\\Models\\deep\\a.scene");
    // The name occurs once in the tree, so the walk goes past GameAssets and finds it under Scene.
    // A name found nowhere gives an empty string, as does an empty name.
    EXPECT_EQ(Files().ResolveFile("Level1.scene"), "Assets\\Scene\\Level1.scene");
    EXPECT_EQ(Files().ResolveFile("missing.scene"), "");
    EXPECT_EQ(Files().ResolveFile(""), "");

    EXPECT_EQ(Files().ResolveFolder("Assets\\Scene"), "Assets\\Scene");
    // An extension-less file met before the folder of that name wins.
    EXPECT_EQ(Files().ResolveFolder("Shaders"), "Assets\\Shaders");
    EXPECT_EQ(Files().ResolveFolder("Textures"), "Assets\\GameAssets\\Textures");
    EXPECT_EQ(Files().ResolveFolder("Nowhere"), "");
}

TEST_F(FileSystemTest, TheCurrentFolderMovesWithinTheRoot)
{
    // The current folder starts at the root, so this first step up must change nothing.
    Files().GoToParent();
    EXPECT_EQ(Files().mCurrentFolder, Files().mRootFolder) << "never above the root";
    // Names are looked up below the current folder first, which lets "Assets" and then "Scene" add
    // up to a two-part path.
    Files().ChangeFolder("Assets");
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), "Assets");
    Files().ChangeFolder("Scene");
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), "Assets\\Scene");
    // Not below the current folder: tried below the root.
    Files().ChangeFolder("Other");
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), "Other");
    // A folder found in neither place leaves the current one unchanged.
    Files().ChangeFolder("Nowhere");
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), "Other");
    // From "Other" one step up reaches the root, shown as a dot; the second call stays there.
    Files().GoToParent();
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), ".");
    Files().GoToParent();
    EXPECT_EQ(Files().GetRelativeCurrentFolder(), ".");
}

TEST_F(FileSystemTest, FilesAreWrittenWholeOrNotAtAll)
{
    // The target already exists, so this covers replacing a file rather than creating one.
    EXPECT_TRUE(WriteFileWhole("Assets\\Scene\\a.scene", "replaced"));
    EXPECT_EQ(TolvekTest::ReadFile(mRoot.Path() / "Assets/Scene/a.scene"), "replaced");
    std::string content;
    EXPECT_TRUE(ReadFileWhole("Assets\\Scene\\a.scene", content));
    EXPECT_EQ(content, "replaced");
    // The uncleared buffer holds the same bytes and a NUL after them; a folder is not read.
    FileText text;
    ASSERT_TRUE(ReadFileWhole("Assets\\Scene\\a.scene", text));
    // Compared through the stored size, since the buffer is raw bytes; the terminating NUL lies
    // one past that size and is not counted.
    EXPECT_EQ(std::string_view(text.mBytes.get(), text.mSize), "replaced");
    EXPECT_EQ(text.mBytes[text.mSize], '\0');
    // A failed read must leave the earlier bytes and size in place, which the next line confirms.
    EXPECT_FALSE(ReadFileWhole("Assets\\Scene", text));
    EXPECT_EQ(std::string_view(text.mBytes.get(), text.mSize), "replaced");

    // The folder cannot take the file: nothing is left behind and the call says so.
    EXPECT_FALSE(WriteFileWhole("Nowhere\\x.scene", "data"));
    // Writing does not create missing parent folders.
    EXPECT_FALSE(fs::exists(mRoot.Path() / "Nowhere"));
    // A target that is a folder stays as it was.
    EXPECT_FALSE(WriteFileWhole("Assets\\Scene", "data"));
    EXPECT_TRUE(fs::is_directory(mRoot.Path() / "Assets/Scene"));
    // A temporary file left beside the refused target "Assets\Scene" would lie in Assets, so that
    // folder is searched for such names.
    std::vector<std::string> listing;
    Files().ListFolder(listing, "Assets");
    for (const auto& entry : listing)
        EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
}
