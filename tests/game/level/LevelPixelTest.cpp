// What the tutorial's HUD, digits and gate put on the window, read back under Xvfb: the counter
// images where their anchors put them and the selected one wider, the counter texts' glyphs at
// their anchors, a switch's digit red (purple while its volume is switched off) and the gate's
// colour in the doorway until it opens onto the level beyond.

#include "engine/core/InputSystem.h"
#include "engine/core/components/Components.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "tests/game/support/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TolvekTest
{
namespace
{

bool Reddish(const GamePixel& p)
{
    return p.r > 100 && p.r > p.g + 50 && p.r > p.b + 40;
}
bool Purplish(const GamePixel& p)
{
    return p.r > p.g + 25 && p.b > p.g + 40;
}
bool Bright(const GamePixel& p)
{
    return p.r > 190 && p.g > 190 && p.b > 180;
}

class LevelPixels : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        auto& input = TolvekEngine::InputSystem::GetInstance();
        input.mMenuCursor = false;
        input.mCursorLocked = false;
        H().MouseMotion(kGameWidth / 2, kGameHeight / 2);
        ASSERT_TRUE(H().StartLevel("Tutorial"));
        H().Frames(30);
    }

    // Whether any pixel of the box (from its lower left corner) passes the test.
    template <typename Test>
    static bool AnyIn(const std::vector<GamePixel>& pixels, int x, int y, int w, int h, Test test)
    {
        for (int j = std::max(0, y); j < std::min(kGameHeight, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(kGameWidth, x + w); ++i)
                if (test(GameHarness::PixelAt(pixels, i, j)))
                    return true;
        return false;
    }

    // The pixel of an entity's Transform position, which the 2D passes draw at.
    static void Anchor(int entity, int& x, int& y)
    {
        const float3 p = GameHarness::Position(entity);
        x = static_cast<int>(std::lround(p.x));
        y = static_cast<int>(std::lround(p.y));
    }
};

// The pixels of the row through (x, y) where the two reads differ: the longest run through x.
int DifferingRun(const std::vector<GamePixel>& a, const std::vector<GamePixel>& b, int x, int y)
{
    const auto differs = [&](int i)
    {
        const GamePixel p = GameHarness::PixelAt(a, i, y);
        const GamePixel q = GameHarness::PixelAt(b, i, y);
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
    };
    if (!differs(x))
        return 0;
    int left = x;
    while (left > 0 && differs(left - 1))
        --left;
    int right = x;
    while (right < kGameWidth - 1 && differs(right + 1))
        ++right;
    return right - left + 1;
}

TEST_F(LevelPixels, CounterImagesStandAtTheirAnchorsAndTheSelectedOneIsWider)
{
    GUIScript& hud = *GameHarness::Script<GUIScript>(H().FindEntity("HUD"));
    int rx = 0, ry = 0, wx = 0, wy = 0;
    Anchor(hud.mRBCImgIndex, rx, ry);
    Anchor(hud.mWBCImgIndex, wx, wy);
    // The counter texts stay out of the way; the images alone are compared with the HUD hidden.
    for (const int text : {hud.mRBCTextIndex, hud.mWBCTextIndex, hud.mPlateletTextIndex})
        GameHarness::Component<TextComponent>(text)->isActive = false;
    const auto hidden = [&]
    {
        hud.SetVisible(&GameHarness::Registry(), false);
        std::vector<GamePixel> pixels = H().FrameAndReadPixels();
        hud.SetVisible(&GameHarness::Registry(), true);
        for (const int text : {hud.mRBCTextIndex, hud.mWBCTextIndex, hud.mPlateletTextIndex})
            GameHarness::Component<TextComponent>(text)->isActive = false;
        return pixels;
    };
    std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    const GamePixel disc = GameHarness::PixelAt(pixels, rx, ry);
    EXPECT_TRUE(disc.r > disc.g + 40 && disc.r > disc.b + 40)
        << "the red cell at its anchor: " << int(disc.r) << " " << int(disc.g) << " "
        << int(disc.b);
    const int before = DifferingRun(pixels, hidden(), wx, wy);
    const float width = GameHarness::Component<Transform>(hud.mWBCImgIndex)->mScale.x;
    // The white cell's blob reaches 0.85 of the way to the image's edges.
    EXPECT_NEAR(before, 0.85f * width, 2.0f) << "the white cell across its image";

    // Key 3 selects the white cells: the white counter's image grows 1.1 times.
    H().TapKey('3');
    H().Frames(2);
    pixels = H().FrameAndReadPixels();
    const int after = DifferingRun(pixels, hidden(), wx, wy);
    EXPECT_NEAR(after, before * 1.1f, 1.5f);
    EXPECT_GT(after, before);
    ExpectNoProblems();
}

TEST_F(LevelPixels, CounterTextsDrawTheirGlyphsAtTheirAnchorsUnlessHidden)
{
    GUIScript& hud = *GameHarness::Script<GUIScript>(H().FindEntity("HUD"));
    int x = 0, y = 0;
    Anchor(hud.mRBCTextIndex, x, y);
    std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    EXPECT_TRUE(AnyIn(pixels, x - 2, y - 2, 40, 30, Bright)) << "glyphs of \"00\" at " << x;
    hud.SetVisible(&GameHarness::Registry(), false);
    pixels = H().FrameAndReadPixels();
    EXPECT_FALSE(AnyIn(pixels, x - 2, y - 2, 40, 30, Bright));
    hud.SetVisible(&GameHarness::Registry(), true);
    pixels = H().FrameAndReadPixels();
    EXPECT_TRUE(AnyIn(pixels, x - 2, y - 2, 40, 30, Bright));
}

TEST_F(LevelPixels, ASwitchsDigitIsRedAndPurpleWhileItsVolumeIsOff)
{
    const int entity = H().FindEntity("Switch_A");
    const int digit = GameHarness::Script<NumberScript>(entity)->mDigitEntity;
    ASSERT_NE(digit, -1);
    int x = 0, y = 0;
    ASSERT_TRUE(GameHarness::ProjectToPixel(GameHarness::Position(digit), x, y));
    std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    EXPECT_TRUE(AnyIn(pixels, x - 2, y - 2, 5, 5, Reddish)) << "at " << x << ", " << y;
    GameHarness::Component<GhostObject>(entity)->ScriptFlag = false;
    H().Frame();
    pixels = H().FrameAndReadPixels();
    EXPECT_TRUE(AnyIn(pixels, x - 2, y - 2, 5, 5, Purplish)) << "at " << x << ", " << y;
    EXPECT_FALSE(AnyIn(pixels, x - 2, y - 2, 5, 5, Reddish));
    GameHarness::Component<GhostObject>(entity)->ScriptFlag = true;
}

TEST_F(LevelPixels, TheGateShowsItsColourUntilItOpensOntoTheLevelBeyond)
{
    const int gate = H().FindEntity("Gate_A");
    const float3 closed = GameHarness::Position(gate);
    int x = 0, y = 0;
    // The middle of the doorway, between the two panels.
    ASSERT_TRUE(GameHarness::ProjectToPixel(float3{0.0f, 1.0f, closed.z}, x, y));
    std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    const GamePixel shut = GameHarness::PixelAt(pixels, x, y);
    EXPECT_TRUE(Purplish(shut)) << int(shut.r) << " " << int(shut.g) << " " << int(shut.b);
    GameHarness::Script<GateScript>(gate)->SetOpen(&GameHarness::Registry(), true);
    ASSERT_TRUE(H().FramesUntil(
        [&] { return GameHarness::Script<GateScript>(gate)->mTravelLeft < 0.0f; }, 200));
    pixels = H().FrameAndReadPixels();
    const GamePixel open = GameHarness::PixelAt(pixels, x, y);
    EXPECT_FALSE(Purplish(open)) << int(open.r) << " " << int(open.g) << " " << int(open.b);
}

} // namespace
} // namespace TolvekTest
