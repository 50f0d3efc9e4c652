// Which prompt a box shows follows InputSystem::mKeyUp: every key test and pad test through
// the game's helpers leaves in it whether the last input tested "did not fire" (keys) or "fired"
// (pad buttons).

#include "engine/core/InputSystem.h"
#include "game/scripts/InputMapTests.h"
#include "platform/KeyCodes.h"
#include "tests/game/scenes/SceneSupport.h"

#include <functional>
#include <optional>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace VK = TolvekEngine::Platform::VK;
using Pad = TolvekEngine::Platform::PadState;

class KeyUp : public GameTest
{
protected:
    void TearDown() override
    {
        H().Pad(std::nullopt);
        H().KeyUp(VK::Space);
        H().Frames(2);
        GameTest::TearDown();
    }
};

TEST_F(KeyUp, EachTestLeavesItsOwnAnswer)
{
    ASSERT_TRUE(H().LoadFixture("scene_target.scene"));
    auto& input = TolvekEngine::InputSystem::GetInstance();
    struct Case
    {
        const char* mName;
        std::function<void()> mTest;
        bool mKeyUp;
    };
    Pad pad;
    pad.mConnected = true;
    H().Pad(pad);
    H().Frame();
    // Space goes down and A goes down in this frame; the tests run after the input step.
    pad.mButtons[Pad::ButtonA] = true;
    H().Pad(pad);
    H().KeyDown(VK::Space);
    const Case cases[] = {
        {"a newly pressed key, pressed test", [&] { input.IsKeyPressed(VK::Space); }, false},
        {"a key that is up, pressed test", [&] { input.IsKeyPressed(VK::Tab); }, true},
        {"a newly pressed key, released test", [&] { input.IsKeyReleased(VK::Space); }, false},
        {"a key that is up, released test", [&] { input.IsKeyReleased(VK::Tab); }, true},
        {"a held key, down test", [&] { input.IsKeyDown(VK::Space); }, false},
        {"a key that is up, down test", [&] { input.IsKeyDown(VK::Tab); }, true},
        {"a pad button newly down", [] { GameInput::PadButtonPressed(GameInput::kPadConfirm); },
         true},
        {"a pad button that is up", [] { GameInput::PadButtonPressed(GameInput::kPadStart); },
         false},
    };
    H().FrameWithCall(FrameStep::PlayScripts,
                      [&]
                      {
                          for (const Case& c : cases)
                          {
                              input.mKeyUp = !c.mKeyUp;
                              c.mTest();
                              EXPECT_EQ(input.mKeyUp, c.mKeyUp) << c.mName;
                          }
                      });
}

} // namespace
