#pragma once

// The real program started inside a test process: a temporary root folder of its own (settings
// file and whatever the test copies in), the working directory switched to it while the
// program starts, fixed time steps, a declared window focus and every message box recorded.
// A test process starts the program once; the shell's and the game's harnesses build on this.

#include "engine/core/Application.h"
#include "tests/support/ShellSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TolvekTest
{

class AppHost
{
public:
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    TolvekEngine::TolvekApplication& App()
    {
        return TolvekEngine::TolvekApplication::GetInstance();
    }
    const std::filesystem::path& Root() const { return mRoot.Path(); }

    // One loop turn (every pending message, then one frame) with the frame-step observer
    // recording; the steps that ran, in order.
    std::vector<TolvekEngine::FrameStep> Turn();
    void Turns(int count);

    MessageBoxRecorder mMessageBoxes;

protected:
    AppHost() = default;
    virtual ~AppHost() = default;

    // Writes "Assets/Settings/Settings.ini" below the root.
    void WriteSettings(const std::string& settings) const;
    // Copies a file or a whole folder of the source tree (relative to it, with '/') to the same
    // place below the root.
    void CopyFromSource(const std::string& relative) const;
    // Copies the empty-scene fixture to "Assets/Scene/" + kEmptySceneFile below the root.
    void InstallEmptyScene() const;
    // Fixed time steps, the focus declared, then the program's start-up from the root and its
    // first turn (which loads the initial scene). Fails the test when the start-up fails.
    void Start();

    TempDir mRoot;
};

// The scene the harnesses start in: an empty world in the written form, kept among the test
// fixtures (tests/fixtures/scenes) so that no shipped scene has to stay empty for them.
inline constexpr const char* kEmptySceneFile = "Empty.scene";
// Where that fixture lies in the source tree.
std::filesystem::path EmptySceneFixture();

// The settings every harness starts from: a small window, no editor, no fullscreen; the initial
// scene is appended.
std::string HarnessSettings(const std::string& initialScene, int width = 1280, int height = 720);

} // namespace TolvekTest
