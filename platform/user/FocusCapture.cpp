// Keyboard focus (per thread), mouse capture and the active window.
#include <atomic>

#include "platform/user/FocusState.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {
// Keeps the focus, capture and active window of the calling thread and tells the windows concerned
// when focus or capture moves. The setters store the new handle before sending messages, so a
// handler that asks or sets again sees the new state. The getters check the stored handle with
// IsWindow and give null for a window that is gone. ForgetFocusAndCapture clears the handles
// without sending anything.
thread_local HWND tFocus = nullptr;
thread_local HWND tCapture = nullptr;
thread_local HWND tActive = nullptr;
// Above 0 while SetFocus is inside a widget's setFocus.
thread_local int tSettingFocus = 0;
} // namespace

HWND SetFocus(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (hwnd != nullptr && !window)
        return nullptr;
    const HWND old = tFocus;
    if (old == hwnd)
        return old;
    tFocus = hwnd;
    if (old != nullptr && IsWindow(old))
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed hwnd; WM_SETFOCUS is
    // then not sent.
    if (hwnd != nullptr && tFocus == hwnd && IsWindow(hwnd)) {
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        // A SetFocus nested in the widget call still moves tFocus and sends its messages, but does
        // not call setFocus on a widget again.
        if (window->widget != nullptr && tSettingFocus == 0) {
            ++tSettingFocus;
            window->widget->setFocus(Qt::OtherFocusReason);
            --tSettingFocus;
        }
    }
    return old;
}

HWND GetFocus() { return IsWindow(tFocus) ? tFocus : nullptr; }

HWND GetActiveWindow() { return IsWindow(tActive) ? tActive : nullptr; }

HWND SetActiveWindow(HWND hwnd)
{
    const HWND old = GetActiveWindow();
    // The top-level ancestor is stored, so activating a child makes its root the active window.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    tActive = root;
    if (WindowRef window = FindWindowObject(root); window && window->widget != nullptr)
        window->widget->activateWindow();
    return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND SetCapture(HWND hwnd)
{
    const HWND old = GetCapture();
    tCapture = hwnd;
    if (old != nullptr && old != hwnd)
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    const HWND old = GetCapture();
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and the messages do not recurse.
    tCapture = nullptr;
    if (old != nullptr)
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return IsWindow(tCapture) ? tCapture : nullptr; }

void ForgetFocusAndCapture(HWND hwnd)
{
    // Only the calling thread's handles are reached, so this has to run on the thread that holds
    // them.
    if (tFocus == hwnd)
        tFocus = nullptr;
    if (tCapture == hwnd)
        tCapture = nullptr;
    if (tActive == hwnd)
        tActive = nullptr;
}
