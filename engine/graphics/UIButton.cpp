/*
 * Tests a menu button against the mouse and the pad, keeping no state of its own. Each test pairs
 * one input condition with IsHovered, so an inactive button fails them all and a pad press counts
 * only while the mouse is over the button.
 */
#include "engine/graphics/UIButton.h"

#include "engine/core/InputSystem.h"
#include "platform/KeyCodes.h"
// The hold test reads the focus and the button level as the events left them, not the cache.
#include "platform/Window.h"

namespace TolvekEngine
{
namespace
{
// The input map's user button bound to the pad's confirm buttons.
constexpr int kPadConfirm = 9;
} // namespace

bool IsHovered(const ButtonComponent& button, const Transform& transform)
{
    if (!button.mActive)
        return false;
    const float2 mouse = InputSystem::GetInstance().mGameMousePosition;
    const float halfWidth = transform.mScale.x * 0.5f;
    const float halfHeight = transform.mScale.y * 0.5f;
    const float3& centre = transform.mPosition;
    // A button at x = 200 with a width of 100 is hit for 150 < x < 250, the edges excluded. A zero
    // or negative scale leaves no point inside.
    return centre.x - halfWidth < mouse.x && mouse.x < centre.x + halfWidth &&
           centre.y - halfHeight < mouse.y && mouse.y < centre.y + halfHeight;
}

bool IsClicked(const ButtonComponent& button, const Transform& transform)
{
    auto& input = InputSystem::GetInstance();
    bool pressed = input.IsKeyPressed(Platform::VK::LButton);
    if (!pressed)
        pressed = input.mInputMap.GetBoolIsNew(kPadConfirm);
    return pressed && IsHovered(button, transform);
}

bool IsHeld(const ButtonComponent& button, const Transform& transform)
{
    // The button level is read live, while IsHovered still uses the mouse position stored in the
    // input system.
    return Platform::HasKeyboardFocus() && Platform::IsVirtualKeyDown(Platform::VK::LButton) &&
           IsHovered(button, transform);
}

bool IsReleased(const ButtonComponent& button, const Transform& transform)
{
    return InputSystem::GetInstance().IsKeyReleased(Platform::VK::LButton) &&
           IsHovered(button, transform);
}

bool IsPadReleased(const ButtonComponent& button, const Transform& transform)
{
    return InputSystem::GetInstance().mInputMap.GetBoolWasDown(kPadConfirm) &&
           IsHovered(button, transform);
}

} // namespace TolvekEngine
