/*
 * Translates between SDL's key and mouse-button numbers and the engine's virtual keys. One table,
 * indexed by scancode and built on first use, answers the forward direction by lookup and the
 * reverse by a scan, so both follow the same data. Mouse buttons use a switch, which the reverse
 * lookup also goes through. A missing virtual key is 0, and a missing platform key or button is
 * -1.
 */
#include "platform/KeyCodes.h"

#include <SDL2/SDL.h>

#include <array>

namespace TolvekEngine::Platform
{
namespace
{

struct KeyPair
{
    SDL_Scancode mScancode;
    int mVirtualKey;
};

// Keys whose codes do not follow from a range.
constexpr KeyPair kSingleKeys[] = {
    {SDL_SCANCODE_RETURN, VK::Return},
    {SDL_SCANCODE_ESCAPE, VK::Escape},
    {SDL_SCANCODE_BACKSPACE, VK::Back},
    {SDL_SCANCODE_TAB, VK::Tab},
    {SDL_SCANCODE_SPACE, VK::Space},
    {SDL_SCANCODE_MINUS, VK::OemMinus},
    {SDL_SCANCODE_EQUALS, VK::OemPlus},
    {SDL_SCANCODE_LEFTBRACKET, VK::Oem4},
    {SDL_SCANCODE_RIGHTBRACKET, VK::Oem6},
    {SDL_SCANCODE_BACKSLASH, VK::Oem5},
    {SDL_SCANCODE_NONUSHASH, VK::Oem5},
    {SDL_SCANCODE_SEMICOLON, VK::Oem1},
    {SDL_SCANCODE_APOSTROPHE, VK::Oem7},
    {SDL_SCANCODE_GRAVE, VK::Oem3},
    {SDL_SCANCODE_COMMA, VK::OemComma},
    {SDL_SCANCODE_PERIOD, VK::OemPeriod},
    {SDL_SCANCODE_SLASH, VK::Oem2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK::Oem102},
    {SDL_SCANCODE_CAPSLOCK, VK::Capital},
    {SDL_SCANCODE_PRINTSCREEN, VK::Snapshot},
    {SDL_SCANCODE_SCROLLLOCK, VK::Scroll},
    {SDL_SCANCODE_PAUSE, VK::Pause},
    {SDL_SCANCODE_INSERT, VK::Insert},
    {SDL_SCANCODE_HOME, VK::Home},
    {SDL_SCANCODE_PAGEUP, VK::Prior},
    {SDL_SCANCODE_DELETE, VK::Delete},
    {SDL_SCANCODE_END, VK::End},
    {SDL_SCANCODE_PAGEDOWN, VK::Next},
    {SDL_SCANCODE_RIGHT, VK::Right},
    {SDL_SCANCODE_LEFT, VK::Left},
    {SDL_SCANCODE_DOWN, VK::Down},
    {SDL_SCANCODE_UP, VK::Up},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK::NumLock},
    {SDL_SCANCODE_KP_DIVIDE, VK::Divide},
    {SDL_SCANCODE_KP_MULTIPLY, VK::Multiply},
    {SDL_SCANCODE_KP_MINUS, VK::Subtract},
    {SDL_SCANCODE_KP_PLUS, VK::Add},
    {SDL_SCANCODE_KP_ENTER, VK::Return},
    {SDL_SCANCODE_KP_0, VK::Numpad0},
    {SDL_SCANCODE_KP_PERIOD, VK::Decimal},
    {SDL_SCANCODE_APPLICATION, VK::Apps},
    {SDL_SCANCODE_LCTRL, VK::LControl},
    {SDL_SCANCODE_LSHIFT, VK::LShift},
    {SDL_SCANCODE_LALT, VK::LMenu},
    {SDL_SCANCODE_LGUI, VK::LWin},
    {SDL_SCANCODE_RCTRL, VK::RControl},
    {SDL_SCANCODE_RSHIFT, VK::RShift},
    {SDL_SCANCODE_RALT, VK::RMenu},
    {SDL_SCANCODE_RGUI, VK::RWin},
};

// Starts from zeroes, so a scancode that no step fills reads as having no virtual key. The codes
// fit in a byte: the largest, Oem102, is 0xE2.
std::array<unsigned char, SDL_NUM_SCANCODES> BuildTable()
{
    std::array<unsigned char, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i)
        table[SDL_SCANCODE_A + i] = static_cast<unsigned char>(VK::KeyA + i);
    // SDL orders the digit row 1 to 9, then 0.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_1 + i] = static_cast<unsigned char>(VK::Key0 + 1 + i);
    table[SDL_SCANCODE_0] = VK::Key0;
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(VK::F1 + i);
    // SDL's scancodes for F13 to F24 do not follow F12, hence a second loop; i = 0 gives 0x70 + 12
    // = 0x7C.
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F13 + i] = static_cast<unsigned char>(VK::F1 + 12 + i);
    // SDL's keypad also runs 1 to 9, then 0, so its 0 is a single key. Keypad 5 has i = 4 and
    // gives 0x60 + 1 + 4 = 0x65.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_KP_1 + i] = static_cast<unsigned char>(VK::Numpad0 + 1 + i);
    for (const KeyPair& pair : kSingleKeys)
        table[pair.mScancode] = static_cast<unsigned char>(pair.mVirtualKey);
    return table;
}

const std::array<unsigned char, SDL_NUM_SCANCODES>& Table()
{
    static const auto table = BuildTable();
    return table;
}

} // namespace

int VirtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return Table()[scancode];
}

int VirtualKeyFromMouseButton(int button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return VK::LButton;
    case SDL_BUTTON_RIGHT:
        return VK::RButton;
    case SDL_BUTTON_MIDDLE:
        return VK::MButton;
    case SDL_BUTTON_X1:
        return VK::XButton1;
    case SDL_BUTTON_X2:
        return VK::XButton2;
    default:
        return 0;
    }
}

int ScancodeFromVirtualKey(int virtualKey)
{
    // The table holds just the left and right modifier codes, so a generic one would find nothing
    // without this step.
    switch (virtualKey)
    {
    case VK::Shift:
        virtualKey = VK::LShift;
        break;
    case VK::Control:
        virtualKey = VK::LControl;
        break;
    case VK::Menu:
        virtualKey = VK::LMenu;
        break;
    default:
        break;
    }
    // Zero marks unmapped entries, so searching for it would return an unmapped scancode as if it
    // were a key.
    if (virtualKey <= 0)
        return -1;
    // The lowest scancode wins where two share a virtual key: VK::Return gives the main Return
    // key, not keypad Enter.
    const auto& table = Table();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (table[scancode] == virtualKey)
            return scancode;
    return -1;
}

int MouseButtonFromVirtualKey(int virtualKey)
{
    // SDL numbers the buttons 1 to 5 with middle before right, unlike the virtual keys, so each is
    // tried through the forward mapping.
    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
        if (VirtualKeyFromMouseButton(button) == virtualKey)
            return button;
    return -1;
}

} // namespace TolvekEngine::Platform
