#pragma once
// System hot keys: a key with modifiers, taken for the whole desktop by grabbing it on the X11
// root window, posts WM_HOTKEY (wParam the identifier, lParam the modifiers and the virtual key)
// to the window that registered it, from whichever program has the focus. X11 only: without an
// X11 display every registration fails with ERROR_NOT_SUPPORTED and HotKeysAvailable says why.
// Any thread may register; the messages come through the window's queue. The grabs are kept on
// one connection of the process, served by a thread of its own.
#include <string>

#include "platform/user/UserTypes.h"

constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
// Identifiers a program may use for its hot keys.
constexpr int kHotKeyIdLimit = 0xC000;
constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;

// FALSE, with GetLastError set, when the window is not one, the identifier lies outside 0 to
// 0xBFFF or is taken for that window, the virtual key has no key, the key with those modifiers
// is taken already (by this program or another), or there is no X11 display.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND hwnd, int id);
// False, with the reason in *why, when hot keys cannot be had on this desktop.
bool HotKeysAvailable(std::string* why);
