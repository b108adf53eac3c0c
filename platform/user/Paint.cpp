// Update areas, repainting and the window-update lock.
#include <algorithm>

#include "platform/user/MessageFunctions.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {
HWND gLockedWindow = nullptr; // with WindowsMutex()

// A RECT's right and bottom are exclusive, so plain differences give the QRect's size: with an
// offset of (2, 20), {10, 5, 30, 15} becomes x 12, y 25, 20 wide and 10 high.
QRect WidgetRectOfClient(const CWindowObject& window, const RECT& r)
{
    const QPoint offset = ClientOffsetInWidget(window);
    return QRect(r.left + offset.x(), r.top + offset.y(), r.right - r.left, r.bottom - r.top);
}
} // namespace

bool IsUpdateLocked(HWND hwnd)
{
    std::lock_guard lock(WindowsMutex());
    // Without this test a null hwnd would equal the null gLockedWindow and count as locked.
    if (gLockedWindow == nullptr)
        return false;
    return hwnd == gLockedWindow || IsChild(gLockedWindow, hwnd);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    RECT area;
    {
        std::lock_guard lock(WindowsMutex());
        const SIZE client = ClientSizeOf(*window);
        const RECT whole{0, 0, client.cx, client.cy};
        // The area is clipped to the client; a rectangle wholly outside it succeeds without
        // marking anything or waking the queue.
        if (rect == nullptr)
            area = whole;
        else if (!IntersectRect(&area, rect, &whole))
            return TRUE;
        // The update area grows to the bounding box: {0, 0, 10, 10} joined with {50, 50, 60, 60}
        // gives {0, 0, 60, 60}.
        UnionRect(&window->updateRect, &window->updateRect, &area);
        // The flag is only raised here, so a later call without erase doesn't cancel an earlier
        // request.
        if (erase)
            window->updateErase = true;
    }
    // Qt widgets may be touched only on their own thread; other threads, and windows without a
    // widget, go through the queue.
    if (window->widget != nullptr && OnWidgetThread())
        window->widget->update(WidgetRectOfClient(*window, area));
    else
        window->queue->Wake(); // its loop produces the WM_PAINT
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    std::lock_guard lock(WindowsMutex());
    RECT& update = window->updateRect;
    if (rect == nullptr) {
        update = RECT{};
        window->updateErase = false;
        return TRUE;
    }
    // The update area is kept as one rectangle: a validation that covers it whole clears it.
    RECT common;
    // With {0, 0, 100, 100} pending, validating {0, 0, 100, 50} changes nothing, as the rest could
    // not be kept as one rectangle.
    if (IntersectRect(&common, &update, rect) && EqualRect(&common, &update))
        update = RECT{};
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    std::lock_guard lock(WindowsMutex());
    if (rect != nullptr)
        *rect = window->updateRect;
    return IsRectEmpty(&window->updateRect) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    // A locked window keeps its update area, so the painting is put off rather than lost.
    if (IsUpdateLocked(hwnd))
        return TRUE;
    bool pending;
    {
        std::lock_guard lock(WindowsMutex());
        pending = !IsRectEmpty(&window->updateRect);
    }
    if (!pending)
        return TRUE;
    // repaint() paints before it returns. A window of another thread matches neither branch and
    // stays pending for its own loop.
    if (window->widget != nullptr && OnWidgetThread()) {
        if (window->widget->isVisible())
            window->widget->repaint(WidgetRectOfClient(*window, window->updateRect));
    } else if (window->threadId == CurrentThreadIdForWindows()) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    if ((flags & RDW_FRAME) != 0 && (flags & RDW_INVALIDATE) != 0)
        if (WindowRef window = FindWindowObject(hwnd)) {
            std::lock_guard lock(WindowsMutex());
            window->frameDirty = true; // a frame of its own is painted again
        }
    if ((flags & RDW_INVALIDATE) != 0)
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0 ? TRUE : FALSE);
    if ((flags & RDW_VALIDATE) != 0)
        ValidateRect(hwnd, rect);
    if ((flags & RDW_ALLCHILDREN) != 0 && (flags & RDW_INVALIDATE) != 0) {
        // Children are invalidated whole, because rect is in the parent's coordinates;
        // RDW_ALLCHILDREN stays in the flags, so the recursion reaches grandchildren.
        for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            RedrawWindow(child, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    // Comes last so that the immediate paint sees what was invalidated or validated above.
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0)
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd)
{
    HWND previous;
    {
        std::lock_guard lock(WindowsMutex());
        // One live window holds the lock at a time; a lock left by a destroyed window may be taken
        // over.
        if (hwnd != nullptr && gLockedWindow != nullptr && IsWindow(gLockedWindow))
            return FALSE;
        if (hwnd != nullptr && !IsWindow(hwnd))
            return FALSE;
        // Kept because a release must still find the window to repaint after gLockedWindow is
        // cleared.
        previous = gLockedWindow;
        gLockedWindow = hwnd;
    }
    if (hwnd != nullptr) {
        if (WindowRef window = FindWindowObject(hwnd);
            window && window->widget != nullptr && OnWidgetThread())
            window->widget->setUpdatesEnabled(false);
    } else if (WindowRef window = FindWindowObject(previous)) {
        if (window->widget != nullptr && OnWidgetThread()) {
            // Updates are enabled first, since update() does nothing on a widget whose updates are
            // disabled.
            window->widget->setUpdatesEnabled(true);
            window->widget->update();
        } else {
            InvalidateRect(previous, nullptr, TRUE);
        }
    }
    return TRUE;
}

HWND GetLockedWindow()
{
    std::lock_guard lock(WindowsMutex());
    return gLockedWindow;
}
