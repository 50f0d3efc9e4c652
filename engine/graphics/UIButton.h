#pragma once

// Menu buttons: a ButtonComponent whose rectangle is its Transform (centre = position x and y,
// size = scale x and y) in the pixel space of the input system's UI mouse position (from the
// window's bottom-left corner, y up). Every test runs after the frame's input update.

#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Transform.h"

namespace TolvekEngine
{

// The UI mouse lies strictly inside the rectangle of an active button.
bool IsHovered(const ButtonComponent& button, const Transform& transform);
// Hovered, and the left button went down this frame or the pad's confirm button (user button
// 9) did.
bool IsClicked(const ButtonComponent& button, const Transform& transform);
// Hovered while the window has the focus and the left button is down right now.
bool IsHeld(const ButtonComponent& button, const Transform& transform);
// Hovered, and the left button went up this frame (wherever it went down).
bool IsReleased(const ButtonComponent& button, const Transform& transform);
// Hovered, and the pad's confirm button went up this frame.
bool IsPadReleased(const ButtonComponent& button, const Transform& transform);

} // namespace TolvekEngine
