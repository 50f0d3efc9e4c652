/*
 * Follows a skybox from its list of faces to its JSON file and on to the render engine's list of
 * skyboxes. The first tests work on plain SkyboxRenderer objects and judge them by their fields
 * and by the captured engine log. The save tests redirect both the working directory and the
 * FileSystem root to a temporary folder, because the saved path is relative. The loading tests use
 * the shared RenderEngine, so their fixture must put the current skybox back for whatever runs
 * next.
 */
#include "engine/core/FileSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/SkyboxRenderer.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/SkyboxFixture.h"
#include "tests/support/ShellSupport.h"

#include <filesystem>

using namespace TolvekEngine;
using TolvekTest::EngineLogCapture;
using TolvekTest::GLTest;

namespace
{

// The order is fixed: right, left, top, bottom, front, back. SaveFile names the members by
// position, so swapping two entries here would break the expected text of the save test.
const std::vector<std::string> kSixFaces = {"r.texture", "l.texture", "t.texture",
                                            "b.texture", "f.texture", "k.texture"};

} // namespace

// The type is what follows the last dot of the whole string, compared with case. So
// "dir.texture\x.png" counts as "png" and is refused, while "texture" has no dot and is taken as a
// whole.
TEST(SkyboxFaces, OnlyTextureFilesAreAccepted)
{
    const struct
    {
        const char* face;
        bool accepted;
    } cases[] = {{"sky.png", false}, {"sky.TEXTURE", false},        {"a.b.texture", true},
                 {"texture", true},  {"dir.texture\\x.png", false}, {"x.texture", true}};
    for (const auto& c : cases)
    {
        SkyboxRenderer skybox;
        // A marker, so that a refused call can be seen to leave the old id alone.
        skybox.mId = "before";
        EngineLogCapture log;
        // The first face is acceptable on purpose: a refusal has to come from the second one,
        // which shows that the check goes past the start of the list.
        EXPECT_EQ(skybox.SetFaces("new", {"ok.texture", c.face}), c.accepted) << c.face;
        EXPECT_EQ(skybox.mId, c.accepted ? "new" : "before") << c.face;
        EXPECT_EQ(
            log.Count(spdlog::level::err, "AssetHelper::LoadTexture (WRONG FILE FORMAT GIVEN)"),
            c.accepted ? 0 : 1)
            << c.face;
    }
    SkyboxRenderer skybox;
    // Starting from six faces shows that an empty list is accepted and replaces the old one,
    // rather than being ignored.
    skybox.mFaces = kSixFaces;
    EXPECT_TRUE(skybox.SetFaces("empty", {}));
    EXPECT_TRUE(skybox.mFaces.empty());
}

// Each row gives the exact log lines in order, so an extra message fails as well as a missing one.
// A JSON array is refused silently, and a missing face does not stop a load.
TEST(SkyboxFile, ReadsWhatItCanAndLogsTheRest)
{
    TolvekTest::TempDir folder;
    const struct
    {
        const char* what;
        const char* content; // null: no file at all
        std::vector<std::pair<spdlog::level::level_enum, std::string>> logged;
        bool loaded;
    } cases[] = {
        {"no file",
         nullptr,
         {{spdlog::level::warn, "SkyboxRenderer::LoadFile::UNABLE_TO_LOCATE_FILE"},
          {spdlog::level::warn, "SkyboxRenderer::LoadFile::UNABLE_TO_PARSE_DOCUMENT"}},
         false},
        {"not JSON",
         "{\"Structure\": ",
         {{spdlog::level::warn, "SkyboxRenderer::LoadFile::UNABLE_TO_PARSE_DOCUMENT"}},
         false},
        {"empty object",
         "{}",
         {{spdlog::level::err, "SkyboxRenderer::LoadFile::NO_STRUCTURE_FOUND"}},
         false},
        {"array", "[1]", {}, false},
        {"structure not an object",
         "{\"Structure\": 3}",
         {{spdlog::level::err, "SkyboxRenderer::LoadFile::FAILED_TO_LOAD_STRUCTURE"}},
         false},
        {"no top",
         "{\"Structure\": {\"back\": \"k\", \"id\": \"sky\", \"right\": \"r\"}}",
         {},
         true},
    };
    for (const auto& c : cases)
    {
        // The file is written through the folder helper but loaded through a path joined with a
        // backslash, so LoadFile has to accept that separator.
        const std::string path = folder.Path().string() + "\\case.skybox";
        // Clears the previous row's file, so that a row with null content really finds none.
        std::filesystem::remove(folder.Path() / "case.skybox");
        if (c.content)
            folder.Write("case.skybox", c.content);
        SkyboxRenderer skybox;
        skybox.mId = "kept";
        // One face, a size no successful load leaves, tells an untouched list from a loaded one.
        skybox.mFaces = {"x.texture"};
        EngineLogCapture log;
        skybox.LoadFile(path);
        // Must stop here on a mismatch, since the loop below indexes the captured lines by the
        // row's count.
        ASSERT_EQ(log.Lines().size(), c.logged.size()) << c.what;
        for (std::size_t i = 0; i < c.logged.size(); ++i)
        {
            EXPECT_EQ(log.Lines()[i].mLevel, c.logged[i].first) << c.what;
            EXPECT_EQ(log.Lines()[i].mText, c.logged[i].second) << c.what;
        }
        // The path is taken over on success alone; after a failure it is still empty, as in a new
        // object.
        EXPECT_EQ(skybox.mFilePath, c.loaded ? path : "") << c.what;
        if (!c.loaded)
        {
            EXPECT_EQ(skybox.mId, "kept") << c.what;
            EXPECT_EQ(skybox.mFaces.size(), 1u) << c.what;
        }
        else
        {
            EXPECT_EQ(skybox.mId, "sky");
            // The list has six slots even though the file names two faces, so the positions keep
            // their meaning: "right" lands in 0 and "back" in 5.
            ASSERT_EQ(skybox.mFaces.size(), 6u);
            EXPECT_EQ(skybox.mFaces[0], "r");
            EXPECT_EQ(skybox.mFaces[2], "") << "top is missing";
            EXPECT_EQ(skybox.mFaces[5], "k");
        }
    }
}

// A member of the wrong type does not fail the load. A face given as an array or null becomes an
// empty string, a numeric id leaves the old id in place, and the log names the member.
TEST(SkyboxFile, AMemberThatIsNotAStringLeavesItsFaceEmpty)
{
    TolvekTest::TempDir folder;
    folder.Write("a.skybox", "{\"Structure\": {\"id\": 5, \"right\": [\"r\"], \"left\": \"l\","
                             " \"top\": null, \"other\": 1}}");
    SkyboxRenderer skybox;
    skybox.mId = "kept";
    EngineLogCapture log;
    skybox.LoadFile(folder.Path().string() + "\\a.skybox");
    ASSERT_EQ(skybox.mFaces.size(), 6u);
    EXPECT_EQ(skybox.mFaces[0], "");
    EXPECT_EQ(skybox.mFaces[1], "l");
    EXPECT_EQ(skybox.mId, "kept");
    EXPECT_TRUE(log.Contains("\"right\""));
    EXPECT_TRUE(log.Contains("\"id\""));
}

// Gives a test its own asset tree. The FileSystem singleton outlives the test, so its root is
// saved and restored.
class SkyboxSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = std::make_unique<TolvekTest::TempDir>();
        mRoot->MakeFolder("Assets/GameAssets/Skybox");
        // The folder has to exist before it can become the working directory.
        mCwd = std::make_unique<TolvekTest::ScopedWorkingDirectory>(mRoot->Path());
        mSavedRoot = FileSystem::GetInstance().mRootFolder;
        FileSystem::GetInstance().mRootFolder = mRoot->Path();
    }
    void TearDown() override
    {
        FileSystem::GetInstance().mRootFolder = mSavedRoot;
        // Releases the working-directory guard while its folder still exists, and only then the
        // folder itself.
        mCwd.reset();
        mRoot.reset();
    }
    std::unique_ptr<TolvekTest::TempDir> mRoot;
    std::unique_ptr<TolvekTest::ScopedWorkingDirectory> mCwd;
    std::filesystem::path mSavedRoot;
};

TEST_F(SkyboxSave, WritesTheFileAndTakesItsRelativePath)
{
    SkyboxRenderer skybox;
    ASSERT_TRUE(skybox.SetFaces("night", kSixFaces));
    EngineLogCapture log;
    ASSERT_TRUE(skybox.SaveFile());
    EXPECT_EQ(skybox.mFilePath, "Assets\\GameAssets\\Skybox\\night.skybox");
    EXPECT_EQ(
        log.Count(spdlog::level::info, "Skybox saved as Assets\\GameAssets\\Skybox\\night.skybox"),
        0)
        << "the line goes to the client logger";
    const std::string text =
        TolvekTest::ReadFile(mRoot->Path() / "Assets/GameAssets/Skybox/night.skybox");
    // Pins the text byte for byte: four-space indents, the id first, then the faces in list order,
    // and no newline at the end.
    EXPECT_EQ(text, "{\n    \"Structure\": {\n        \"id\": \"night\",\n        \"right\": "
                    "\"r.texture\",\n        \"left\": \"l.texture\",\n        \"top\": "
                    "\"t.texture\",\n        \"bottom\": \"b.texture\",\n        \"front\": "
                    "\"f.texture\",\n        \"back\": \"k.texture\"\n    }\n}");
    SkyboxRenderer again;
    // Loads through the relative path that SaveFile stored, so the path is shown to be usable as
    // well as correctly spelled.
    again.LoadFile(skybox.mFilePath);
    EXPECT_EQ(again.mFaces, kSixFaces);
    EXPECT_EQ(again.mId, "night");
}

// A refused save must not touch the disk: the good file is written first and compared afterwards.
TEST_F(SkyboxSave, RefusesWithoutSixFacesOrAUsableIdAndKeepsTheOldFile)
{
    SkyboxRenderer good;
    ASSERT_TRUE(good.SetFaces("kept", kSixFaces));
    ASSERT_TRUE(good.SaveFile());
    const auto file = mRoot->Path() / "Assets/GameAssets/Skybox/kept.skybox";
    const std::string before = TolvekTest::ReadFile(file);

    // Two rows break the face count and four break the id, which becomes a file name and so may
    // not be empty, be ".." or contain a separator.
    const struct
    {
        const char* id;
        std::size_t faces;
    } cases[] = {{"kept", 5}, {"kept", 0}, {"", 6}, {"..\\kept", 6}, {"a/b", 6}, {"..", 6}};
    for (const auto& c : cases)
    {
        SkyboxRenderer skybox;
        skybox.mId = c.id;
        // The count is an offset into kSixFaces, so it may not exceed 6.
        skybox.mFaces.assign(kSixFaces.begin(), kSixFaces.begin() + c.faces);
        EngineLogCapture log;
        EXPECT_FALSE(skybox.SaveFile()) << c.id << " " << c.faces;
        EXPECT_TRUE(skybox.mFilePath.empty());
        EXPECT_FALSE(log.Lines().empty());
    }
    EXPECT_EQ(TolvekTest::ReadFile(file), before);
    // This is where the id "..\kept" would have landed, one folder above the skyboxes.
    EXPECT_FALSE(std::filesystem::exists(mRoot->Path() / "Assets/GameAssets/kept.skybox"));

    // A save that cannot write (the folder is gone) fails and says so.
    std::filesystem::remove_all(mRoot->Path() / "Assets/GameAssets/Skybox");
    EngineLogCapture log;
    // This object has six faces and a valid id and was saved before, so the missing folder is the
    // one thing left that can fail.
    EXPECT_FALSE(good.SaveFile());
    EXPECT_TRUE(log.Contains("SkyboxRenderer::SaveFile"));
}

class SkyboxLoading : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Read after the base set-up, so it is the value the test itself starts from.
        mCurrent = RenderEngine::GetInstance().mCurrentSkybox;
    }
    void TearDown() override
    {
        RenderEngine::GetInstance().mCurrentSkybox = mCurrent;
        // The request is reset along with the current index, so that a skybox asked for by one
        // test does not carry over to another.
        RenderEngine::GetInstance().mRequestedSkybox = mCurrent;
        GLTest::TearDown();
    }
    int mCurrent = -1;
};

TEST_F(SkyboxLoading, TheDefaultSkyboxIsCurrentAfterStartUp)
{
    RenderEngine& render = RenderEngine::GetInstance();
    const int index = render.FindSkybox("Assets\\GameAssets\\Skybox\\default.skybox");
    // Index 0 is asserted before mSkyboxes[0] is read below.
    ASSERT_EQ(index, 0);
    EXPECT_EQ(mCurrent, 0);
    EXPECT_TRUE(render.mSkyboxes[0].IsComplete());
    EXPECT_EQ(render.mSkyboxes[0].mId, "default");
}

TEST_F(SkyboxLoading, ASkyboxMissingAFaceIsListedButNeverCurrent)
{
    TolvekTest::SkyboxFixture fixture;
    const std::string path = fixture.Write("broken", true);
    RenderEngine& render = RenderEngine::GetInstance();
    EngineLogCapture log;
    render.LoadSkybox(path, true);
    const int index = render.FindSkybox(path);
    ASSERT_NE(index, -1);
    EXPECT_FALSE(render.mSkyboxes[index].IsComplete());
    EXPECT_EQ(render.mCurrentSkybox, mCurrent);
    EXPECT_TRUE(log.Contains("INCOMPLETE SKYBOX NOT MADE CURRENT"));
    // Loading the same path again takes the already-listed route, which must refuse an incomplete
    // skybox too and must not add a second entry.
    render.LoadSkybox(path, true);
    EXPECT_EQ(render.mCurrentSkybox, mCurrent);
    EXPECT_EQ(render.FindSkybox(path), index) << "loaded once";

    const std::string good = fixture.Write("good", false);
    render.LoadSkybox(good, false);
    EXPECT_EQ(render.mCurrentSkybox, mCurrent) << "not asked to be current";
    // The skybox is already listed by the call above, so this one has just the switch to make.
    render.LoadSkybox(good, true);
    EXPECT_EQ(render.mCurrentSkybox, render.FindSkybox(good));
    TolvekTest::ExpectNoGLError();
}
