// Window attributes, relations, visibility, enabled state and text.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/user/DropFiles.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/win32/HResult.h"

namespace {

// Answers questions about a window and changes its style, links, visibility, enabled state and
// text. A call turns the handle into a window object through the window table, changes the fields
// under WindowsMutex(), and then, with the lock released, brings the Qt widget in line or sends
// the message that tells the window. Parent and owner are separate links, and WS_CHILD decides
// which one counts. Text is not kept here but asked of the window's procedure by message.
// ShowWindow and EnumChildWindows check handles again after running window code, which may have
// destroyed the window.
WindowRef Lookup(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// With 16 extra bytes and an 8-byte value, index 8 fits (8 + 8 = 16) and index 9 does not (17).
// The sign is tested before the cast, which would turn a negative index into a huge unsigned
// number.
bool ExtraSlot(CWindowObject& window, int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) + size <= window.extra.size();
}

} // namespace

BOOL IsWindow(HWND hwnd) { return FindWindowObject(hwnd) ? TRUE : FALSE; }

// Zero is both the failure answer and a possible stored value; a caller that must tell them apart
// clears the last error first and looks at it afterwards.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return 0;
    std::lock_guard lock(WindowsMutex());
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    // A child answers with its parent, another window with its owner. GetParent is narrower: it
    // gives the owner of a WS_POPUP window but null for a plain top-level one.
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) != 0 ? window->parent
                                                                          : window->owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(window->id);
    // The cast through LONG keeps the result signed: a style of 0x80000000 comes back as
    // -2147483648, not 2147483648, when LONG_PTR has 64 bits.
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_USERDATA:
        return window->userData;
    default:
        if (ExtraSlot(*window, index, sizeof(LONG_PTR))) {
            LONG_PTR value;
            std::memcpy(&value, window->extra.data() + index, sizeof(value));
            return value;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// Swaps one attribute and returns its former value. The two flags carry the news out of the
// switch, so that the widget is updated after the lock is released.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return 0;
    LONG_PTR old = 0;
    bool styleChanged = false;
    bool exStyleChanged = false;
    {
        std::lock_guard lock(WindowsMutex());
        switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(window->proc);
            window->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        // A child is left alone, because moving it also means changing the children lists of both
        // parents, which SetParent does.
        case GWLP_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(window->owner);
            if ((window->style & WS_CHILD) == 0)
                window->owner = reinterpret_cast<HWND>(value);
            break;
        case GWLP_ID:
            old = static_cast<LONG_PTR>(window->id);
            window->id = static_cast<UINT_PTR>(value);
            break;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(static_cast<LONG>(window->style));
            // Visibility changes only through ShowWindow, as Win32 keeps it.
            window->style =
                (static_cast<DWORD>(value) & ~WS_VISIBLE) | (window->style & WS_VISIBLE);
            styleChanged = true;
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
            window->exStyle = static_cast<DWORD>(value);
            exStyleChanged = true;
            break;
        case GWLP_USERDATA:
            old = window->userData;
            window->userData = value;
            break;
        default:
            if (!ExtraSlot(*window, index, sizeof(LONG_PTR))) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            std::memcpy(&old, window->extra.data() + index, sizeof(old));
            std::memcpy(window->extra.data() + index, &value, sizeof(value));
            break;
        }
    }
    // WS_DISABLED is one of the style bits, so a style write can change the enabled state that the
    // widget shows.
    if (styleChanged && OnWidgetThread())
        SyncWidgetEnabled(window);
    if (exStyleChanged)
        SyncWidgetAcceptDrops(window);
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}
LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return 0;
    if (processId != nullptr)
        *processId = static_cast<DWORD>(::getpid());
    return window->threadId;
}

HWND GetParent(HWND hwnd)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    if ((window->style & WS_CHILD) != 0)
        return window->parent;
    return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

// Moves a window between children lists, then moves its widget the same way. A null newParent
// takes it out of the tree; an unknown one fails before anything changes. WS_CHILD is not touched,
// so a caller that turns a child into a top-level window sets the style itself.
HWND SetParent(HWND childHwnd, HWND newParent)
{
    WindowRef window = Lookup(childHwnd);
    if (!window)
        return nullptr;
    WindowRef parent = FindWindowObject(newParent);
    if (newParent != nullptr && !parent)
        return nullptr;
    HWND old;
    {
        std::lock_guard lock(WindowsMutex());
        old = window->parent;
        if (WindowRef oldParent = FindWindowObject(old))
            std::erase(oldParent->children, childHwnd);
        window->parent = newParent;
        // The moved window goes to the front of the list, where GW_CHILD finds it first;
        // CreateWindowExA adds new children at the end.
        if (parent)
            parent->children.insert(parent->children.begin(), childHwnd);
    }
    if (window->widget != nullptr) {
        QWidget* parentWidget = parent ? EnsureWidget(parent) : nullptr;
        // QWidget::setParent hides the widget, so its geometry and visibility have to be set again
        // afterwards.
        window->widget->setParent(parentWidget);
        SyncWidgetGeometry(window);
        SyncWidgetVisible(window);
    } else if (parent && parent->widget != nullptr) {
        EnsureWidget(window);
    }
    return old;
}

// Flags other than GA_PARENT climb the WS_CHILD links to the top-level window. If a parent is
// missing from the table, the climb ends at the last window found instead of failing.
HWND GetAncestor(HWND hwnd, UINT flags)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    if (flags == GA_PARENT)
        return (window->style & WS_CHILD) != 0 ? window->parent : nullptr;
    while ((window->style & WS_CHILD) != 0) {
        WindowRef parent = FindWindowObject(window->parent);
        if (!parent)
            break;
        window = parent;
    }
    if (flags == GA_ROOTOWNER) {
        while (WindowRef owner = FindWindowObject(window->owner))
            window = owner;
    }
    return window->hwnd;
}

// The order of parent->children is the sibling order. For siblings A, B, C, GW_HWNDNEXT of B is C,
// GW_HWNDPREV of B is A, and GW_HWNDPREV of A is null. A window without a parent in the table gets
// null for sibling relations.
HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    WindowRef parent = FindWindowObject(window->parent);
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings.end() && it != siblings.begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return hwnd != nullptr ? GetWindow(hwnd, GW_CHILD) : nullptr; }

namespace {
LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

HWND GetDesktopWindow()
{
    static HWND desktop = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DesktopProc;
        wc.lpszClassName = "#32769";
        RegisterClassA(&wc);
        HWND hwnd = CreateWindowExA(0, "#32769", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    nullptr, nullptr);
        // CreateWindowExA copies messageOnly from the given parent, so windows created under the
        // desktop would be message-only if the flag stayed set. The visible bit is set directly
        // because ShowWindow would also make a widget.
        if (WindowRef window = FindWindowObject(hwnd)) {
            std::lock_guard lock(WindowsMutex());
            window->style |= WS_VISIBLE;
            window->messageOnly = false;
        }
        return hwnd;
    }();
    return desktop;
}

// Climbs from hwnd, so a descendant at any depth counts. The climb ends at the first window
// without WS_CHILD, so popups owned by parent do not count.
BOOL IsChild(HWND parent, HWND hwnd)
{
    std::lock_guard lock(WindowsMutex());
    WindowRef window = FindWindowObject(hwnd);
    while (window && (window->style & WS_CHILD) != 0) {
        if (window->parent == parent)
            return TRUE;
        window = FindWindowObject(window->parent);
    }
    return FALSE;
}

// Looks at direct children, not deeper ones, and returns the first match in list order when ids
// repeat. Ids are compared as int, so a stored 0xFFFFFFFF matches -1.
HWND GetDlgItem(HWND dialog, int id)
{
    WindowRef window = Lookup(dialog);
    if (!window)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    for (HWND child : window->children) {
        WindowRef c = FindWindowObject(child);
        if (c && static_cast<int>(c->id) == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return 0;
    std::lock_guard lock(WindowsMutex());
    return (window->style & WS_CHILD) != 0 ? static_cast<int>(window->id) : 0;
}

// Visits a child, then its descendants, then the next sibling. The list is copied so that proc
// runs without the lock and may create or destroy windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    WindowRef window = Lookup(parent);
    if (!window || proc == nullptr)
        return FALSE;
    std::vector<HWND> children;
    {
        std::lock_guard lock(WindowsMutex());
        children = window->children;
    }
    for (HWND child : children) {
        if (!IsWindow(child))
            continue;
        if (!proc(child, lParam))
            return FALSE;
        // The inner call also answers FALSE when proc has just destroyed this child. Such a child
        // no longer has a first child to report, so the walk goes on with its siblings.
        if (!EnumChildWindows(child, proc, lParam) && GetWindow(child, GW_CHILD) != nullptr)
            return FALSE;
    }
    return TRUE;
}

// WM_SHOWWINDOW is sent while the style bit still has its old value. Commands other than SW_HIDE
// count as showing, and one that matches the present state sends nothing.
BOOL ShowWindow(HWND hwnd, int command)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return FALSE;
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show == wasVisible)
        return wasVisible ? TRUE : FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The handler may have destroyed the window, and a widget must not be made for it again.
    if (!IsWindow(hwnd))
        return wasVisible ? TRUE : FALSE;
    {
        std::lock_guard lock(WindowsMutex());
        if (show)
            window->style |= WS_VISIBLE;
        else
            window->style &= ~WS_VISIBLE;
    }
    if (show)
        EnsureWidget(window);
    SyncWidgetVisible(window);
    return wasVisible ? TRUE : FALSE;
}

// A child whose parent is not in the table leaves the loop and is reported as hidden.
BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard lock(WindowsMutex());
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    while (window) {
        if ((window->style & WS_VISIBLE) == 0)
            return FALSE;
        if ((window->style & WS_CHILD) == 0)
            return TRUE;
        window = FindWindowObject(window->parent);
    }
    return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRef window = Lookup(hwnd);
    if (!window)
        return FALSE;
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // enable = 0 makes !enable true, which equals wasDisabled for a window already disabled;
    // nothing changes then and no WM_ENABLE is sent.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    {
        std::lock_guard lock(WindowsMutex());
        if (enable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
    }
    // A disabled window must not keep the keyboard focus. The style bit is already set, so focus
    // handlers see the window as disabled.
    if (!enable && GetFocus() == hwnd)
        SetFocus(nullptr);
    SyncWidgetEnabled(window);
    SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Tests the window's own bit alone: unlike IsWindowVisible, it does not ask the ancestors, so a
// window inside a disabled parent can still count as enabled.
BOOL IsWindowEnabled(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    return window && (window->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

// WM_SETTEXT lets the window's procedure decide how the text is stored; a null text arrives as an
// empty string.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    return SendMessageA(hwnd, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0
               ? TRUE
               : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // Set before anything can fail, so a caller that ignores the result still reads a terminated
    // string.
    buffer[0] = 0;
    if (!IsWindow(hwnd))
        return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

// By the Win32 rule the length leaves out the terminator, while the size given to GetWindowTextA
// includes it: a length of 5 needs a buffer of 6.
int GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
