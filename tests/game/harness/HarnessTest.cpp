// The game harness itself: input edges land in one frame, a seed repeats a play, and sound
// follows the frame clock.

#include "engine/core/InputSystem.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/math/VectorOps.h"
#include "tests/game/support/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

class Harness : public GameTest
{
};

TEST_F(Harness, APushedKeyIsPressedInExactlyOneFrame)
{
    ASSERT_TRUE(H().LoadScene(kEmptySceneFile));
    constexpr int kKey = 0x4B; // K
    auto& input = TolvekEngine::InputSystem::GetInstance();
    struct Seen
    {
        bool mPressed;
        bool mDown;
        bool mReleased;
    };
    const auto frame = [&]
    {
        Seen seen{};
        // Read right after the frame's input step, as a script would.
        H().FrameWithCall(
            FrameStep::NavMesh,
            [&] {
                seen = {input.IsKeyPressed(kKey), input.IsKeyDown(kKey), input.IsKeyReleased(kKey)};
            });
        return seen;
    };
    EXPECT_FALSE(frame().mDown);
    H().KeyDown(kKey);
    int pressed = 0;
    for (int i = 0; i < 6; ++i)
    {
        const Seen seen = frame();
        pressed += seen.mPressed ? 1 : 0;
        EXPECT_EQ(seen.mPressed, i == 0) << "frame " << i;
        EXPECT_TRUE(seen.mDown) << "held in frame " << i;
    }
    EXPECT_EQ(pressed, 1);
    H().KeyUp(kKey);
    const Seen up = frame();
    EXPECT_TRUE(up.mReleased);
    EXPECT_FALSE(up.mDown);
    EXPECT_FALSE(frame().mReleased) << "the release edge is one frame too";
}

TEST_F(Harness, FramesAdvanceBothClocksByOnePeriod)
{
    const std::int64_t clock = GameHarness::ClockNow();
    const std::int32_t click = GameHarness::ClickClockNow();
    const std::int64_t frames = H().FrameCount();
    H().Frames(60);
    EXPECT_EQ(GameHarness::ClockNow() - clock, 60 * TolvekEngine::TimeSystem::kFramePeriod);
    EXPECT_NEAR(GameHarness::ClickClockNow() - click, 1000, 1);
    EXPECT_EQ(H().FrameCount() - frames, 60);
}

// Every named entity's position (particles share a name: theirs are sorted).
std::multimap<std::string, float3> Positions()
{
    std::multimap<std::string, float3> positions;
    auto& registry = GameHarness::Registry();
    for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
    {
        if (!registry.IsAlive(id) || !registry.HasComponent<EntityNameComponent>(id))
            continue;
        positions.emplace(registry.GetComponent<EntityNameComponent>(id).mName.c_str(),
                          GameHarness::Position(id));
    }
    return positions;
}

TEST_F(Harness, OneSeedGivesTheSamePlayOnTwoLoads)
{
    std::multimap<std::string, float3> runs[2];
    for (auto& run : runs)
    {
        GameHarness::Seed(7);
        ASSERT_TRUE(H().LoadFixture("HarnessSeed.scene"));
        H().Frames(300);
        run = Positions();
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    ASSERT_GT(runs[0].count("Crate 0"), 0u);
    // The fountain's particles fly apart on the float generator: they show the seed held.
    int particles = 0;
    for (auto a = runs[0].begin(), b = runs[1].begin(); a != runs[0].end(); ++a, ++b)
    {
        ASSERT_EQ(a->first, b->first);
        if (a->first.rfind("Particle", 0) == 0)
            ++particles;
        EXPECT_NEAR(a->second.x, b->second.x, 1e-4f) << a->first;
        EXPECT_NEAR(a->second.y, b->second.y, 1e-4f) << a->first;
        EXPECT_NEAR(a->second.z, b->second.z, 1e-4f) << a->first;
    }
    EXPECT_GT(particles, 0) << "the fountain made particles";
    // And another seed is another play.
    GameHarness::Seed(8);
    ASSERT_TRUE(H().LoadFixture("HarnessSeed.scene"));
    H().Frames(300);
    const auto other = Positions();
    bool differs = other.size() != runs[0].size();
    auto b = other.begin();
    for (auto a = runs[0].begin(); !differs && a != runs[0].end(); ++a, ++b)
        differs = std::fabs(a->second.x - b->second.x) > 1e-3f;
    EXPECT_TRUE(differs);
    ExpectNoProblems();
}

TEST_F(Harness, ASlotPlaysThenStopsAfterItsLength)
{
    // Half a second of 440 Hz, written where the fixture's speaker looks for it.
    std::filesystem::create_directories(H().Root() / "Assets/Fixtures");
    ASSERT_TRUE(WriteSine(H().Root() / "Assets/Fixtures/beep.wav", SoundFileKind::Wav16, 1, 44100,
                          0.5, 440.0, 0.5));
    H().StartRecording();
    ASSERT_TRUE(H().LoadFixture("HarnessSound.scene"));
    const int speaker = GameHarness::FindEntity("Speaker");
    ASSERT_GE(speaker, 0);
    EXPECT_TRUE(H().SlotPlaying(speaker, 0)) << "the heartbeat script played slot 0 at Init";
    EXPECT_FALSE(H().SlotPaused(speaker, 0));
    int frames = 0;
    while (H().SlotPlaying(speaker, 0) && frames < 120)
    {
        H().Frame();
        ++frames;
    }
    // 0.5 s is 30 frames; the layer finds the end within the frame after.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    H().Frames(10);
    const SampleBlock heard = H().TakeRecording();
    EXPECT_GT(heard.Rms(0, 0.05, 0.4), 0.02) << "heard while it played";
    EXPECT_LT(heard.Rms(0, 0.6, 0.65), 1e-4) << "silent after its length";
    EXPECT_GT(heard.ZeroCrossings(0, 0.1, 0.3), 100) << "a 440 Hz tone";
    EXPECT_NEAR(H().GroupVolume(3), 0.5f, 1e-6f);
    EXPECT_FALSE(H().GroupPaused(3));
    ExpectNoProblems();
}

} // namespace

namespace
{

TEST_F(Harness, TheWindowIsReadBackBeforeTheSwap)
{
    ASSERT_TRUE(H().LoadFixture("HarnessView.scene"));
    H().Frames(2);
    const auto pixels = H().FrameAndReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kGameWidth * kGameHeight));
    // The scene's clear colour is mostly blue: the game view fills the window with it.
    for (const auto& [x, y] : {std::pair{kGameWidth / 2, kGameHeight / 2}, std::pair{3, 3},
                               std::pair{kGameWidth - 4, kGameHeight - 4}})
    {
        const GamePixel pixel = GameHarness::PixelAt(pixels, x, y);
        EXPECT_GT(pixel.b, 150) << x << "," << y;
        EXPECT_GT(pixel.b, pixel.r + 80) << x << "," << y;
        EXPECT_GT(pixel.b, pixel.g + 60) << x << "," << y;
    }
    // A point straight ahead of the camera lands in the middle of the window; one behind it
    // lands nowhere.
    const int camera = GameHarness::FindEntity("Eye");
    const float3 eye = GameHarness::Position(camera);
    const float3 front = GameHarness::Component<CameraComponent>(camera)->mFront;
    EXPECT_NEAR(front.z, -1.0f, 1e-4f) << "turned by -90 degrees, the camera looks down -z";
    int x = -1;
    int y = -1;
    ASSERT_TRUE(GameHarness::ProjectToPixel(eye + front * 20.0f, x, y));
    EXPECT_NEAR(x, kGameWidth / 2, 1);
    EXPECT_NEAR(y, kGameHeight / 2, 1);
    // Up and to the right of the view's axis is up and right in the window.
    ASSERT_TRUE(GameHarness::ProjectToPixel(eye + front * 20.0f + float3{2.0f, 2.0f, 0.0f}, x, y));
    EXPECT_GT(x, kGameWidth / 2 + 5);
    EXPECT_GT(y, kGameHeight / 2 + 5);
    EXPECT_FALSE(GameHarness::ProjectToPixel(eye - front * 20.0f, x, y));
    ExpectNoProblems();
}

} // namespace

namespace
{

TEST_F(Harness, StandardOutputIsCapturedWhileTheProgramRuns)
{
    StdoutCapture out;
    // The registry says so on standard output, as a user's bad id would make it.
    GameHarness::Registry().DestroyEntityDeferred(5999);
    H().Frame();
    EXPECT_NE(out.Text().find("Entity does not exist"), std::string::npos) << out.Text();
}

} // namespace
