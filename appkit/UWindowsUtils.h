#pragma once
// UWindowsUtils: placing, showing and labelling child windows. Every operation ignores null
// windows (borrowed; valid for the call). User-interface thread.
#include "platform/mfc/CRect.h"
#include "platform/mfc/CWnd.h"

enum EAlignWindow : int { kAlignLeft = 1, kAlignRight = 2, kAlignTop = 3, kAlignBottom = 4 };

class UWindowsUtils {
public:
    virtual ~UWindowsUtils() = default;

    // The window's rectangle in its parent's client coordinates (screen without a parent).
    static bool GetInParentRect(CWnd* window, CRect* rect);
    // Moves the window, keeping its size, so that the chosen edge lines up with the
    // reference's; other alignments move nothing.
    static bool AlignWindow(CWnd* reference, CWnd* window, EAlignWindow align);
    static void ShowWindow(CWnd* window, bool show);
    static void EnableWindow(CWnd* window, bool enable);
    // Puts the window onto the placeholder's rectangle, hides the placeholder, shows the window.
    static void ReplaceWindow(CWnd* window, CWnd* placeholder);
    // Sets the text only when it differs (byte-wise), so an unchanged label does not flicker.
    static void SetWindowTextA(CWnd* window, const char* text);
};
