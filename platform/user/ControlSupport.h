#pragma once
// What the standard controls share: their state beside the window, the notifications to the
// parent, the font they draw with, and the registration of their classes.
#include "platform/user/Controls.h"
#include "platform/user/Gdi.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowObject.h"
#include "platform/win32/Keyboard.h"

#include <QWidget>

// The control's state of type T, made on first use; null for a window that is gone.
template <typename T>
T* ControlStateOf(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    if (!window->attachment)
        window->attachment = std::make_unique<T>();
    return dynamic_cast<T*>(window->attachment.get());
}

// State every control keeps.
class CControlBase : public CWindowAttachment {
public:
    HFONT font = nullptr; // borrowed; set by WM_SETFONT
};

// WM_COMMAND with the control's id and the code, sent to its parent.
void NotifyParent(HWND control, WORD code);
// The style bits of the window.
DWORD StyleOf(HWND hwnd);
// Handles WM_SETFONT / WM_GETFONT for a control's state; true when the message was one of them.
bool HandleFontMessage(CControlBase* state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result);
// Selects the control's font (or the default GUI font) into the DC; returns the previous font.
HGDIOBJ SelectControlFont(HDC hdc, const CControlBase* state);
// Asks the parent for the colours of a static-like control (WM_CTLCOLORSTATIC and kin).
HBRUSH ControlColors(HWND control, HDC hdc, UINT message);

// Registers a built-in class (StandardControls.cpp).
void RegisterBuiltInClass(const char* name, WNDPROC proc, WidgetFactory factory, int extraBytes,
                          UINT style);

// The controls' procedures.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewHeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RebarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* MakeEditWidget(HWND hwnd, QWidget* parent);
QWidget* MakeComboBoxWidget(HWND hwnd, QWidget* parent);
