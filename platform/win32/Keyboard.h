#pragma once
// Modifier-key state. With a window system running, the window layer installs a provider that
// answers from the real keyboard state; otherwise every key is up.
#include "platform/win32/WinTypes.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

// High bit set (negative result) while the key is down.
SHORT GetKeyState(int virtualKey);

// The window layer's answer for GetKeyState; null restores "all keys up". Returns the previous one.
using KeyStateProvider = SHORT (*)(int virtualKey);
KeyStateProvider SetKeyStateProvider(KeyStateProvider provider);
