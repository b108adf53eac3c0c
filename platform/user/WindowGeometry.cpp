// Window rectangles, coordinate mapping, moving, sizing and z-order.
#include <algorithm>

#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/win32/HResult.h"

namespace {

// Answers where windows are on the screen and carries out moves, resizes and z-order changes. A
// child's stored rectangle is relative to its parent's client area, so queries walk up the parent
// chain and add each frame on the way, while SetWindowPos writes the stored form directly. Its
// order matters: the window may first amend the request, then rectangle and z-order are stored,
// then frame, widget and visibility follow, and the window is told last. Messages are sent outside
// the lock scopes opened here, because a handler may call back into these functions or destroy the
// window.
bool IsDesktop(HWND hwnd) { return hwnd != nullptr && hwnd == GetDesktopWindow(); }

// The screen position of the window's top-left corner, with WindowsMutex() held.
POINT WindowOriginLocked(const CWindowObject& window);

// Recurses with WindowOriginLocked up to the first window that is not a child. A child stored at
// (10, 20) with insets of 2, in a parent whose client origin is (100, 130), has its window origin
// at (110, 150) and its client origin at (112, 152).
POINT ClientOriginLocked(const CWindowObject& window)
{
    POINT origin = WindowOriginLocked(window);
    const RECT insets = WindowInsets(window);
    return POINT{origin.x + insets.left, origin.y + insets.top};
}

POINT WindowOriginLocked(const CWindowObject& window)
{
    POINT origin{window.rect.left, window.rect.top};
    if ((window.style & WS_CHILD) != 0) {
        // A parent that is no longer in the table adds nothing, and the stored rectangle is used
        // as it stands.
        if (WindowRef parent = FindWindowObject(window.parent)) {
            const POINT base = ClientOriginLocked(*parent);
            origin.x += base.x;
            origin.y += base.y;
        }
    }
    return origin;
}

bool ClientOrigin(HWND hwnd, POINT* origin)
{
    // Null counts as the screen, so MapWindowPoints can convert to or from screen coordinates with
    // a null handle.
    if (IsDesktop(hwnd) || hwnd == nullptr) {
        *origin = POINT{0, 0};
        return true;
    }
    std::lock_guard lock(WindowsMutex());
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return false;
    *origin = ClientOriginLocked(*window);
    return true;
}

} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    if (IsDesktop(hwnd)) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    std::lock_guard lock(WindowsMutex());
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const POINT origin = WindowOriginLocked(*window);
    *rect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                 origin.y + window->rect.bottom - window->rect.top};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    if (IsDesktop(hwnd)) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    // The reference keeps the object alive until the lock below is taken, even if the window
    // leaves the table in between.
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(WindowsMutex());
    const SIZE size = ClientSizeOf(*window);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    POINT origin;
    if (point == nullptr || !ClientOrigin(hwnd, &origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    POINT origin;
    if (point == nullptr || !ClientOrigin(hwnd, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a, b;
    // Both origins are found before a point is touched, so a failure leaves the array unchanged.
    // The result 0 can also mean that the two origins coincide.
    if (!ClientOrigin(from, &a) || !ClientOrigin(to, &b))
        return 0;
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The horizontal shift goes in the low word and the vertical one in the high word, each cut to
    // 16 bits: 5 and -2 give 0xFFFE0005.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    // Grows a client rectangle outwards to a window rectangle. With insets 4, 24, 4, 4 and no
    // menu, {0, 0, 100, 50} becomes {-4, -24, 104, 54}.
    const RECT insets = NonClientInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT old;
    {
        std::lock_guard lock(WindowsMutex());
        old = window->rect;
    }
    WINDOWPOS pos{hwnd, insertAfter, x, y, std::max(0, cx), std::max(0, cy), flags};
    if ((flags & SWP_NOMOVE) != 0) {
        pos.x = old.left;
        pos.y = old.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        pos.cx = old.right - old.left;
        pos.cy = old.bottom - old.top;
    }
    // The handler gets a pointer to pos and may change the position or size; the comparisons below
    // run afterwards so that its changes count.
    if ((flags & SWP_NOSENDCHANGING) == 0)
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may have destroyed the window, in which case nothing more may be done with the
    // handle.
    if (!IsWindow(hwnd))
        return FALSE;
    const bool moved = pos.x != old.left || pos.y != old.top;
    const bool sized = pos.cx != old.right - old.left || pos.cy != old.bottom - old.top;
    {
        std::lock_guard lock(WindowsMutex());
        window->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        if ((flags & SWP_NOZORDER) == 0 && (window->style & WS_CHILD) != 0) {
            if (WindowRef parent = FindWindowObject(window->parent)) {
                auto& siblings = parent->children;
                // Taken out before it is put back, so the handle stands in the list only once.
                std::erase(siblings, hwnd);
                if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
                    insertAfter == HWND_NOTOPMOST) {
                    siblings.insert(siblings.begin(), hwnd);
                } else if (insertAfter == HWND_BOTTOM) {
                    siblings.push_back(hwnd);
                } else {
                    // The window goes directly behind insertAfter: with children A, B, C, placing
                    // C after A gives A, C, B. A handle that is not a sibling sends it to the
                    // bottom.
                    auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
                    siblings.insert(it == siblings.end() ? siblings.end() : it + 1, hwnd);
                }
            }
        }
    }
    // Has to follow the storing of the rectangle, which UpdateWindowFrame reads, and has to run
    // unlocked because it sends WM_NCCALCSIZE.
    if (sized || (flags & SWP_FRAMECHANGED) != 0) {
        UpdateWindowFrame(hwnd);
        if (!IsWindow(hwnd))
            return FALSE;
    }
    if (moved || sized)
        SyncWidgetGeometry(window);
    if ((flags & SWP_NOZORDER) == 0 && window->widget != nullptr &&
        (window->style & WS_CHILD) != 0) {
        if (insertAfter == HWND_BOTTOM)
            window->widget->lower();
        else
            window->widget->raise();
    }
    if ((flags & SWP_SHOWWINDOW) != 0)
        ShowWindow(hwnd, SW_SHOWNA);
    if ((flags & SWP_HIDEWINDOW) != 0)
        ShowWindow(hwnd, SW_HIDE);
    if (moved || sized || (flags & SWP_FRAMECHANGED) != 0) {
        // The copy reports what really changed: a call that passes the old size again is announced
        // with SWP_NOSIZE added.
        WINDOWPOS done = pos;
        if (!moved)
            done.flags |= SWP_NOMOVE;
        if (!sized)
            done.flags |= SWP_NOSIZE;
        SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
        if ((flags & SWP_NOREDRAW) == 0 && IsWindow(hwnd))
            InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // The null insertAfter equals HWND_TOP, but SWP_NOZORDER keeps it from having an effect.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}
