/*
 * Checks the translation between SDL scancodes or mouse buttons and Windows virtual keys in both
 * directions. A table pins the forward mapping to literal key values, and a round trip then shows
 * that the engine's bound keys can be turned into a scancode and back.
 */
#include "platform/KeyCodes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace VK = TolvekEngine::Platform::VK;
using namespace TolvekEngine::Platform;

TEST(KeyCodes, ScancodesGiveTheWindowsVirtualKeys)
{
    // Digits need care: SDL orders them 1 to 9 and then 0, while the virtual keys run from 0x30
    // for 0 to 0x39 for 9, so one fixed offset cannot serve all ten.
    const struct
    {
        SDL_Scancode scancode;
        int virtualKey;
    } cases[] = {
        {SDL_SCANCODE_A, 0x41},         {SDL_SCANCODE_Z, 0x5A},        {SDL_SCANCODE_W, 0x57},
        {SDL_SCANCODE_1, 0x31},         {SDL_SCANCODE_9, 0x39},        {SDL_SCANCODE_0, 0x30},
        {SDL_SCANCODE_F1, 0x70},        {SDL_SCANCODE_F11, 0x7A},      {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_RETURN, 0x0D},    {SDL_SCANCODE_KP_ENTER, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},      {SDL_SCANCODE_SPACE, 0x20},
        {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},       {SDL_SCANCODE_RIGHT, 0x27},
        {SDL_SCANCODE_DOWN, 0x28},      {SDL_SCANCODE_DELETE, 0x2E},   {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_RCTRL, 0xA3},     {SDL_SCANCODE_KP_0, 0x60},     {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.virtualKey)
            << SDL_GetScancodeName(c.scancode);
    // One below the first scancode and one past the last: both must give 0, the answer for an
    // unknown key.
    EXPECT_EQ(VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeyCodes, MouseButtonsAndTheWayBack)
{
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_LEFT), VK::LButton);
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_RIGHT), VK::RButton);
    EXPECT_EQ(VirtualKeyFromMouseButton(SDL_BUTTON_MIDDLE), VK::MButton);
    EXPECT_EQ(MouseButtonFromVirtualKey(VK::RButton), SDL_BUTTON_RIGHT);
    EXPECT_EQ(MouseButtonFromVirtualKey('A'), -1);

    // Every key the engine binds has a platform key that gives it back.
    for (int vk : {int('W'), int('E'), int('1'), VK::F2, VK::F8, VK::F11, VK::Escape, VK::Return,
                   VK::Space, VK::Up, VK::Shift, VK::Control, VK::Menu})
    {
        const int scancode = ScancodeFromVirtualKey(vk);
        ASSERT_GE(scancode, 0) << vk;
        const int back = VirtualKeyFromScancode(scancode);
        // The generic modifiers have no scancode of their own, so the way back may give a sided
        // key, as left shift gives 0xA0. It is enough that some key comes back.
        if (vk == VK::Shift || vk == VK::Control || vk == VK::Menu)
            EXPECT_NE(back, 0);
        else
            EXPECT_EQ(back, vk);
    }
    EXPECT_EQ(ScancodeFromVirtualKey(0), -1);
}
