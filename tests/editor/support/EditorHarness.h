#pragma once

// The game harness started in the editor ("Editor 1") in a 1280 x 720 window, for the
// editor's tests: the same root, clocks (the interface's frame time follows the frame clock),
// declared focus, pushed-only pointer, recorded message boxes and loopback sound, and on top
// of it the finding and clicking of the editor's items by window title and item label.
// Programs the editor would start are recorded, never started. One application per process.

#include "engine/core/Application.h"
#include "tests/game/support/GameHarness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TolvekTest
{

class EditorHarness
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    static EditorHarness& Get();

    GameHarness& Game() { return *mGame; }
    TolvekEngine::TolvekApplication& App() { return mGame->App(); }
    const std::filesystem::path& Root() const { return mGame->Root(); }
    MessageBoxRecorder& MessageBoxes() { return mGame->mMessageBoxes; }

    // One frame of the game harness; the steps that ran.
    std::vector<TolvekEngine::FrameStep> Turn();
    void Turns(int count);

    // The screen rectangle the interface gave the item of that label (as drawn, icon and
    // "##" part included) in the named window, found through the interface's keyboard
    // navigation, which records the rectangle of the item it stands on. Runs a turn or two.
    std::optional<ImRect> ItemRect(const std::string& window, const std::string& label);
    // The same for an item drawn under an integer pushed as its id (the entries of a combo).
    std::optional<ImRect> IndexedItemRect(const std::string& window, int index,
                                          const std::string& label);
    // The pointer to the rectangle's centre, pressed and released over three turns; false
    // when the item was not found.
    bool Click(const std::string& window, const std::string& label);
    bool ClickIndexed(const std::string& window, int index, const std::string& label);
    void ClickAt(float x, float y);
    // A main-menu item: the menu opened by a click on its title, then the item clicked.
    bool ClickMenuItem(const std::string& menu, const std::string& item);
    // The pointer moved over the item (one turn); false when it was not found.
    bool Hover(const std::string& window, const std::string& label);

    // Key down, one turn, key up, one turn.
    void TapKey(int virtualKey);

    // The mix of the next frames.
    SampleBlock RecordSound(int frames);
    // One turn with the window read just before the swap, rows from the bottom up.
    std::vector<GamePixel> TurnAndReadPixels();
    static GamePixel PixelAt(const std::vector<GamePixel>& pixels, int x, int yFromTop);

    // Writes a scene below the root's scene folder and loads it through the scene manager
    // (one turn), play left as it is.
    void LoadScene(const std::string& name, const std::string& text);

    // Every step of every turn since start-up, in order.
    std::vector<TolvekEngine::FrameStep> mAllSteps;
    // The state right after start-up, before any test ran.
    struct StartState
    {
        bool mEditor = false;
        bool mPlaying = true;
        bool mCursorShown = false;
        bool mInitPending = false;
        std::string mSceneName;
        int mLastSelected = 0;
    };
    StartState mAtStart;
    std::vector<std::vector<std::string>> mStartedPrograms;

private:
    EditorHarness();
    GameHarness* mGame = nullptr;
};

// Fixture of the tests that drive the started editor: the working directory is the harness
// root; play is stopped, the dialogs closed, message boxes answered None and the log window
// emptied before each test.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    EditorHarness* mHarness = nullptr;
    std::unique_ptr<ScopedWorkingDirectory> mCwd;
};

// The first live entity of that name, or -1.
int FindEntity(const std::string& name);
// Whether a line of that text went into the log window's buffer (0 All, 1 Client, 2 Engine)
// since the test began, and how often.
int ConsoleCount(int buffer, const std::string& text);

// The label of an icon button or item as the editor builds it.
std::string IconLabel(const char* icon, const char* text);

// A scene of one box at (0, 10, 0) that falls when the world steps (named "Box", mass 1) and
// one entity looping a sine from "Assets\\Sounds\\Sine.wav" on slot 0, started by its
// heartbeat script when play starts.
std::string FallingBoxScene();

} // namespace TolvekTest
