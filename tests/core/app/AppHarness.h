#pragma once

// The started application the shell's tests drive: a root folder of its own with a settings
// file and the initial scene, fixed time steps, a declared window focus, and every message box
// recorded. It is started once per test process.

#include "engine/core/Application.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace TolvekTest
{

class AppHarness
{
public:
    static AppHarness& Get();

    TolvekEngine::TolvekApplication& App()
    {
        return TolvekEngine::TolvekApplication::GetInstance();
    }
    const std::filesystem::path& Root() const { return mRoot.Path(); }

    // Runs loop turns with the frame-step observer recording.
    std::vector<TolvekEngine::FrameStep> Turn();
    void Turns(int count);

    // A key pressed (or released) and one turn run, so that the frame sees it.
    void PressKey(int virtualKey);
    void ReleaseKey(int virtualKey);
    // Pressed and released over two turns.
    void TapKey(int virtualKey);

    MessageBoxRecorder mMessageBoxes;

private:
    AppHarness();
    TempDir mRoot;
};

// Fixture for the tests that drive the started application: the working directory is the
// harness root while a test runs.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppHarness* mHarness = nullptr;
    std::unique_ptr<ScopedWorkingDirectory> mCwd;
};

// The settings file of the harness root.
extern const char* const kHarnessSettings;

} // namespace TolvekTest
