#pragma once

// The game scripts' tests of the input map's user buttons (9 the pad's A or B, 15 Start).
// Each also records its answer in InputSystem::mKeyUp, so that prompts follow the pad when a
// pad button was the last input that fired.
namespace GameInput
{

inline constexpr int kPadConfirm = 9;
inline constexpr int kPadStart = 15;

// The user button went down this frame.
bool PadButtonPressed(int userButton);

} // namespace GameInput
