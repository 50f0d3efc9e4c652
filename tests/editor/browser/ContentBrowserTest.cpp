/*
 * Runs the content browser window over a fixture folder that is written anew for each test, and
 * drives it with typed text, clicks, double clicks and drags. Input goes through the harness and
 * the list click helpers; results are read from the browser's fields, the file system's current
 * folder, the list of started programs and the captured engine log. The browser and the file
 * system singleton outlive a test, so the set-up points them at the fixture, and the tear-down
 * goes back to the root folder, clears the filter and restores the window's place.
 */
#include "tests/editor/browser/ListClicks.h"

#include "editor/EditorManager.h"
#include "editor/browser/ContentBrowser.h"
#include "engine/core/FileSystem.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "platform/EventInjection.h"

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h> // the preview's source images

using namespace TolvekTest;
namespace VK = TolvekEngine::Platform::VK;

namespace
{

constexpr const char* kWindow = "ContentBrowser";
constexpr const char* kChild = "CB_Content";
// Lies under the harness root and is deleted with all its contents at each set-up, so it must not
// name a folder that anything else needs.
constexpr const char* kFolder = "BrowseFixture";

class Browser : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto root = mHarness->Root() / kFolder;
        // Clears what the previous test left; one of them deletes zeta.txt, which others expect to
        // find.
        std::filesystem::remove_all(root);
        // Write() creates the fixture folder on the way, so this loop has to come before the image
        // writer, which creates no folders.
        for (const char* file : {"alpha.txt", "beta.prefab", "format.txt", "mat_red.material",
                                 "zeta.txt", "materials/inner.txt", "odd name \xC3\xA9/inside.txt"})
            Write(std::string(kFolder) + "/" + file, "text");
        // Red, green over blue, white.
        const unsigned char rgba[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 255, 255, 255, 255, 255};
        // Two by two pixels of four channels, so a row is 2 * 4 = 8 bytes. The writer returns 0 on
        // failure.
        ASSERT_NE(stbi_write_png((root / "quad.png").string().c_str(), 2, 2, 4, rgba, 8), 0);
        // The extension sends it down the image path, where the decoding then fails.
        Write(std::string(kFolder) + "/broken.png", "not a png at all");

        auto& files = TolvekEngine::FileSystem::GetInstance();
        files.mCurrentFolder = files.mRootFolder / kFolder;
        mBrowser = dynamic_cast<TolvekEditor::ContentBrowser*>(
            TolvekEditor::EditorManager::GetInstance().FindWindow("ContentBrowser"));
        ASSERT_NE(mBrowser, nullptr);
        mBrowser->mOpen = true;
        // Set together with the new folder, so that the turns below list the fixture and not the
        // folder shown before.
        mBrowser->mRefresh = true;
        // A filter field still being edited would write its text back.
        ImGui::ClearActiveID();
        mBrowser->mNameFilter.Clear();
        mHarness->mStartedPrograms.clear();
        // Tall enough for the whole fixture folder without scrolling, and in front.
        ImGui::SetWindowPos(kWindow, ImVec2(0.0f, 20.0f));
        ImGui::SetWindowSize(kWindow, ImVec2(260.0f, 700.0f));
        ImGui::SetWindowFocus(kWindow);
        mHarness->Turns(2);
        // Capture starts last, so the exact counts in the tests leave out whatever the set-up
        // logged.
        mLog = std::make_unique<LogCapture>(LogCapture::Logger::Engine);
    }
    void TearDown() override
    {
        mLog.reset();
        // A test can end with its preview still open, as the one with the corrupt image does. It
        // is closed through its own button so that the texture is released too.
        if (mBrowser->mPreviewOpen)
            mHarness->Click(mBrowser->mPreviewName, "Close Preview");
        auto& files = TolvekEngine::FileSystem::GetInstance();
        files.mCurrentFolder = files.mRootFolder;
        ImGui::ClearActiveID();
        mBrowser->mNameFilter.Clear();
        mBrowser->mRefresh = true;
        const auto* entry = &TolvekEditor::EditorManager::GetInstance()
                                 .mWindows.find(std::string("ContentBrowser"))
                                 ->second;
        // mFirstUse holds x, y, width and height in that order.
        ImGui::SetWindowPos(kWindow, ImVec2(entry->mFirstUse[0], entry->mFirstUse[1]));
        ImGui::SetWindowSize(kWindow, ImVec2(entry->mFirstUse[2], entry->mFirstUse[3]));
        mHarness->Turn();
        EditorTest::TearDown();
    }
    // The path is relative to the harness root, not to the fixture folder, so callers put kFolder
    // in front. Missing parent folders are created.
    void Write(const std::string& relative, const std::string& text)
    {
        const auto path = mHarness->Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Empty when the listing region has not been drawn yet or has no such entry, a filtered one
    // for example.
    std::optional<ImRect> Entry(const std::string& name)
    {
        return EntryRect(*mHarness, kWindow, kChild, name);
    }
    // Returns false without clicking when the entry is not listed, so callers assert on it.
    bool DoubleClick(const std::string& name, int button = VK::LButton)
    {
        return DoubleClickEntry(*mHarness, kWindow, kChild, name, button);
    }
    std::string Current()
    {
        return TolvekEngine::FileSystem::GetInstance().GetRelativeCurrentFolder();
    }
    std::string Absolute(const std::string& name)
    {
        return (mHarness->Root() / kFolder / name).lexically_normal().string();
    }

    TolvekEditor::ContentBrowser* mBrowser = nullptr;
    std::unique_ptr<LogCapture> mLog;
};

TEST_F(Browser, ListsTheFolderInNameOrderTopDown)
{
    // Folders are sorted in among the files by name alone, and "mat_red.material" comes before
    // "materials" because '_' sorts before 'e'.
    const std::vector<std::string> names = {"alpha.txt",         "beta.prefab",      "broken.png",
                                            "format.txt",        "mat_red.material", "materials",
                                            "odd name \xC3\xA9", "quad.png",         "zeta.txt"};
    ASSERT_EQ(mBrowser->mEntries.size(), names.size());
    float lastTop = -1.0f;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Entries keep the folder in front with a backslash, while the label on screen is the bare
        // name.
        EXPECT_EQ(mBrowser->mEntries[i], std::string(kFolder) + "\\" + names[i]);
        const auto rect = Entry(names[i]);
        ASSERT_TRUE(rect) << names[i];
        EXPECT_GT(rect->Min.y, lastTop) << names[i];
        lastTop = rect->Min.y;
    }
}

TEST_F(Browser, TypedFilterKeepsOnlyMatchingNames)
{
    const std::string child = ChildWindowName(kWindow, kChild);
    ASSERT_TRUE(mHarness->Click(child, "Filter"));
    ASSERT_TRUE(TolvekEngine::Platform::PushTextInput("mat"));
    mHarness->Turns(2);
    EXPECT_STREQ(mBrowser->mNameFilter.InputBuf, "mat");
    // The filter matches anywhere in the name, which keeps "format.txt", and it applies to folders
    // as well.
    for (const char* kept : {"format.txt", "mat_red.material", "materials"})
        EXPECT_TRUE(Entry(kept)) << kept;
    for (const char* hidden : {"alpha.txt", "beta.prefab", "quad.png", "zeta.txt"})
        EXPECT_FALSE(Entry(hidden)) << hidden;
}

TEST_F(Browser, FoldersAreEnteredAndBackReturnsButNotAboveTheRoot)
{
    ASSERT_TRUE(DoubleClick("materials"));
    EXPECT_EQ(Current(), std::string(kFolder) + "\\materials");
    ASSERT_EQ(mBrowser->mEntries.size(), 1u);

    EXPECT_TRUE(Entry("inner.txt"));

    const std::string child = ChildWindowName(kWindow, kChild);
    ASSERT_TRUE(mHarness->Click(child, "Back"));
    EXPECT_EQ(Current(), kFolder);
    EXPECT_TRUE(Entry("zeta.txt"));
    // The second Back reaches the root, reported as "."; the third must leave it there.
    ASSERT_TRUE(mHarness->Click(child, "Back"));
    EXPECT_EQ(Current(), ".");
    ASSERT_TRUE(mHarness->Click(child, "Back"));
    EXPECT_EQ(Current(), ".");
    EXPECT_TRUE(Entry(kFolder));
}

TEST_F(Browser, AFolderOfOddNamesListsAndOpens)
{
    ASSERT_TRUE(DoubleClick("odd name \xC3\xA9"));
    EXPECT_EQ(Current(), std::string(kFolder) + "\\odd name \xC3\xA9");
    ASSERT_TRUE(DoubleClick("inside.txt"));
    ASSERT_EQ(mHarness->mStartedPrograms.size(), 1u);
    // The path is one argument of its own, so the space and the non-ASCII bytes in the folder's
    // name arrive unchanged.
    EXPECT_EQ(mHarness->mStartedPrograms[0],
              (std::vector<std::string>{"xdg-open", Absolute("odd name \xC3\xA9/inside.txt")}));
}

TEST_F(Browser, DocumentsOpenWithTheDefaultProgram)
{
    for (const char* name : {"alpha.txt", "beta.prefab"})
    {
        // Cleared for each file, so that a size of 1 means one start per double click.
        mHarness->mStartedPrograms.clear();
        ASSERT_TRUE(DoubleClick(name)) << name;
        ASSERT_EQ(mHarness->mStartedPrograms.size(), 1u) << name;
        EXPECT_EQ(mHarness->mStartedPrograms[0],
                  (std::vector<std::string>{"xdg-open", Absolute(name)}));
        EXPECT_FALSE(mBrowser->mSelected);
    }
}

TEST_F(Browser, AnEntryDeletedBeforeItsDoubleClickOpensNothing)
{
    const auto rect = Entry("zeta.txt");
    ASSERT_TRUE(rect);
    std::filesystem::remove(mHarness->Root() / kFolder / "zeta.txt");
    // Clicks the place remembered from before the deletion, since looking the entry up again could
    // fail once the file is gone.
    DoubleClickAt(*mHarness, rect->GetCenter().x, rect->GetCenter().y, VK::LButton);
    EXPECT_TRUE(mHarness->mStartedPrograms.empty());
    EXPECT_GE(mLog->Count("[FileSystem] File Not Found"), 1);
    EXPECT_FALSE(mBrowser->mPreviewOpen);
}

TEST_F(Browser, ARightDoubleClickOnlyLogs)
{
    ASSERT_TRUE(DoubleClick("alpha.txt", VK::RButton));
    EXPECT_EQ(mLog->Count("RMB HIT"), 1);
    EXPECT_TRUE(mHarness->mStartedPrograms.empty());
    ASSERT_TRUE(DoubleClick("materials", VK::RButton));
    // A right double click on a folder must not enter it.
    EXPECT_EQ(Current(), kFolder);
}

TEST_F(Browser, AnImagePreviewShowsItsFourQuadrantsUntilClosed)
{
    ASSERT_TRUE(DoubleClick("quad.png"));
    EXPECT_TRUE(mBrowser->mPreviewOpen);
    EXPECT_EQ(mBrowser->mPreviewName, "quad.png");
    mHarness->Turns(2);
    ImGuiWindow* popup = ImGui::FindWindowByName("quad.png");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Active);
    ASSERT_TRUE(TolvekEngine::ResourceManager::GetInstance().Exists("quad.png"));

    const auto pixels = mHarness->TurnAndReadPixels();
    // The image's first pixel row and column hold its border.
    const ImVec2 origin(popup->DC.CursorStartPos.x + 1.0f, popup->DC.CursorStartPos.y + 1.0f);
    struct Quadrant
    {
        float mX, mY;
        int mR, mG, mB;
    };
    // One point in each pixel of the source image: red and green on top, blue and white below. The
    // point (300, 100), for example, must read green.
    const Quadrant quadrants[] = {{100, 100, 255, 0, 0},
                                  {300, 100, 0, 255, 0},
                                  {100, 300, 0, 0, 255},
                                  {300, 300, 255, 255, 255}};
    for (const Quadrant& q : quadrants)
    {
        const GamePixel pixel = EditorHarness::PixelAt(pixels, static_cast<int>(origin.x + q.mX),
                                                       static_cast<int>(origin.y + q.mY));
        EXPECT_NEAR(pixel.r, q.mR, 5) << q.mX << "," << q.mY;
        EXPECT_NEAR(pixel.g, q.mG, 5) << q.mX << "," << q.mY;
        EXPECT_NEAR(pixel.b, q.mB, 5) << q.mX << "," << q.mY;
    }

    ASSERT_TRUE(mHarness->Click("quad.png", "Close Preview"));
    EXPECT_FALSE(mBrowser->mPreviewOpen);
    // The browser holds a weak pointer, so its expiry shows that closing dropped the last owner.
    // The log count of 1 then shows that the asset was released once.
    EXPECT_TRUE(mBrowser->mPreviewTexture.expired());
    EXPECT_FALSE(TolvekEngine::ResourceManager::GetInstance().Exists("quad.png"));
    EXPECT_EQ(mLog->Count("Releasing Asset \"quad.png\""), 1);
    mHarness->Turn();
    // ImGui keeps the window object after the popup has closed, so the look-up still succeeds and
    // Active tells the difference.
    EXPECT_FALSE(ImGui::FindWindowByName("quad.png")->Active);
}

TEST_F(Browser, ACorruptImagePreviewsNothingAndLogs)
{
    ASSERT_TRUE(DoubleClick("broken.png"));
    mHarness->Turns(2);
    EXPECT_TRUE(mBrowser->mPreviewOpen);
    const auto texture = mBrowser->mPreviewTexture.lock();
    ASSERT_TRUE(texture);
    // The resource exists even though decoding failed, but with texture id 0.
    EXPECT_EQ(texture->mTexture.mId, 0u);
    EXPECT_GE(mLog->Count("IMAGE_DECODING_FAILED"), 1);
}

TEST_F(Browser, AnEntryDroppedOnAnotherIsLoggedAndNotMoved)
{
    const auto from = Entry("alpha.txt");
    const auto to = Entry("zeta.txt");
    ASSERT_TRUE(from && to);
    DragFromTo(*mHarness, from->GetCenter(), to->GetCenter());
    EXPECT_EQ(mLog->Count("File Received."), 1);
    // The log names the dragged entry by its path with the folder in front, not by its label.
    EXPECT_EQ(mLog->Count(std::string(kFolder) + "\\alpha.txt"), 1);
    EXPECT_TRUE(std::filesystem::exists(mHarness->Root() / kFolder / "alpha.txt"));
    // The press and release of a drag must not count as opening the entry.
    EXPECT_TRUE(mHarness->mStartedPrograms.empty());
}

} // namespace
