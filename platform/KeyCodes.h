#pragma once

namespace TolvekEngine::Platform
{

// The Windows virtual-key numbers. Scene files and scripts store these, so the engine keeps
// them everywhere and translates the platform's own codes into them in one table.
namespace VK
{
constexpr int LButton = 0x01;
constexpr int RButton = 0x02;
constexpr int MButton = 0x04;
constexpr int XButton1 = 0x05;
constexpr int XButton2 = 0x06;
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21; // Page Up
constexpr int Next = 0x22;  // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Snapshot = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Key0 = 0x30; // the digits are 0x30 to 0x39
constexpr int KeyA = 0x41; // the letters are 0x41 to 0x5A
constexpr int LWin = 0x5B;
constexpr int RWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Numpad0 = 0x60; // the keypad digits are 0x60 to 0x69
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70; // F1 to F24 are 0x70 to 0x87
constexpr int F2 = 0x71;
constexpr int F3 = 0x72;
constexpr int F4 = 0x73;
constexpr int F8 = 0x77;
constexpr int F11 = 0x7A;
constexpr int F12 = 0x7B;
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
constexpr int LShift = 0xA0;
constexpr int RShift = 0xA1;
constexpr int LControl = 0xA2;
constexpr int RControl = 0xA3;
constexpr int LMenu = 0xA4;
constexpr int RMenu = 0xA5;
constexpr int Oem1 = 0xBA; // ;:
constexpr int OemPlus = 0xBB;
constexpr int OemComma = 0xBC;
constexpr int OemMinus = 0xBD;
constexpr int OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF; // /?
constexpr int Oem3 = 0xC0; // `~
constexpr int Oem4 = 0xDB; // [{
constexpr int Oem5 = 0xDC; // backslash
constexpr int Oem6 = 0xDD; // ]}
constexpr int Oem7 = 0xDE; // '"
constexpr int Oem102 = 0xE2;
} // namespace VK

// The virtual key of a platform key (an SDL scancode); 0 when the key has none.
int VirtualKeyFromScancode(int scancode);

// The virtual key of a platform mouse button (SDL's button numbers); 0 when none.
int VirtualKeyFromMouseButton(int button);

// The first platform key that gives this virtual key, -1 when none does. The generic Shift,
// Control and Alt keys answer with their left-hand key.
int ScancodeFromVirtualKey(int virtualKey);

// The platform mouse button of a button's virtual key, -1 when it is not a button.
int MouseButtonFromVirtualKey(int virtualKey);

} // namespace TolvekEngine::Platform
