// A camera movement of a cutscene played in the real program: the shot runs along its path on
// the active camera and finishes at its end; a bad path index or a path too short finishes at
// once.

#include "engine/core/components/Transform.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "tests/game/support/GameHarness.h"

#include <string>

namespace
{

using namespace TolvekTest;

class CameraMovement : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(H().LoadFixture("cut_Movement.scene"));
        // Path 0: three keys a quarter of a second apart; path 1: one key.
        Cameras().mPaths = {{{{0, 5, -10}, {0, 0, 1}, 0.25f},
                             {{4, 5, -10}, {1, 0, 0}, 0.25f},
                             {{4, 9, -10}, {0, 0, 1}, 0.25f}},
                            {{{1, 1, 1}, {0, 0, 1}, 1.0f}}};
    }
    static TolvekEngine::CameraManager& Cameras()
    {
        return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
    }
    static CameraMovementScript& Shot(const std::string& name)
    {
        return *GameHarness::Script<CameraMovementScript>(GameHarness::FindEntity(name));
    }
};

TEST_F(CameraMovement, AShotRunsAlongItsPathOnTheActiveCameraAndFinishesAtItsEnd)
{
    const int camera = GameHarness::FindEntity("ShotCamera");
    Cameras().SetActiveCamera(camera);
    CameraMovementScript& shot = Shot("ShotCamera");
    H().Frames(3);
    EXPECT_FALSE(shot.mPlaying) << "nothing moves before a cutscene asks";
    shot.mStartRequested = true;
    H().Frame();
    EXPECT_TRUE(shot.mPlaying);
    EXPECT_FALSE(shot.mStartRequested);
    EXPECT_TRUE(Cameras().mPlaying);
    H().Frames(10);
    const float3 halfway = GameHarness::Position(camera);
    EXPECT_GT(halfway.x, 0.5f);
    EXPECT_LT(halfway.x, 4.0f);
    EXPECT_FALSE(shot.mFinished);
    ASSERT_TRUE(H().FramesUntil([&] { return shot.mFinished; }, 120));
    const float3 end = GameHarness::Position(camera);
    EXPECT_NEAR(end.x, 4.0f, 0.1f);
    EXPECT_NEAR(end.y, 9.0f, 0.3f);
    ExpectNoProblems();
}

TEST_F(CameraMovement, ABadPathIndexOrAShortPathFinishesAtOnce)
{
    for (const char* name : {"BadShot", "ShortShot"})
    {
        CameraMovementScript& shot = Shot(name);
        Cameras().SetActiveCamera(GameHarness::FindEntity(name));
        shot.mStartRequested = true;
        H().Frame();
        EXPECT_TRUE(shot.mPlaying) << name;
        EXPECT_TRUE(shot.mFinished) << name;
        EXPECT_FALSE(Cameras().mPlaying) << name;
    }
    // The dialogue entity 99 names nothing: no dialogue, no crash.
    EXPECT_FALSE(GameHarness::Registry().IsAlive(99));
}

} // namespace
