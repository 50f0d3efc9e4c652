// The shipped main menu as a user meets it: drawn after its fade-in, driven by the keyboard
// through its pages, and its buttons following the window's size.

#include "engine/core/Application.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

using namespace TolvekTest;
namespace VK = TolvekEngine::Platform::VK;

// The menu's clear colour, 0-255.
constexpr int kClear[3] = {56, 8, 18};

bool Near(const GamePixel& p, const int (&colour)[3], int tolerance)
{
    return std::abs(p.r - colour[0]) <= tolerance && std::abs(p.g - colour[1]) <= tolerance &&
           std::abs(p.b - colour[2]) <= tolerance;
}

class MainMenuScene : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(H().LoadScene("Kovra_MainMenu.scene"));
    }
    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    static bool Shown(const std::string& name)
    {
        const int entity = E(name);
        if (auto* image = GameHarness::Component<Render2DComponent>(entity))
            return image->mIsActive;
        return GameHarness::Component<TextComponent>(entity)->isActive;
    }
    static const Transform& Place(const std::string& name)
    {
        return *GameHarness::Component<Transform>(E(name));
    }
};

TEST_F(MainMenuScene, AfterItsFadeInTheMenuIsDrawnAndThePlayButtonStandsOut)
{
    H().Frames(120);
    const std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    int drawn = 0;
    for (const GamePixel& p : pixels)
        if (!Near(p, kClear, 5) && !Near(p, {0, 0, 0}, 5))
            ++drawn;
    EXPECT_GT(drawn, static_cast<int>(pixels.size() / 20)) << drawn << " of " << pixels.size();

    // The Play button's plate, left of its label, against the background beside the button.
    const Transform& play = Place("PlayButton");
    const int x = static_cast<int>(play.mPosition.x - play.mScale.x * 0.4f);
    const int y = static_cast<int>(play.mPosition.y);
    const GamePixel plate = GameHarness::PixelAt(pixels, x, y);
    const GamePixel beside =
        GameHarness::PixelAt(pixels, x - static_cast<int>(play.mScale.x * 0.2f), y);
    EXPECT_FALSE(Near(plate, kClear, 30))
        << int(plate.r) << " " << int(plate.g) << " " << int(plate.b);
    EXPECT_TRUE(Near(beside, kClear, 5))
        << int(beside.r) << " " << int(beside.g) << " " << int(beside.b);
    ExpectNoProblems();
}

TEST_F(MainMenuScene, TheKeyboardWalksThroughOptionsHowToPlayAndTheExitConfirmation)
{
    H().MouseMotion(1, 1); // the cursor away from every button
    H().Frames(2);
    auto& menu = *GameHarness::Script<UI_MenuKeyboardControl>(E("MainMenu"));
    EXPECT_EQ(menu.mTotalMenuItems, 5);
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("VolumeHandleMusic"));

    // Options: the third button.
    H().TapKey('S');
    H().TapKey('S');
    EXPECT_EQ(menu.mCurrentIndex, 2);
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_FALSE(Shown("PlayButton"));
    for (const char* shown : {"VolumeHandleMusic", "VolumeHandleEffects", "VolumeHandleAmbience",
                              "VolumeLabelMusic", "OptionsBackButton", "FullscreenBox"})
        EXPECT_TRUE(Shown(shown)) << shown;
    // The tick shows the windowed state.
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(E("FullscreenTick"))->mAlpha, 0.0f);

    // Back with the keyboard: the options page's own menu has one button.
    H().TapKey('S');
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("VolumeHandleMusic"));

    // How to play, then back.
    menu.mCurrentIndex = 0;
    H().TapKey('S');
    EXPECT_EQ(menu.mCurrentIndex, 1);
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(Shown("HowToPlayLine0"));
    EXPECT_FALSE(Shown("PlayButton"));
    H().TapKey('S');
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(Shown("PlayButton"));

    // Exit asks first; "No" brings the menu back and the program keeps running.
    menu.mCurrentIndex = 3;
    H().TapKey('S');
    EXPECT_EQ(menu.mCurrentIndex, 4);
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(Shown("ExitQuestion"));
    EXPECT_TRUE(Shown("ExitYesButton"));
    EXPECT_FALSE(Shown("PlayButton"));
    H().TapKey('D'); // the confirmation's own selection: on, and from "Yes" to "No"
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(TolvekEngine::TolvekApplication::GetInstance().mRunning);
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("ExitQuestion"));
    ExpectNoProblems();
}

TEST_F(MainMenuScene, HighlightedButtonsKeepTheSizeTheWindowGivesThem)
{
    H().MouseMotion(1, 1);
    H().Frames(2);
    const Transform& play = Place("PlayButton");
    // Sized in shares of the window, not at the size saved in the file.
    EXPECT_NEAR(play.mScale.x, kGameWidth * 0.3f, 0.5f);
    EXPECT_NEAR(play.mScale.y, kGameHeight * 0.09f, 0.5f);
    H().MouseMotion(static_cast<int>(play.mPosition.x),
                    kGameHeight - static_cast<int>(play.mPosition.y));
    H().Frame();
    EXPECT_NEAR(play.mScale.x, kGameWidth * 0.3f * 1.07f, 0.5f);
    H().MouseMotion(1, 1);
    H().Frame();
    EXPECT_NEAR(play.mScale.x, kGameWidth * 0.3f, 0.5f);
    ExpectNoProblems();
}

} // namespace
