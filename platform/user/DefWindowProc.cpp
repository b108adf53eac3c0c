// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/user/DropFiles.h"
#include "platform/user/Gdi.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {

// Null text is stored as an empty string. The lock covers the assignment alone and is released
// before the widget's title is updated; off the widget thread just the stored text changes.
void StoreText(HWND hwnd, const char* text)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return;
    {
        std::lock_guard lock(WindowsMutex());
        window->text = text != nullptr ? text : "";
    }
    if (OnWidgetThread())
        SyncWidgetTitle(window);
}

} // namespace

// Gives each message its fallback behaviour. Several cases send further messages to the same
// window, so its own procedure sees them first and this function may be entered again before the
// outer call returns.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DROPFILES:
        // Nobody took the drop: its handle is freed here, as its receiver would.
        KtFinishDropHandle(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The name may be a resource number in place of a pointer, and reading text through it
        // would touch an invalid address.
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            StoreText(hwnd, cs->lpszName);
        // FALSE here would make the window's creation fail.
        return TRUE;
    }
    case WM_SETTEXT:
        StoreText(hwnd, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        WindowRef window = FindWindowObject(hwnd);
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!window || buffer == nullptr || wParam == 0)
            return 0;
        std::lock_guard lock(WindowsMutex());
        // wParam counts the terminator, so one place is held back for it. A buffer of 5 and the
        // text "Hello" give n = 4: "Hell" and a zero are written and 4 is returned. The zero-size
        // check above keeps wParam - 1 from wrapping.
        const size_t n = std::min<size_t>(wParam - 1, window->text.size());
        std::memcpy(buffer, window->text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        WindowRef window = FindWindowObject(hwnd);
        if (!window)
            return 0;
        std::lock_guard lock(WindowsMutex());
        return static_cast<LRESULT>(window->text.size());
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are used by the system, so they are masked off: 0xF063
        // still counts as SC_CLOSE (0xF060). Sending WM_CLOSE lets the window's own procedure ask
        // or refuse before anything is destroyed.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would
        // keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        WindowRef window = FindWindowObject(hwnd);
        HBRUSH brush =
            window && window->windowClass ? window->windowClass->info.hbrBackground : nullptr;
        // Zero tells the sender that the background was not erased.
        if (brush == nullptr)
            return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos == nullptr)
            return 0;
        // WM_MOVE carries the client area's origin, not the window's corner, in the parent's
        // client coordinates, or in screen coordinates when there is no parent.
        if ((pos->flags & SWP_NOMOVE) == 0) {
            POINT origin{0, 0};
            ClientToScreen(hwnd, &origin);
            if (HWND parent = GetAncestor(hwnd, GA_PARENT))
                ScreenToClient(parent, &origin);
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        }
        // A frame change can alter the client area while the window keeps its size, so it reports
        // WM_SIZE as well.
        if ((pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0) {
            RECT client;
            GetClientRect(hwnd, &client);
            SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        return 0;
    }
    case WM_SETCURSOR:
        // Outside the client area the class cursor isn't applied, and FALSE reports that no cursor
        // was set.
        if (LOWORD(static_cast<uintptr_t>(lParam)) == 1) { // HTCLIENT
            WindowRef window = FindWindowObject(hwnd);
            if (window && window->windowClass && window->windowClass->info.hCursor != nullptr) {
                SetCursor(window->windowClass->info.hCursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_NCHITTEST:
        return 1; // HTCLIENT
    case WM_NCCALCSIZE:
        // The client area inside the styles' frame and the menu bar (lParam: RECT*, in and out).
        if (auto* rect = reinterpret_cast<RECT*>(lParam); rect != nullptr && wParam == FALSE) {
            if (WindowRef window = FindWindowObject(hwnd)) {
                RECT insets;
                {
                    // The styles and the menu bar are read under one lock, so the insets belong to
                    // a single state of the window.
                    std::lock_guard lock(WindowsMutex());
                    insets = NonClientInsets(window->style, window->exStyle);
                    insets.top += MenuBarHeight(*window);
                }
                rect->left += insets.left;
                rect->top += insets.top;
                // Left and top are moved first because these limits depend on them. With left 0,
                // right 10 and insets of 8 on each side, left becomes 8 and right max(8, 2) = 8:
                // an empty client area, not one of negative width.
                rect->right = std::max(rect->left, rect->right - insets.right);
                rect->bottom = std::max(rect->top, rect->bottom - insets.bottom);
            }
        }
        return 0;
    case WM_NCPAINT:
        return 0; // the styles' frame is drawn by the window system
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        auto hdc = reinterpret_cast<HDC>(wParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        // Edit and list boxes get the window colour and the other controls the button face. Text
        // background and returned brush use the same choice, so text doesn't stand out in boxes of
        // another shade.
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        // A system colour brush is shared, so the control that receives it must not delete it.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default:
        return 0;
    }
}
