/*
 * Checks the file dialog from both sides: what its window shows, and what callers get when they
 * poll for a result. A caller asks with RequestOpenFile under its own id, the dialog is drawn
 * along with the other windows frame by frame, and OpenFileDialog reports whether it is still
 * open, ended without a choice, or ended with a file. The dialog is a single shared instance, so
 * an answer left unread would reach a later test that uses the same id.
 */
#include "tests/editor/browser/ListClicks.h"

#include "editor/EditorManager.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "platform/KeyCodes.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace TolvekTest;
using TolvekEditor::kFileChosen;
using TolvekEditor::kNothingChosen;
using TolvekEditor::kStillOpen;

namespace
{

constexpr const char* kWindow = "Open File";
constexpr const char* kChild = "FileDialog_Entries";
// Identifies the asking side. The tests use this id and the next one as two separate callers.
constexpr unsigned int kCaller = 0x5eed;

// Builds a small folder tree with two files at the bottom and keeps a pointer to the shared
// dialog, which the fixture does not own.
class FileDialog : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto folder = mHarness->Root() / "Assets/GameAssets/Cutscene";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "intro.csl", std::ios::binary) << "x";
        std::ofstream(folder / "outro.csl", std::ios::binary) << "y";
        mDialog = TolvekEditor::OpenFileDialogWindow::Instance();
        ASSERT_NE(mDialog, nullptr);
    }
    void TearDown() override
    {
        std::string ignored;
        if (TolvekEditor::IsOpenFileDialogOpen())
            mDialog->mOpen = false;
        // Polling hands over a waiting result and clears it. Both ids are polled, since a test may
        // have asked under either, and a leftover would be taken for the next test's answer.
        TolvekEditor::OpenFileDialog(kCaller, ignored);
        TolvekEditor::OpenFileDialog(kCaller + 1, ignored);
        mHarness->Turn();
        EditorTest::TearDown();
    }
    // The request alone draws nothing; the frames after it bring up the window and its entries, so
    // that they can be clicked.
    void Open(unsigned int caller = kCaller)
    {
        TolvekEditor::RequestOpenFile(caller);
        mHarness->Turns(2);
    }
    // A double click enters a folder, or chooses the file if the label names one. Folder labels
    // carry the [DIR] prefix.
    bool Enter(const std::string& label)
    {
        return DoubleClickEntry(*mHarness, kWindow, kChild, label);
    }
    // The folder relative to the root, so the expected text doesn't depend on where the test runs;
    // the root itself reads as a single dot.
    std::string Shown()
    {
        return std::filesystem::relative(mDialog->Folder(), mHarness->Root()).string();
    }

    TolvekEditor::OpenFileDialogWindow* mDialog = nullptr;
};

TEST_F(FileDialog, OpensAtTheRootAndWalksDownToAFileChosenByOpen)
{
    Open();
    EXPECT_TRUE(TolvekEditor::IsOpenFileDialogOpen());
    EXPECT_EQ(Shown(), ".");
    std::string out = "unchanged";
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kStillOpen);

    ASSERT_TRUE(Enter("[DIR] Assets"));
    ASSERT_TRUE(Enter("[DIR] GameAssets"));
    ASSERT_TRUE(Enter("[DIR] Cutscene"));
    EXPECT_EQ(Shown(), "Assets/GameAssets/Cutscene");
    // Sorted by name.
    const auto intro = EntryRect(*mHarness, kWindow, kChild, "intro.csl");
    const auto outro = EntryRect(*mHarness, kWindow, kChild, "outro.csl");
    ASSERT_TRUE(intro && outro);
    EXPECT_LT(intro->Min.y, outro->Min.y);

    mHarness->ClickAt(outro->GetCenter().x, outro->GetCenter().y);
    // Selecting a file is not choosing it: the caller still sees an open dialog until Open is
    // clicked.
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kStillOpen);
    ASSERT_TRUE(mHarness->Click(kWindow, "Open"));
    EXPECT_FALSE(TolvekEditor::IsOpenFileDialogOpen());
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kFileChosen);
    EXPECT_EQ(out, (mHarness->Root() / "Assets/GameAssets/Cutscene/outro.csl").string());
    // Handed over once.
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kStillOpen);
}

TEST_F(FileDialog, ADoubleClickedFileIsChosen)
{
    Open();
    ASSERT_TRUE(Enter("[DIR] Assets"));
    ASSERT_TRUE(Enter("[DIR] GameAssets"));
    ASSERT_TRUE(Enter("[DIR] Cutscene"));
    ASSERT_TRUE(Enter("intro.csl"));
    std::string out;
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kFileChosen);
    EXPECT_EQ(out, (mHarness->Root() / "Assets/GameAssets/Cutscene/intro.csl").string());
}

// The second Up is clicked at the root and must change nothing: neither leave the root nor close
// the dialog.
TEST_F(FileDialog, UpStopsAtTheRoot)
{
    Open();
    ASSERT_TRUE(Enter("[DIR] Assets"));
    EXPECT_EQ(Shown(), "Assets");
    ASSERT_TRUE(mHarness->Click(kWindow, "Up"));
    EXPECT_EQ(Shown(), ".");
    ASSERT_TRUE(mHarness->Click(kWindow, "Up"));
    EXPECT_EQ(Shown(), ".");
    EXPECT_TRUE(TolvekEditor::IsOpenFileDialogOpen());
}

// Cancel, Escape and the title bar's button must end the same way: kNothingChosen, with the
// caller's string untouched.
TEST_F(FileDialog, CancelEscapeAndCloseGiveOneAndLeaveThePath)
{
    const auto cancel = [this] { ASSERT_TRUE(mHarness->Click(kWindow, "Cancel")); };
    const auto escape = [this] { mHarness->TapKey(TolvekEngine::Platform::VK::Escape); };
    const auto close = [this]
    {
        // The title bar's close button.
        ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
        ASSERT_NE(window, nullptr);
        const ImRect bar = window->TitleBarRect();
        const float size = ImGui::GetFrameHeight();
        // ImGui puts the button at the right end, one frame padding in and one frame height wide.
        // With a right edge at 500, a padding of 4 and a height of 20, the click lands at 500 - 4
        // - 10 = 486.
        mHarness->ClickAt(bar.Max.x - ImGui::GetStyle().FramePadding.x - size * 0.5f,
                          bar.GetCenter().y);
    };
    const std::function<void()> endings[] = {cancel, escape, close};
    for (std::size_t i = 0; i < std::size(endings); ++i)
    {
        Open();
        // Entering Assets works in each round because a new request starts from the root again,
        // although the round before ended inside Assets.
        ASSERT_TRUE(Enter("[DIR] Assets"));
        endings[i]();
        mHarness->Turn();
        std::string out = "unchanged";
        // The poll also clears the result, so each round begins with nothing waiting.
        EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kNothingChosen) << i;
        EXPECT_EQ(out, "unchanged") << i;
        EXPECT_FALSE(TolvekEditor::IsOpenFileDialogOpen()) << i;
    }
}

TEST_F(FileDialog, ANewRequestEndsTheOldOneAndTheFrameRunsMeanwhile)
{
    Open(kCaller);
    const int frameBefore = ImGui::GetFrameCount();
    mHarness->Turns(5);
    // One frame for each turn shows that the dialog runs inside the editor's own loop and doesn't
    // hold it up with one of its own.
    EXPECT_EQ(ImGui::GetFrameCount(), frameBefore + 5);
    // The other windows are still drawn.
    EXPECT_TRUE(ImGui::FindWindowByName("Console")->Active);

    Open(kCaller + 1);
    std::string out = "unchanged";
    // The first caller learns that its request is over, while the second sees the dialog as its
    // own and still open.
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller, out), kNothingChosen);
    EXPECT_EQ(TolvekEditor::OpenFileDialog(kCaller + 1, out), kStillOpen);
    EXPECT_TRUE(TolvekEditor::IsOpenFileDialogOpen());
    EXPECT_EQ(out, "unchanged");
}

} // namespace
