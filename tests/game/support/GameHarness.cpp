/*
 * Runs the real application frame by frame on a clock that moves only when a frame is asked for,
 * which makes timing, sound and input repeatable in tests. The first Get builds the one harness
 * from the start options, and those must be set before it. Each frame then goes through the same
 * path: the clock moves on, the application takes one turn, the mix is pulled from the audio
 * layer, and the watcher is called. Scene, input and pixel calls are built on that path, so the
 * clock and the sound stay in step whichever of them ran the frame. GameTest wraps the harness
 * with per-test state and two log captures, while StdoutCapture works on its own.
 */
#include "tests/game/support/GameHarness.h"

#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Random.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/GenericCutsceneScript.h"
#include "game/scripts/TutorialCameraScript.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <glad/gl.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace TolvekTest
{

namespace
{

using TolvekEngine::FrameStep;

// The clocks of the harness: one frame period further at every frame.
std::int64_t gClockNs = 1'000'000'000;

// Reading the clock does not move it, so every read between two advances gives the same time.
std::int64_t HarnessClock()
{
    return gClockNs;
}

std::int32_t HarnessClickClock()
{
    // Whole milliseconds, the rest cut off: the starting 1,000,000,000 ns reads as 1000. Both
    // clocks come from the one counter and cannot drift apart.
    return static_cast<std::int32_t>(gClockNs / 1'000'000);
}

// Read only while the harness is being constructed; a change after the first Get has no effect.
GameHarness::StartOptions gStartOptions;

TolvekEngine::AudioSystem& Sound()
{
    return TolvekEngine::AudioSystem::GetInstance();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GameHarness

void GameHarness::SetStartOptions(const StartOptions& options)
{
    gStartOptions = options;
}

GameHarness& GameHarness::Get()
{
    static GameHarness harness;
    return harness;
}

// The order matters: files and settings must be on disk, and the clocks and the pointer mode set,
// before Start. The loopback mix and the control conditions come after it.
GameHarness::GameHarness()
{
    CopyFromSource("Assets");
    // Done after the copy, so only the temporary root loses the files. A name that does not exist
    // is passed over without an error.
    for (const std::string& file : gStartOptions.mRemove)
        std::filesystem::remove(Root() / file);
    InstallEmptyScene();
    std::string settings =
        HarnessSettings(kEmptySceneFile, gStartOptions.mWidth, gStartOptions.mHeight);
    // Both texts are eight characters long, so the rest of the settings stays in place. The
    // settings must contain "Editor 0": if find came back empty-handed, replace would throw
    // std::out_of_range.
    if (gStartOptions.mEditor)
        settings.replace(settings.find("Editor 0"), 8, "Editor 1");
    WriteSettings(settings);
    // Installed before Start, so that time read during the start-up already comes from gClockNs.
    TolvekEngine::TimeSystem::GetInstance().SetClock(&HarnessClock);
    TolvekEngine::InputSystem::GetInstance().SetClickClock(&HarnessClickClock);
    TolvekEngine::Platform::SetSyntheticPointer(true);
    Start();
    // From here on the mix is what the frames pull, not what a device plays.
    Sound().Restart({}, kGameMixRate);
    EXPECT_TRUE(Sound().mSystem.IsRunning()) << "no loopback audio device";
    // Two channels of 800 sample frames make 1600 floats. PullMix hands this buffer over without a
    // size, so its length must stay tied to kMixFramesPerFrame.
    mMix.resize(static_cast<size_t>(kMixFramesPerFrame) * 2);
    AddControlCondition(
        [] { return Registry().IsAlive(Registry().mTagManager.FirstEntityWithTag("Player")); });
    AddControlCondition(
        [this]
        {
            const auto& gui = TolvekEditor::GUITool::GetInstance();
            return gui.mPlaying && !gui.mPaused && !App().mSceneManager.mGamePaused;
        });
}

std::int64_t GameHarness::ClockNow()
{
    return gClockNs;
}

std::int32_t GameHarness::ClickClockNow()
{
    return HarnessClickClock();
}

void GameHarness::PullMix()
{
    // Without a running audio system nothing is appended, so a recording gets no samples for such
    // a frame.
    if (!Sound().mSystem.IsRunning())
        return;
    // Pulled whether or not a recording is on, because sounds advance only by what is pulled.
    Sound().mSystem.RenderLoopback(mMix.data(), kMixFramesPerFrame);
    if (mRecording)
        mRecorded.mSamples.insert(mRecorded.mSamples.end(), mMix.begin(), mMix.end());
}

void GameHarness::Frame()
{
    // Moved before the turn, so the turn sees the new time. The mix follows the turn and so can
    // hold what the turn started, and the watcher comes last, when the count and the recording
    // include this frame.
    gClockNs += TolvekEngine::TimeSystem::kFramePeriod;
    Turn();
    ++mFrameCount;
    PullMix();
    if (mFrameWatcher)
        mFrameWatcher();
}

void GameHarness::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void GameHarness::FrameWithCall(FrameStep step, const std::function<void()>& call)
{
    // The comparison is made at each step the application reports, so the call does not run at all
    // if the step is not reached in this turn.
    FrameObserving(
        [&](FrameStep now)
        {
            if (now == step)
                call();
        });
}

void GameHarness::FrameObserving(const std::function<void(FrameStep)>& observer)
{
    auto& app = App();
    gClockNs += TolvekEngine::TimeSystem::kFramePeriod;
    // The observer is set for this one turn only. Clearing it afterwards matters because observers
    // such as the one from FrameWithCall hold references to locals that are gone once the call
    // returns.
    app.mFrameStepObserver = observer;
    app.RunTurn();
    app.mFrameStepObserver = nullptr;
    ++mFrameCount;
    PullMix();
    if (mFrameWatcher)
        mFrameWatcher();
}

void GameHarness::SetFrameWatcher(std::function<void()> watcher)
{
    mFrameWatcher = std::move(watcher);
}

bool GameHarness::FramesUntil(const std::function<bool()>& condition, int limit)
{
    // The condition is tested only after a frame, so at least one frame runs even if it already
    // holds. A limit of 0 gives false without testing it.
    for (int i = 0; i < limit; ++i)
    {
        Frame();
        if (condition())
            return true;
    }
    return false;
}

void GameHarness::InstallFixture(const std::string& file) const
{
    const std::filesystem::path from =
        std::filesystem::path(TOLVEK_SOURCE_DIR) / "tests/game/fixtures" / file;
    const std::filesystem::path to = Root() / "Assets/Scene" / file;
    // The file name may itself contain a folder, so the parent of the full target path is created
    // rather than just the scene folder.
    std::filesystem::create_directories(to.parent_path());
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "fixture " << from << " not copied: " << error.message();
}

bool GameHarness::LoadScene(const std::string& file)
{
    auto& gui = TolvekEditor::GUITool::GetInstance();
    // Play and pause are set before the request, so the loading frame runs as play even if the
    // caller had paused.
    gui.mPlaying = true;
    gui.mPaused = false;
    auto& scenes = App().mSceneManager;
    scenes.mGamePaused = false;
    scenes.mNextScenePath = "Assets\\Scene\\" + file;
    scenes.mChangeScene = true;
    Frame();
    return scenes.mSceneName == file;
}

bool GameHarness::LoadFixture(const std::string& file)
{
    InstallFixture(file);
    return LoadScene(file);
}

bool GameHarness::StartLevel(const std::string& name, int limit)
{
    // A name without a dot gets the extension: "Cave" becomes "Cave.scene", while "Cave.scene"
    // stays as it is.
    const std::string file = name.find('.') == std::string::npos ? name + ".scene" : name;
    if (!LoadScene(file))
    {
        ADD_FAILURE() << "level " << file << " did not load";
        return false;
    }
    // A level that opens with a cutscene is skipped past it the way a player does, by Space;
    // the cutscene then hands control back in the same update.
    const auto cutsceneOver = []
    {
        auto& registry = Registry();
        // All ids are scanned, because one unfinished cutscene on any live entity is enough to
        // hold control back.
        for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
        {
            if (!registry.IsAlive(id))
                continue;
            if (registry.HasScript<TutorialCameraScript>(id) &&
                !registry.GetScript<TutorialCameraScript>(id).mFinished)
                return false;
            // A cutscene that leaves for another scene gives no control here.
            if (registry.HasScript<GenericCutsceneScript>(id))
            {
                const auto& cutscene = registry.GetScript<GenericCutsceneScript>(id);
                if (!cutscene.transitionToNextScene && !cutscene.mFinished)
                    return false;
            }
        }
        return true;
    };
    // Pressed once only. The two frames it runs are not counted against the limit.
    if (!cutsceneOver())
        TapKey(TolvekEngine::Platform::VK::Space);
    const auto inControl = [this, cutsceneOver]
    {
        if (!cutsceneOver())
            return false;
        for (const auto& condition : mControlConditions)
            if (!condition())
                return false;
        return true;
    };
    // Tested before running anything, since FramesUntil would spend a frame on a level that is
    // already under control.
    if (inControl())
        return true;
    if (FramesUntil(inControl, limit))
        return true;
    ADD_FAILURE() << "the player never got control in " << file << " within " << limit << " frames";
    return false;
}

void GameHarness::AddControlCondition(std::function<bool()> condition)
{
    // Conditions are never removed and apply to every later StartLevel, so whatever they capture
    // must live as long as they can be called.
    mControlConditions.push_back(std::move(condition));
}

// --- Input -------------------------------------------------------------------------------------

void GameHarness::KeyDown(int virtualKey)
{
    EXPECT_TRUE(TolvekEngine::Platform::PushKey(virtualKey, true));
}

void GameHarness::KeyUp(int virtualKey)
{
    EXPECT_TRUE(TolvekEngine::Platform::PushKey(virtualKey, false));
}

void GameHarness::TapKey(int virtualKey)
{
    // The frame between the two events gives the program a turn in which the key is down; without
    // it press and release would arrive together.
    KeyDown(virtualKey);
    Frame();
    KeyUp(virtualKey);
    Frame();
}

void GameHarness::MouseButton(int virtualKey, bool down, int x, int y)
{
    EXPECT_TRUE(TolvekEngine::Platform::PushMouseButton(virtualKey, down, x, y));
}

void GameHarness::MouseMotion(int x, int y)
{
    EXPECT_TRUE(TolvekEngine::Platform::PushMouseMotion(x, y));
}

void GameHarness::FreeMouseAtCentre()
{
    auto& input = TolvekEngine::InputSystem::GetInstance();
    input.mMenuCursor = false;
    input.mCursorLocked = false;
    MouseMotion(kGameWidth / 2, kGameHeight / 2);
    Frames(2);
}

float GameHarness::WalkForward(int frames)
{
    // The result is the straight distance between start and end, not the path walked, and height
    // is ignored: 3 along x and 4 along z give 5.
    const int player = FindEntity("Player");
    if (player == -1)
        return 0.0f;
    const float3 before = Position(player);
    KeyDown('W');
    Frames(frames);
    KeyUp('W');
    // Lets the release be processed before the end position is read, so W is not left down for the
    // caller.
    Frame();
    const float3 after = Position(player);
    return std::hypot(after.x - before.x, after.z - before.z);
}

void GameHarness::MouseWheel(int notches)
{
    EXPECT_TRUE(TolvekEngine::Platform::PushMouseWheel(notches));
}

void GameHarness::Pad(std::optional<TolvekEngine::Platform::PadState> state)
{
    TolvekEngine::Platform::InjectPadState(state);
}

void GameHarness::Seed(std::uint32_t seed)
{
    TolvekEngine::SeedRand(seed);
    TolvekEngine::SeedRandomFloat(seed);
}

// --- Sound -------------------------------------------------------------------------------------

bool GameHarness::SlotPlaying(int entity, int slot)
{
    Audio* audio = Component<Audio>(entity);
    // The null test must come first, as the audio layer takes the component by reference.
    return audio != nullptr && Sound().IsSlotPlaying(*audio, slot);
}

bool GameHarness::SlotPaused(int entity, int slot)
{
    Audio* audio = Component<Audio>(entity);
    // A negative channel slot id means there is no row to look up. Both indexes are checked here
    // because mChannels is indexed directly below.
    if (audio == nullptr || audio->mChannelSlotID < 0 || slot < 0 ||
        slot >= TolvekEngine::AudioSystem::kSoundSlots ||
        audio->mChannelSlotID >= static_cast<int>(Sound().mChannels.size()))
        return false;
    bool paused = false;
    const auto channel =
        Sound().mChannels[static_cast<size_t>(audio->mChannelSlotID)][static_cast<size_t>(slot)];
    // The query must succeed and report a pause; a failed query counts as not paused.
    return Sound().mSystem.IsPaused(channel, paused) && paused;
}

float GameHarness::GroupVolume(int group)
{
    // An index outside the groups leaves -1, which a test can tell from silence at 0. GroupPaused
    // has no such mark and gives false.
    float volume = -1.0f;
    if (group >= 0 && group < static_cast<int>(Sound().mChannelGroups.size()))
        Sound().mSystem.GetGroupVolume(Sound().mChannelGroups[static_cast<size_t>(group)], volume);
    return volume;
}

bool GameHarness::GroupPaused(int group)
{
    bool paused = false;
    if (group >= 0 && group < static_cast<int>(Sound().mChannelGroups.size()))
        Sound().mSystem.GetGroupPaused(Sound().mChannelGroups[static_cast<size_t>(group)], paused);
    return paused;
}

void GameHarness::StartRecording()
{
    // Starting again drops whatever was recorded before. The format set here must match what
    // PullMix appends: 60 frames add 96,000 floats, one second of stereo.
    mRecorded = SampleBlock{};
    mRecorded.mChannels = 2;
    mRecorded.mSampleRate = kGameMixRate;
    mRecording = true;
}

SampleBlock GameHarness::TakeRecording()
{
    mRecording = false;
    return std::move(mRecorded);
}

// --- World -------------------------------------------------------------------------------------

std::vector<int> GameHarness::FindEntities(const std::string& name)
{
    std::vector<int> found;
    auto& registry = Registry();
    // Ids are scanned upward, so the result is in ascending id order and FindEntity, which takes
    // the front, gives the lowest matching id.
    for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
    {
        if (registry.IsAlive(id) && registry.HasComponent<EntityNameComponent>(id) &&
            registry.GetComponent<EntityNameComponent>(id).mName == std::string_view(name))
            found.push_back(id);
    }
    return found;
}

int GameHarness::FindEntity(const std::string& name)
{
    const std::vector<int> found = FindEntities(name);
    return found.empty() ? -1 : found.front();
}

float3 GameHarness::Position(int entity)
{
    const Transform* transform = Component<Transform>(entity);
    // A missing Transform gives the zero vector, which looks the same as an entity at the origin;
    // check the entity first where that matters.
    return transform != nullptr ? transform->mPosition : float3{};
}

float3 GameHarness::BodyPosition(int entity)
{
    const RigidBody* body = Component<RigidBody>(entity);
    return body != nullptr ? body->GetPosition() : float3{};
}

int GameHarness::AIState(int entity)
{
    const AIStateComponent* state = Component<AIStateComponent>(entity);
    return state != nullptr ? state->mAIState.GetSelectedIndex() : -1;
}

// --- Pixels ------------------------------------------------------------------------------------

std::vector<GamePixel> GameHarness::FrameAndReadPixels()
{
    std::vector<GamePixel> pixels(static_cast<size_t>(kGameWidth) * kGameHeight);
    // Read before the swap because the back buffer's contents are undefined after it.
    FrameWithCall(FrameStep::Swap,
                  [&]
                  {
                      // Rendering may have left another framebuffer bound for reading; 0 selects
                      // the window's own.
                      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                      glReadBuffer(GL_BACK);
                      // Rows are packed without padding, to match the tightly packed vector.
                      glPixelStorei(GL_PACK_ALIGNMENT, 1);
                      glFinish();
                      glReadPixels(0, 0, kGameWidth, kGameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                                   pixels.data());
                  });
    return pixels;
}

GamePixel GameHarness::PixelAt(const std::vector<GamePixel>& pixels, int x, int y)
{
    if (x < 0 || y < 0 || x >= kGameWidth || y >= kGameHeight ||
        pixels.size() < static_cast<size_t>(kGameWidth) * kGameHeight)
        return GamePixel{};
    // Rows lie one after another from the bottom: (10, 2) is element 2 * 320 + 10 = 650. Outside
    // the window, or with too short a read, the result is the all-zero pixel.
    return pixels[static_cast<size_t>(y) * kGameWidth + static_cast<size_t>(x)];
}

bool GameHarness::ProjectToPixel(const float3& point, int& x, int& y)
{
    const int camera = TolvekEngine::RenderEngine::GetInstance().mCameraManager.mActiveCamera;
    const CameraComponent* component = Component<CameraComponent>(camera);
    if (component == nullptr)
        return false;
    const float4x4 viewProjection = component->mPerspectiveMatrix * component->mViewMatrix;
    float clip[4];
    // The matrix is indexed by column first, so [3] is the translation column, added whole because
    // the point's fourth coordinate is 1.
    for (int r = 0; r < 4; ++r)
        clip[r] = viewProjection[0][r] * point.x + viewProjection[1][r] * point.y +
                  viewProjection[2][r] * point.z + viewProjection[3][r];
    // Tested before the division: a w of zero cannot be divided by, and a negative one would
    // mirror a point behind the camera into view. x and y are left untouched here.
    if (clip[3] <= 0.0f)
        return false;
    const float ndcX = clip[0] / clip[3];
    const float ndcY = clip[1] / clip[3];
    // Maps -1..1 to 0..320: 0 gives 160, 0.5 gives 240, and 1 gives 320, which is already outside.
    // floor rather than a plain cast keeps a point just left of the window at -1 instead of
    // pulling it into column 0.
    x = static_cast<int>(std::floor((ndcX * 0.5f + 0.5f) * kGameWidth));
    y = static_cast<int>(std::floor((ndcY * 0.5f + 0.5f) * kGameHeight));
    return x >= 0 && y >= 0 && x < kGameWidth && y < kGameHeight;
}

// ---------------------------------------------------------------------------------------------
// LogCapture

LogCapture::LogCapture(Logger logger)
    : mLogger(logger == Logger::Engine ? TV_ENGINE_LOG() : TV_CLIENT_LOG()),
      mSink(std::make_shared<RecordingSink>())
{
    // Added beside the logger's own sinks, so lines still go where they went before.
    mLogger->sinks().push_back(mSink);
}

LogCapture::~LogCapture()
{
    auto& sinks = mLogger->sinks();
    // Removes by pointer, so only this capture's sink goes and several captures on one logger may
    // end in any order.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
}

const std::vector<LogLine>& LogCapture::Lines() const
{
    // A reference to the live list: it grows as lines are logged and is emptied by Clear. Problems
    // returns copies, which outlast both.
    return mSink->mLines;
}

std::vector<LogLine> LogCapture::Problems() const
{
    std::vector<LogLine> problems;
    for (const LogLine& line : mSink->mLines)
        if (line.mLevel >= spdlog::level::warn)
            problems.push_back(line);
    return problems;
}

int LogCapture::Count(const std::string& part) const
{
    // Counts lines, not occurrences: a line holding the text twice counts once.
    return static_cast<int>(std::count_if(mSink->mLines.begin(), mSink->mLines.end(),
                                          [&](const LogLine& line)
                                          { return line.mText.find(part) != std::string::npos; }));
}

void LogCapture::Clear()
{
    mSink->mLines.clear();
}

// ---------------------------------------------------------------------------------------------
// StdoutCapture

StdoutCapture::StdoutCapture()
{
    // Text still buffered from before the capture must go to the old output, not into the file.
    std::fflush(stdout);
    char name[] = "/tmp/tolvek-stdout-XXXXXX";
    mFile = mkstemp(name);
    // mkstemp writes the real name over the X characters, so the path can be taken only after it.
    mPath = name;
    mSaved = dup(STDOUT_FILENO);
    // If no file could be made, standard output stays where it was.
    if (mFile >= 0)
        dup2(mFile, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    // Flushed while the descriptor still points at the file; after the restore, captured text
    // would spill into the real output.
    std::fflush(stdout);
    if (mSaved >= 0)
    {
        dup2(mSaved, STDOUT_FILENO);
        close(mSaved);
    }
    if (mFile >= 0)
        close(mFile);
    std::error_code error;
    // The error_code form does not throw on a failed removal, which a destructor must not do.
    std::filesystem::remove(mPath, error);
}

std::string StdoutCapture::Text()
{
    // Without the flush, text still held in the stdio buffer would be missing from the file.
    std::fflush(stdout);
    return ReadFile(mPath);
}

// ---------------------------------------------------------------------------------------------
// GameTest

void GameTest::SetUp()
{
    mHarness = &GameHarness::Get();
    // Comes after Get, because the root exists only once the harness has been built.
    mCwd = std::make_unique<ScopedWorkingDirectory>(mHarness->Root());
    TolvekEngine::Platform::SetFocusOverride(true);
    auto& gui = TolvekEditor::GUITool::GetInstance();
    gui.mPlaying = true;
    gui.mPaused = false;
    auto& app = mHarness->App();
    app.mRunning = true;
    app.mSceneManager.mGamePaused = false;
    // Seeded after the start-up, so numbers drawn while starting do not shift the sequence the
    // test sees.
    GameHarness::Seed(1);
    // Created last, so lines logged during the start-up do not count in ExpectNoProblems.
    mEngineLog = std::make_unique<LogCapture>(LogCapture::Logger::Engine);
    mClientLog = std::make_unique<LogCapture>(LogCapture::Logger::Client);
}

void GameTest::TearDown()
{
    // Undone in the reverse order of SetUp; the harness itself keeps running, as it belongs to the
    // process.
    mClientLog.reset();
    mEngineLog.reset();
    mCwd.reset();
}

void GameTest::ExpectNoProblems()
{
    // Call it from the test body: TearDown has already released the captures. ADD_FAILURE does not
    // stop the loop, so every problem line is listed.
    for (const LogCapture* log : {mEngineLog.get(), mClientLog.get()})
        for (const LogLine& line : log->Problems())
            ADD_FAILURE() << "logged: " << line.mText;
}

} // namespace TolvekTest
