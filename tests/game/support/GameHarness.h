#pragma once

// The game harness: the real program (TolvekApplication, one RunTurn a frame) started once per
// test process under Xvfb, in a temporary root holding a copy of the shipped Assets and a
// settings file, with a small window. Every frame the harness advances the frame clock and the
// double-click clock by one frame period and pulls 1/60 s of mix from the audio layer's
// loopback device, so that sounds end on the frame clock. Tests give input only as a user
// would (events pushed through the platform layer), find places by entity name, and read the
// world, the sound and the pixels back.
//
// Contract for the tests built on it (player, switches, HUD, editor):
// - Frames run only through the harness (Frame, Frames, FramesUntil, FrameWithCall,
//   FrameObserving, FrameAndReadPixels, TapKey and the scene calls); each frame is one RunTurn
//   with the clocks and the mix advanced. Events pushed before a frame are seen by that frame.
// - One program per test process: ctest runs every test in its own process, so a test starts
//   from the initial scene with GameTest's seeds (1) and nothing left by another test.
// - LoadScene replaces the world in the next frame and runs the scene's Init hooks in it;
//   StartLevel also runs the level until the player has control (see AddControlCondition).
// - Nothing here waits on wall-clock time, and nothing is read back by coordinates that a
//   test did not get from the world.
// - A play of more than about 1,000 frames lives in a "plays" folder of its area, which builds
//   it into the area's second program, labelled "play" (left out of the sanitizer pass).

#include "engine/core/Application.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "platform/PadInput.h"
#include "tests/support/AppHost.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TestSounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Audio;

namespace TolvekTest
{

// The window of the harness.
inline constexpr int kGameWidth = 320;
inline constexpr int kGameHeight = 180;
// The mix is pulled at this rate, 800 sample frames a frame.
inline constexpr int kGameMixRate = 48000;
inline constexpr int kMixFramesPerFrame = kGameMixRate / 60;

// One RGBA pixel read back from the window.
struct GamePixel
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

class GameHarness : public AppHost
{
public:
    // How the program of this process starts; the game's by default. Set before the first
    // Get (the editor's tests start it in the editor in a larger window).
    struct StartOptions
    {
        bool mEditor = false;
        int mWidth = kGameWidth;
        int mHeight = kGameHeight;
        // Files of the copied Assets removed before the start (relative to the root, with '/').
        std::vector<std::string> mRemove;
    };
    static void SetStartOptions(const StartOptions& options);

    // The harness of this process, started on the first call (initial scene kEmptySceneFile,
    // the fixture installed beside the copied Assets). The working directory stays the root
    // while a GameTest runs.
    static GameHarness& Get();

    // --- Frames ----------------------------------------------------------------------------
    // One loop turn: both clocks advance one frame period, the frame runs, 1/60 s of mix is
    // pulled (and kept when recording).
    void Frame();
    void Frames(int count);
    // One frame in which the call runs just before the named step.
    void FrameWithCall(TolvekEngine::FrameStep step, const std::function<void()>& call);
    // One frame in which the observer runs just before every step, with that step.
    void FrameObserving(const std::function<void(TolvekEngine::FrameStep)>& observer);
    // Frames (at most limit) until the condition holds after one; whether it came true.
    bool FramesUntil(const std::function<bool()>& condition, int limit);
    // A call run after every frame the harness runs from now on, whichever call ran the frame
    // (a play records what each frame leaves); an empty function removes it.
    void SetFrameWatcher(std::function<void()> watcher);
    // Frames run since the start-up.
    std::int64_t FrameCount() const { return mFrameCount; }
    // The frame clock's reading (nanoseconds) and the double-click clock's (milliseconds).
    static std::int64_t ClockNow();
    static std::int32_t ClickClockNow();

    // --- Scenes ----------------------------------------------------------------------------
    // Copies tests/game/fixtures/<file> into the root's scene folder.
    void InstallFixture(const std::string& file) const;
    // Requests "Assets\\Scene\\<file>" and runs the frame that loads it (its Init hooks
    // included); true when it became the current scene. Play stays on, unpaused.
    bool LoadScene(const std::string& file);
    // InstallFixture, then LoadScene.
    bool LoadFixture(const std::string& file);
    // A shipped level loaded and run until the player has control: every control condition
    // holds (an entity tagged "Player" is alive, play is on and not paused, plus whatever
    // later parts add), within limit frames. False, with a test failure, when it never does.
    bool StartLevel(const std::string& name, int limit = 600);
    // Adds a condition StartLevel waits for (for instance an intro cutscene that must end).
    void AddControlCondition(std::function<bool()> condition);

    // --- Input: only as events through the platform layer ----------------------------------
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    // Down in one frame, up in the next (two frames run).
    void TapKey(int virtualKey);
    void MouseButton(int virtualKey, bool down, int x, int y);
    void MouseMotion(int x, int y);
    // The game view as a level's player has it: no menu cursor on the left stick, no cursor
    // lock, the pointer resting at the window's centre (so no jump is reported), two frames on.
    void FreeMouseAtCentre();
    // Holds W for frames frames, lets go, steps one frame more and answers how far across the
    // ground the entity named "Player" moved (0 without one).
    float WalkForward(int frames);
    void MouseWheel(int notches);
    // The pad as the next frames see it; nullopt unplugs it.
    void Pad(std::optional<TolvekEngine::Platform::PadState> state);

    // --- Steering the player: mouse motion and W only (GameHarnessSteering.cpp) ------------
    // Turns the player (the first entity tagged "Player", not aiming) by mouse motion until it
    // faces the point across the ground, within 30 frames; else a test failure and false.
    bool TurnTowards(const float3& point);
    // Turns toward the point, then walks on W, steering by mouse, until the player stands
    // within reach of it across the ground; a test failure and false when frameCap frames pass
    // first. W is up again when it returns.
    bool WalkTo(const float3& point, int frameCap, float reach = 0.5f);

    // --- Random ----------------------------------------------------------------------------
    // Seeds both shared generators (the 15-bit one and the float one).
    static void Seed(std::uint32_t seed);

    // --- Sound -----------------------------------------------------------------------------
    // Whether sound slot i of the entity's Audio plays (a paused channel counts), and whether
    // its channel is paused (by itself or a group above). False for an entity without Audio.
    bool SlotPlaying(int entity, int slot);
    bool SlotPaused(int entity, int slot);
    // A channel group's volume and pause as the audio layer holds them (index as
    // AudioSystem::GroupIndex).
    float GroupVolume(int group);
    bool GroupPaused(int group);
    // Keeps the mix of every following frame until TakeRecording, which hands it over.
    void StartRecording();
    SampleBlock TakeRecording();

    // --- World -----------------------------------------------------------------------------
    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }
    // The first live entity whose EntityNameComponent is the name, else -1.
    static int FindEntity(const std::string& name);
    // Every live entity of that name, in creation order.
    static std::vector<int> FindEntities(const std::string& name);
    // The entity's component or script, or null when it has none (never the shared default).
    template <typename T> static T* Component(int entity)
    {
        return Registry().HasComponent<T>(entity) ? &Registry().GetComponent<T>(entity) : nullptr;
    }
    template <typename T> static T* Script(int entity)
    {
        return Registry().HasScript<T>(entity) ? &Registry().GetScript<T>(entity) : nullptr;
    }
    // The Transform position, the body position (without offset) and the AI state index
    // (-1 without an AIStateComponent).
    static float3 Position(int entity);
    static float3 BodyPosition(int entity);
    static int AIState(int entity);

    // --- Pixels ----------------------------------------------------------------------------
    // Runs one frame and reads the whole window just before its buffer swap: rows from the
    // bottom up, kGameWidth x kGameHeight.
    std::vector<GamePixel> FrameAndReadPixels();
    // One pixel of such a read, (x, y) from the bottom-left corner.
    static GamePixel PixelAt(const std::vector<GamePixel>& pixels, int x, int y);
    // The window pixel (from the bottom-left corner) that a world point projects to through
    // the active camera; false when it lies behind the camera or outside the window.
    static bool ProjectToPixel(const float3& point, int& x, int& y);

private:
    GameHarness();
    void PullMix();
    // Mouse motion by dx from where the pointer is, for the next frame; a locked cursor is
    // wrapped first (one frame) when the motion would leave the window.
    void PushPointerStep(int dx);

    std::int64_t mFrameCount = 0;
    std::vector<std::function<bool()>> mControlConditions;
    std::function<void()> mFrameWatcher;
    bool mRecording = false;
    SampleBlock mRecorded;
    std::vector<float> mMix;
};

// Records what one of the two loggers ("ENGINE" or "CLIENT") prints while it lives.
class LogCapture
{
public:
    enum class Logger
    {
        Engine,
        Client
    };
    explicit LogCapture(Logger logger);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const;
    // Lines at warning level or above.
    std::vector<LogLine> Problems() const;
    // Lines holding the text.
    int Count(const std::string& part) const;
    void Clear();

private:
    std::shared_ptr<spdlog::logger> mLogger;
    std::shared_ptr<RecordingSink> mSink;
};

// Everything written to standard output (file descriptor 1) while it lives.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // What was written so far.
    std::string Text();

private:
    int mSaved = -1;
    int mFile = -1;
    std::filesystem::path mPath;
};

// Fixture of the tests that play the program: the harness started, its root the working
// directory, play on and unpaused, both generators seeded with 1, and the ENGINE and CLIENT
// lines of the test recorded.
class GameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameHarness& H() { return *mHarness; }
    // Fails the test for every warning or error that either logger printed since SetUp.
    void ExpectNoProblems();

    GameHarness* mHarness = nullptr;
    std::unique_ptr<ScopedWorkingDirectory> mCwd;
    std::unique_ptr<LogCapture> mEngineLog;
    std::unique_ptr<LogCapture> mClientLog;
};

} // namespace TolvekTest
