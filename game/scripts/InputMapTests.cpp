/*
 * Asks the input map for a new press and overwrites mKeyUp either way, so false clears it.
 */
#include "game/scripts/InputMapTests.h"

#include "engine/core/InputSystem.h"

namespace GameInput
{

bool PadButtonPressed(int userButton)
{
    auto& input = TolvekEngine::InputSystem::GetInstance();
    const bool pressed = input.mInputMap.GetBoolIsNew(userButton);
    input.mKeyUp = pressed;
    return pressed;
}

} // namespace GameInput
