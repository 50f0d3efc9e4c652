#pragma once

// The program started in the editor ("Editor 1") for the editor's tests: a root folder of its
// own with the settings, the shaders, the icon font and the initial scene; fixed frames of
// 16,666,667 ns that the double-click clock and the interface's frame time follow; a declared
// window focus; a pointer made only of pushed events; every message box recorded and answered
// as the test says; programs recorded, never started; sound rendered into a loopback device.
// One application per test process.

#include "engine/core/Application.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSounds.h"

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
    static constexpr int kSampleRate = 48000;

    static EditorHarness& Get();

    TolvekEngine::TolvekApplication& App() { return TolvekEngine::TolvekApplication::GetInstance(); }
    const std::filesystem::path& Root() const { return mRoot.Path(); }

    // One loop turn (every pending event, then one frame); the steps that ran.
    std::vector<TolvekEngine::FrameStep> Turn();
    void Turns(int count);

    // The screen rectangle the interface gave the item of that label (as drawn, icon and
    // "##" part included) in the named window, found through the interface's keyboard
    // navigation, which records the rectangle of the item it stands on. Runs one turn.
    std::optional<ImRect> ItemRect(const std::string& window, const std::string& label);
    // The pointer to the rectangle's centre, pressed and released over three turns; false
    // when the item was not found.
    bool Click(const std::string& window, const std::string& label);
    void ClickAt(float x, float y);
    // A main-menu item: the menu opened by a click on its title, then the item clicked.
    bool ClickMenuItem(const std::string& menu, const std::string& item);

    void PressKey(int virtualKey);
    void ReleaseKey(int virtualKey);
    void TapKey(int virtualKey);

    // Seconds of the loopback mix.
    SampleBlock RenderSound(double seconds);

    // Writes a scene below the root's scene folder and loads it through the scene manager
    // (one turn).
    void LoadScene(const std::string& name, const std::string& text);

    // Every step of every turn since start-up, in order.
    std::vector<TolvekEngine::FrameStep> mAllSteps;
    MessageBoxRecorder mMessageBoxes;
    std::vector<std::vector<std::string>> mStartedPrograms;

private:
    EditorHarness();
    TempDir mRoot;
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
