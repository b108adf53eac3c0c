/*
 * Keeps the process-wide tables of windows and window classes, and works out how much of a window
 * is frame and how much is client area. Lookups hand out shared references, so an object stays
 * usable for its holder after it has left the table. Frame widths come from the styles unless
 * UpdateWindowFrame has stored a child's own answer; WindowInsets adds the menu bar to them, and
 * ClientSizeOf takes the sum off the window rectangle.
 */
#include "platform/user/WindowObject.h"

#include <QImage>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/user/Menus.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/SystemMetrics.h"

// Defined here, where QImage is a complete type: the header only declares it, and the unique_ptr
// members need the full type to delete their images.
CWindowObject::~CWindowObject() = default;

namespace {

// Makes names that differ only in case the same key, so \"Edit\" and \"EDIT\" cannot both be
// registered.
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct Tables {
    std::unordered_map<uintptr_t, WindowRef> windows;
    std::map<std::string, std::shared_ptr<CWindowClass>, CaseLess> classes;
    // Handle values step by 4 from 0x10000 so they never look like MAKEINTRESOURCE values.
    uintptr_t nextHandle = 0x10000;
};

Tables& GetTables()
{
    static Tables* tables =
        new Tables; // lives to process end: windows may outlive static destructors
    return *tables;
}

} // namespace

std::recursive_mutex& WindowsMutex()
{
    // Recursive because code that already holds the lock calls FindWindowObject, which takes it
    // again. Never freed, like the tables it guards.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

DWORD CurrentThreadIdForWindows() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

WindowRef FindWindowObject(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    auto& windows = GetTables().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : it->second;
}

HWND InsertWindowObject(const WindowRef& window)
{
    std::lock_guard lock(WindowsMutex());
    Tables& tables = GetTables();
    const uintptr_t value = tables.nextHandle;
    tables.nextHandle += 4;
    // The handle is set before the object enters the table, so a lookup cannot find a window
    // without one. The first window gets 0x10000, the next 0x10004.
    window->hwnd = reinterpret_cast<HWND>(value);
    tables.windows[value] = window;
    return window->hwnd;
}

void RemoveWindowObject(HWND hwnd)
{
    WindowRef keep; // released after the lock, so the object's destructor runs unlocked
    {
        std::lock_guard lock(WindowsMutex());
        auto& windows = GetTables().windows;
        auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
        if (it != windows.end()) {
            keep = it->second;
            windows.erase(it);
        }
    }
}

// A snapshot that callers can walk without the lock while windows come and go. Its order is that
// of the hash table, not z-order.
std::vector<WindowRef> AllWindowObjects()
{
    std::lock_guard lock(WindowsMutex());
    std::vector<WindowRef> result;
    for (auto& entry : GetTables().windows)
        result.push_back(entry.second);
    return result;
}

std::shared_ptr<CWindowClass> FindWindowClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    auto& classes = GetTables().classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

std::shared_ptr<CWindowClass> FindWindowClassByAtom(ATOM atom)
{
    std::lock_guard lock(WindowsMutex());
    for (auto& entry : GetTables().classes)
        if (entry.second->atom == atom)
            return entry.second;
    return nullptr;
}

bool AddWindowClass(const std::shared_ptr<CWindowClass>& windowClass)
{
    std::lock_guard lock(WindowsMutex());
    // An existing entry is left untouched and the result is then false.
    return GetTables().classes.emplace(windowClass->name, windowClass).second;
}

bool RemoveWindowClass(const char* name)
{
    std::lock_guard lock(WindowsMutex());
    // Drops only the table's reference; windows of the class hold their own and keep it alive. The
    // name must not be null, since a string key is built from it.
    return GetTables().classes.erase(name) > 0;
}

RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    // Only one of these three edges applies, the thickest style first. WS_CAPTION includes the
    // WS_DLGFRAME bit, so a captioned window without WS_THICKFRAME gets the dialog edge.
    LONG edge = 0;
    if ((style & WS_THICKFRAME) != 0)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if ((style & WS_BORDER) != 0)
        edge = GetSystemMetrics(SM_CXBORDER);
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        edge += GetSystemMetrics(SM_CXEDGE);
    if ((exStyle & WS_EX_STATICEDGE) != 0)
        edge += GetSystemMetrics(SM_CXBORDER);
    LONG top = edge;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain
    // nonzero test would give bordered windows a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    return RECT{edge, top, edge, edge};
}

int MenuBarHeight(const CWindowObject& window)
{
    return (window.style & WS_CHILD) == 0 && window.menu != nullptr && IsMenu(window.menu)
               ? GetSystemMetrics(SM_CYMENU)
               : 0;
}

RECT FrameInsets(const CWindowObject& window)
{
    return window.customFrame ? window.frameInsets : NonClientInsets(window.style, window.exStyle);
}

void UpdateWindowFrame(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return;
    RECT rect;
    bool child;
    {
        std::lock_guard lock(WindowsMutex());
        rect = window->rect;
        child = (window->style & WS_CHILD) != 0;
    }
    // The handler receives the window rectangle and shrinks it in place to the client area.
    RECT client = rect;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    std::lock_guard lock(WindowsMutex());
    // The window may have been destroyed while it handled the message.
    if (!FindWindowObject(hwnd))
        return;
    const RECT standard = NonClientInsets(window->style, window->exStyle);
    // Turns the answer into widths: window {10, 10, 110, 60} and client {13, 15, 107, 57} give 3,
    // 5, 3, 3. A client edge outside the window counts as 0.
    const RECT answer{std::max<LONG>(0, client.left - rect.left),
                      std::max<LONG>(0, client.top - rect.top),
                      std::max<LONG>(0, rect.right - client.right),
                      std::max<LONG>(0, rect.bottom - client.bottom)};
    const bool custom = child && !EqualRect(&answer, &standard);
    window->customFrame = custom;
    window->frameInsets = custom ? answer : RECT{};
    window->frameDirty = true;
}

RECT WindowInsets(const CWindowObject& window)
{
    RECT insets = FrameInsets(window);
    insets.top += MenuBarHeight(window);
    return insets;
}

SIZE ClientSizeOf(const CWindowObject& window)
{
    const RECT insets = WindowInsets(window);
    const LONG w = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG h = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // A window smaller than its frame has an empty client area: 5 wide with edges of 4 gives 0,
    // not -3.
    return SIZE{std::max<LONG>(0, w), std::max<LONG>(0, h)};
}
