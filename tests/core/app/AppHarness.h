#pragma once

// The started application the shell's tests drive: the program host with the empty scene as its
// initial scene and the shader folder. It is started once per test process.

#include "tests/support/AppHost.h"

#include <gtest/gtest.h>
#include <memory>

namespace TolvekTest
{

class AppHarness : public AppHost
{
public:
    static AppHarness& Get();

    // A key pressed (or released) and one turn run, so that the frame sees it.
    void PressKey(int virtualKey);
    void ReleaseKey(int virtualKey);
    // Pressed and released over two turns.
    void TapKey(int virtualKey);

private:
    AppHarness();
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
