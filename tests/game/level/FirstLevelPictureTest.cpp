// The first level as the player first sees it: once its fade-in has handed the view over, the
// window shows the level itself, neither the scene's clear colour nor the black of a fade.

#include "engine/graphics/RenderEngine.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace TolvekTest
{
namespace
{

class FirstLevelPicture : public GameTest
{
};

bool Near(const GamePixel& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

TEST_F(FirstLevelPicture, AfterItsFadeInTheLevelFillsTheWindow)
{
    ASSERT_TRUE(H().StartLevel("Tutorial"));
    const auto& render = TolvekEngine::RenderEngine::GetInstance();
    ASSERT_TRUE(H().FramesUntil(
        [&]
        { return !render.mPostProcessing.mTransition && render.mPostProcessing.mBorderType == 0; },
        600))
        << "the fade-in never ended";
    H().Frames(2);
    const int clear[3] = {static_cast<int>(std::lround(render.mClearColor.x * 255.0f)),
                          static_cast<int>(std::lround(render.mClearColor.y * 255.0f)),
                          static_cast<int>(std::lround(render.mClearColor.z * 255.0f))};
    const std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    int drawn = 0;
    for (const GamePixel& p : pixels)
        if (!Near(p, clear[0], clear[1], clear[2], 5) && !Near(p, 0, 0, 0, 5))
            ++drawn;
    EXPECT_GT(drawn, static_cast<int>(pixels.size() / 20))
        << drawn << " of " << pixels.size() << " pixels away from the clear colour " << clear[0]
        << " " << clear[1] << " " << clear[2] << " and from black";
    ExpectNoProblems();
}

} // namespace
} // namespace TolvekTest
