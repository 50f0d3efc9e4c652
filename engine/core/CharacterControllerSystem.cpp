/*
 * Answers questions about player actions and pad buttons by looking up the bound keys or user
 * button and asking the input system. The queries have a side effect on the shared mPadActive, so
 * the last one that writes it decides: a deflected stick sets it, and a following IsActionDown
 * clears it again, whether or not a key is down.
 */
#include "engine/core/CharacterControllerSystem.h"

#include "engine/core/InputSystem.h"

namespace TolvekEngine
{

CharacterControllerSystem::CharacterControllerSystem()
{
    using namespace Platform;
    // An action with a single key has it entered twice, so the queries can test both halves of the
    // pair without a special case.
    mActionKeys.insert({0, {'W', VK::Up}});
    mActionKeys.insert({1, {'S', VK::Down}});
    mActionKeys.insert({2, {'A', VK::Left}});
    mActionKeys.insert({3, {'D', VK::Right}});
    mActionKeys.insert({4, {'1', '1'}});
    mActionKeys.insert({5, {'3', '3'}});
    mActionKeys.insert({6, {'2', '2'}});
    mActionKeys.insert({9, {'E', 'E'}});
    mActionKeys.insert({7, {VK::LButton, VK::LButton}});
    mActionKeys.insert({8, {VK::RButton, VK::RButton}});
}

bool CharacterControllerSystem::IsActionDown(int32_t action)
{
    auto& input = InputSystem::GetInstance();
    const auto [primary, secondary] = Keys(action);
    input.mPadActive = false;
    return input.IsKeyDown(primary) || input.IsKeyDown(secondary);
}

bool CharacterControllerSystem::IsActionPressed(int32_t action)
{
    auto& input = InputSystem::GetInstance();
    const auto [primary, secondary] = Keys(action);
    input.mPadActive = false;
    if (input.IsKeyPressed(primary))
        return true;
    return input.IsKeyPressed(secondary);
}

// Leaves mPadActive as it was.
bool CharacterControllerSystem::IsActionReleased(int32_t action)
{
    auto& input = InputSystem::GetInstance();
    const auto [primary, secondary] = Keys(action);
    return input.IsKeyReleased(primary) || input.IsKeyReleased(secondary);
}

bool CharacterControllerSystem::IsPadButtonDown(int32_t userButton)
{
    auto& input = InputSystem::GetInstance();
    // The flag follows the fresh press, while the result follows the held state.
    input.mPadActive = input.mInputMap.GetBoolIsNew(userButton);
    return input.mInputMap.GetBool(userButton);
}

bool CharacterControllerSystem::IsPadButtonPressed(int32_t userButton)
{
    auto& input = InputSystem::GetInstance();
    input.mPadActive = input.mInputMap.GetBoolIsNew(userButton);
    return input.mInputMap.GetBoolIsNew(userButton);
}

bool CharacterControllerSystem::IsPadButtonReleased(int32_t userButton)
{
    auto& input = InputSystem::GetInstance();
    input.mPadActive = input.mInputMap.GetBoolWasDown(userButton);
    return input.mInputMap.GetBoolWasDown(userButton);
}

float CharacterControllerSystem::GetPadAxis(int32_t userButton)
{
    auto& input = InputSystem::GetInstance();
    const float value = input.mInputMap.GetFloat(userButton);
    // A centred stick leaves the flag alone, so merely polling the axis does not take over from
    // the keyboard.
    if (value > 0.0f || value < 0.0f)
        input.mPadActive = true;
    return value;
}

} // namespace TolvekEngine
