// Window classes, creation, destruction and the creation hook.
#include <algorithm>
#include <cstring>

#include "platform/user/Controls.h"
#include "platform/user/FocusState.h"
#include "platform/user/Menus.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/win32/HResult.h"

namespace {

// Registers window classes, keeps the creation hooks and takes windows through creation and
// destruction. CreateWindowExA fills a window object, puts it in the table and in its parent's
// list, and then runs the hooks and creation messages against a handle that already works; a
// refusal by one of them leads into DestroyTree. DestroyWindow makes its checks, tells the parent
// and ends in the same DestroyTree, which recurses over the children. Hooks and children lists are
// guarded by WindowsMutex(), which is released before hooks or window procedures are called.
struct CHookRecord {
    HOOKPROC proc;
    // 0 makes the hook run for windows created on any thread.
    DWORD thread;
};

// The records are held by pointer because their addresses serve as HHOOK handles and must not move
// when the vector grows.
std::vector<std::unique_ptr<CHookRecord>>& Hooks()
{
    static auto* hooks = new std::vector<std::unique_ptr<CHookRecord>>; // with WindowsMutex()
    return *hooks;
}

ATOM gNextAtom = 0xC000; // with WindowsMutex()

// Builds a class that owns copies of its name and menu name. info is copied first and its pointers
// are then aimed at those copies, so the caller's strings may go away after the call. A menu given
// as a resource number stays as it is.
ATOM Register(const WNDCLASSEXA& source)
{
    if (source.lpszClassName == nullptr || IS_INTRESOURCE(source.lpszClassName) ||
        source.lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto windowClass = std::make_shared<CWindowClass>();
    windowClass->name = source.lpszClassName;
    windowClass->info = source;
    windowClass->info.cbSize = sizeof(WNDCLASSEXA);
    if (source.lpszMenuName != nullptr && !IS_INTRESOURCE(source.lpszMenuName)) {
        windowClass->menuName = source.lpszMenuName;
        windowClass->info.lpszMenuName = windowClass->menuName.c_str();
    }
    windowClass->info.lpszClassName = windowClass->name.c_str();
    std::lock_guard lock(WindowsMutex());
    // The first class registered here gets 0xC000, the next 0xC001. The number is taken before the
    // duplicate check, so a refused name leaves a gap.
    windowClass->atom = gNextAtom++;
    if (!AddWindowClass(windowClass)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return windowClass->atom;
}

// The standard controls are registered before the search, so their classes can be found even by
// the first call. A name that is really a small number is looked up as an atom.
std::shared_ptr<CWindowClass> ClassByNameOrAtom(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    RegisterStandardControls();
    if (!IS_INTRESOURCE(name))
        return FindWindowClass(name);
    return FindWindowClassByAtom(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
}

// The procedures are copied under the lock and called without it, so a hook may unhook itself or
// create windows. With A set before B, B runs first, and a non-zero answer from B fails the
// creation without calling A.
bool CallCreateHooks(HWND hwnd, CBT_CREATEWNDA* info)
{
    std::vector<HOOKPROC> procs;
    {
        std::lock_guard lock(WindowsMutex());
        const DWORD thread = CurrentThreadIdForWindows();
        for (const auto& hook : Hooks())
            if (hook->thread == 0 || hook->thread == thread)
                procs.push_back(hook->proc);
    }
    // Newest first, as hook chains run.
    for (auto it = procs.rbegin(); it != procs.rend(); ++it)
        if ((*it)(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(info)) !=
            0)
            return false;
    return true;
}

void Unlink(const WindowRef& window)
{
    std::lock_guard lock(WindowsMutex());
    if (WindowRef parent = FindWindowObject(window->parent))
        std::erase(parent->children, window->hwnd);
}

// WM_DESTROY to the window, then its children are destroyed whole, then its WM_NCDESTROY.
void DestroyTree(const WindowRef& window)
{
    const HWND hwnd = window->hwnd;
    ForgetFocusAndCapture(hwnd);
    DeliverToWindow(hwnd, WM_DESTROY, 0, 0);
    // A copy is needed because a destroyed child removes itself from window->children through
    // Unlink.
    std::vector<HWND> children;
    {
        std::lock_guard lock(WindowsMutex());
        children = window->children;
    }
    for (HWND child : children) {
        WindowRef c = FindWindowObject(child);
        if (!c || c->destroying)
            continue;
        // The mark makes a DestroyWindow call from the child's own handlers return at once instead
        // of starting a second teardown.
        c->destroying = true;
        DestroyTree(c);
    }
    // Sent while the window is still in the table, after its children are gone.
    DeliverToWindow(hwnd, WM_NCDESTROY, 0, 0);
    // A top-level window's menu goes with it, as Windows destroys it.
    if ((window->style & WS_CHILD) == 0 && window->menu != nullptr && IsMenu(window->menu))
        DestroyMenu(window->menu);
    if (GetLockedWindow() == hwnd)
        LockWindowUpdate(nullptr);
    ReleaseWidget(window);
    Unlink(window);
    // Out of the table first, then its queued messages and waiting senders are let go: a
    // sender that hands its send in between sees the window gone and withdraws it.
    RemoveWindowObject(hwnd);
    window->queue->ForgetWindow(hwnd);
    // Declared outside the locked block so that the attachment is destroyed at the end of the
    // function, after the mutex is released.
    std::unique_ptr<CWindowAttachment> attachment;
    {
        std::lock_guard lock(WindowsMutex());
        attachment = std::move(window->attachment);
    }
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr)
        return 0;
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc != nullptr ? Register(*wc) : 0; }

// A built-in class is reported as not existing, and a class that still has windows is refused.
// Removal goes by the stored name, so an atom works as the argument too.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    std::shared_ptr<CWindowClass> windowClass = ClassByNameOrAtom(className);
    if (!windowClass || windowClass->builtIn) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (const WindowRef& w : AllWindowObjects()) {
        if (w->windowClass == windowClass) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    return RemoveWindowClass(windowClass->name.c_str()) ? TRUE : FALSE;
}

// The copied info points at strings owned by the class object, so the caller must not use them
// once the class is gone. With a null wc the call just tests that the class exists.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* wc)
{
    std::shared_ptr<CWindowClass> windowClass = ClassByNameOrAtom(className);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (wc != nullptr)
        *wc = windowClass->info;
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc)
{
    WNDCLASSEXA ex{};
    if (!GetClassInfoExA(instance, className, &ex))
        return FALSE;
    if (wc != nullptr)
        *wc = WNDCLASSA{ex.style,        ex.lpfnWndProc,  ex.cbClsExtra, ex.cbWndExtra,
                        ex.hInstance,    ex.hIcon,        ex.hCursor,    ex.hbrBackground,
                        ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window || !window->windowClass || buffer == nullptr || size <= 0)
        return 0;
    const std::string& name = window->windowClass->name;
    // One byte is kept for the terminator: a name of 6 characters and a size of 4 give n = 3.
    const int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return n;
}

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (idHook != WH_CBT || proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(WindowsMutex());
    Hooks().push_back(std::make_unique<CHookRecord>(CHookRecord{proc, threadId}));
    return reinterpret_cast<HHOOK>(Hooks().back().get());
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::lock_guard lock(WindowsMutex());
    auto& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(),
                           [&](const auto& h) { return reinterpret_cast<HHOOK>(h.get()) == hook; });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

// 0 lets the creation go on, so a hook that returns this result leaves the decision to the hooks
// after it.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM)
{
    return 0; // every hook of the chain is called by the chain itself
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    std::shared_ptr<CWindowClass> windowClass = ClassByNameOrAtom(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    auto window = std::make_shared<CWindowObject>();
    window->windowClass = windowClass;
    window->queue = CMessageQueue::ForCurrentThread();
    window->threadId = CurrentThreadIdForWindows();
    // WS_VISIBLE is held back until the creation messages are done; cs.style still shows handlers
    // the requested bit.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->proc = windowClass->info.lpfnWndProc;
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(std::max(0, windowClass->info.cbWndExtra)), 0);
    if (parent == HWND_MESSAGE) {
        window->messageOnly = true;
    } else if (parent != nullptr) {
        WindowRef parentWindow = FindWindowObject(parent);
        if (!parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A child hangs on the given window itself. Another window is owned by that window's root,
        // so passing a button as parent makes the button's top-level window the owner.
        if (child)
            window->parent = parent;
        else
            window->owner = GetAncestor(parent, GA_ROOT);
        window->messageOnly = parentWindow->messageOnly;
    } else if (child) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (child)
        window->id = reinterpret_cast<UINT_PTR>(menu);
    else
        window->menu = menu;
    if (x == CW_USEDEFAULT)
        x = y = child ? 0 : 40;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    // A default width has become 0 by 0 above, so an overlapped window ends up 640 by 480, while a
    // child or popup stays empty.
    if (width == 0 && height == 0 && !child && (style & WS_POPUP) == 0 &&
        windowClass->name != "#32769") {
        width = 640;
        height = 480;
    }
    // Negative sizes count as 0: x = 10 with width = -5 gives left = right = 10.
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    const HWND hwnd = InsertWindowObject(window);
    if (child) {
        std::lock_guard lock(WindowsMutex());
        if (WindowRef p = FindWindowObject(parent))
            p->children.push_back(hwnd);
    }

    CREATESTRUCTA cs{param,
                     instance,
                     menu,
                     parent == HWND_MESSAGE ? nullptr : parent,
                     height,
                     width,
                     y,
                     x,
                     static_cast<LONG>(style),
                     windowName,
                     className,
                     exStyle};
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // destroying is set first so that a DestroyWindow call from the WM_DESTROY handler does
    // nothing. The error is set last so that the teardown cannot overwrite it.
    auto fail = [&]() -> HWND {
        window->destroying = true;
        DestroyTree(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    };
    if (!CallCreateHooks(hwnd, &cbt))
        return fail();
    if (child)
        EnsureWidget(window); // children of a window that shows get their widget at once
    if (DeliverToWindow(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0)
        return fail();
    UpdateWindowFrame(hwnd);
    if (!IsWindow(hwnd))
        return nullptr;
    if (DeliverToWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    if (!IsWindow(hwnd))
        return nullptr; // destroyed by its own WM_CREATE
    window->created = true;
    const SIZE client = ClientSizeOf(*window);
    DeliverToWindow(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    RECT r{};
    {
        std::lock_guard lock(WindowsMutex());
        r = window->rect;
    }
    // WM_MOVE carries the client origin, not the window's corner: a rect at 100, 50 with insets of
    // 4 and 23 reports 104, 73.
    const RECT insets = WindowInsets(*window);
    DeliverToWindow(hwnd, WM_MOVE, 0, MAKELPARAM(r.left + insets.left, r.top + insets.top));
    if (child && (exStyle & WS_EX_NOPARENTNOTIFY) == 0)
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, window->id),
                     reinterpret_cast<LPARAM>(hwnd));
    if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd)) {
        // A child gets the bit and its widget's visibility directly, without WM_SHOWWINDOW. For a
        // top-level window the bit must still be clear here, or ShowWindow would take it as
        // already shown and return.
        if (child) {
            std::lock_guard lock(WindowsMutex());
            window->style |= WS_VISIBLE;
        }
        if (child)
            SyncWidgetVisible(window);
        else
            ShowWindow(hwnd, SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Works on the window's own thread; a call from another one fails with ERROR_ACCESS_DENIED. A
// nested call for a window already being destroyed returns TRUE and does nothing more.
BOOL DestroyWindow(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->threadId != CurrentThreadIdForWindows()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (window->destroying)
        return TRUE;
    window->destroying = true;
    if (window->widget != nullptr)
        window->widget->hide();
    {
        std::lock_guard lock(WindowsMutex());
        window->style &= ~WS_VISIBLE;
    }
    // The parent is told while the handle and id are still valid, before the owned windows and the
    // tree go.
    if ((window->style & WS_CHILD) != 0 && (window->exStyle & WS_EX_NOPARENTNOTIFY) == 0)
        SendMessageA(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, window->id),
                     reinterpret_cast<LPARAM>(hwnd));
    // Owned windows go first.
    for (const WindowRef& other : AllWindowObjects())
        if (other->owner == hwnd && !other->destroying)
            DestroyWindow(other->hwnd);
    DestroyTree(window);
    return TRUE;
}
