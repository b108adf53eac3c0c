/*
 * Keeps menus and accelerator tables as heap objects whose addresses serve as the handles, with a
 * set of live addresses that is consulted before a handle is dereferenced. Menu calls go through
 * MenuOf, or through Locate where an item may be named by command or by position, and edit plain
 * entries that know nothing of Qt. Qt sees them when SetMenu or DrawMenuBar rebuilds a window's
 * bar, or when TrackPopupMenu copies a menu into a temporary QMenu. Choices come back as
 * WM_COMMAND: posted for a popup menu, sent for an accelerator key. One mutex guards the two sets
 * but not the objects' contents.
 */
#include "platform/user/Menus.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Keyboard.h"

namespace {

// With MF_POPUP in flags, popup holds the submenu and id stays 0; otherwise id holds the command
// and popup stays null. The code tests the flag to tell which of the two counts.
struct CMenuEntry {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;
};

// Owns its entries by value, so a pointer or reference to one lasts only until items are next
// inserted or erased. Submenus are separate objects, held by handle.
struct CMenuObject {
    virtual ~CMenuObject() = default;
    bool popup = false;
    std::vector<CMenuEntry> items;
};

struct CAccelObject {
    virtual ~CAccelObject() = default;
    std::vector<ACCEL> entries;
};

// Allocated once and never deleted, like the two sets below, so handles can still be looked up
// while other static objects are being destroyed at exit.
std::recursive_mutex& MenuMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
std::unordered_set<const void*>& Menus()
{
    static auto* menus = new std::unordered_set<const void*>; // with MenuMutex()
    return *menus;
}
std::unordered_set<const void*>& Accels()
{
    static auto* accels = new std::unordered_set<const void*>; // with MenuMutex()
    return *accels;
}

// Compares the address with the live set before using it, so null or a destroyed menu's handle
// gives null without being dereferenced. The lock ends on return: the pointer stays good only
// while nobody destroys the menu.
CMenuObject* MenuOf(HMENU handle)
{
    std::lock_guard lock(MenuMutex());
    return Menus().count(handle) != 0 ? reinterpret_cast<CMenuObject*>(handle) : nullptr;
}

HMENU NewMenu(bool popup)
{
    auto* menu = new CMenuObject;
    menu->popup = popup;
    std::lock_guard lock(MenuMutex());
    Menus().insert(menu);
    return reinterpret_cast<HMENU>(menu);
}

// Finds an item by command (searching submenus) or by position.
CMenuEntry* Locate(HMENU handle, UINT item, UINT flags)
{
    // Checked again at each level of the search, so an entry whose submenu was already destroyed
    // is passed over.
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return nullptr;
    if ((flags & MF_BYPOSITION) != 0)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    // Depth first, and the first match wins: with a submenu holding command 11 placed before a
    // plain item 11, the one in the submenu is found. A popup entry has no command of its own and
    // can be reached by position only.
    for (CMenuEntry& e : menu->items) {
        if ((e.flags & MF_POPUP) == 0 && e.id == item)
            return &e;
        if ((e.flags & MF_POPUP) != 0)
            if (CMenuEntry* inner = Locate(e.popup, item, flags))
                return inner;
    }
    return nullptr;
}

CMenuEntry MakeEntry(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    CMenuEntry e;
    // MF_BYPOSITION says how the caller names a place, not what the item is, so it is not stored.
    e.flags = flags & ~MF_BYPOSITION;
    if ((flags & MF_POPUP) != 0)
        e.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        e.id = static_cast<UINT>(idOrPopup);
    // For bitmap and owner-drawn items the text argument may be a handle or the caller's own data,
    // so it must not be read as a string.
    if (text != nullptr && (flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) == 0)
        e.text = text;
    return e;
}

// Builds each submenu in full before attaching it. Once appended it belongs to its parent and is
// freed by the parent's DestroyMenu. Texts are copied, so the template is not needed afterwards.
void FillFrom(HMENU menu, const KtMenuItem* items, WORD count)
{
    for (WORD i = 0; i < count; ++i) {
        const KtMenuItem& item = items[i];
        if ((item.flags & MF_POPUP) != 0) {
            HMENU sub = NewMenu(true);
            FillFrom(sub, item.children, item.childCount);
            AppendMenuA(menu, item.flags, reinterpret_cast<UINT_PTR>(sub), item.text);
        } else {
            AppendMenuA(menu, item.flags, item.id, item.text);
        }
    }
}

// Copies the menu and its submenus into qmenu, and appends the commands in display order, disabled
// ones included. No signal is connected: each action carries its command as data, which
// TrackPopupMenu reads from the action that exec returns.
void AddToQMenu(QMenu* qmenu, HMENU handle, std::vector<UINT>* commands)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return;
    for (const CMenuEntry& e : menu->items) {
        QString label = QString::fromUtf8(e.text.c_str());
        label.replace('\t', QStringLiteral("    "));
        if ((e.flags & MF_SEPARATOR) != 0) {
            qmenu->addSeparator();
        } else if ((e.flags & MF_POPUP) != 0) {
            AddToQMenu(qmenu->addMenu(label), e.popup, commands);
        } else {
            QAction* action = qmenu->addAction(label);
            action->setData(e.id);
            action->setEnabled((e.flags & (MF_GRAYED | MF_DISABLED)) == 0);
            action->setCheckable((e.flags & MF_CHECKED) != 0);
            action->setChecked((e.flags & MF_CHECKED) != 0);
            commands->push_back(e.id);
        }
    }
}

} // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
BOOL IsMenu(HMENU menu) { return MenuOf(menu) != nullptr ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU handle)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    // Submenus go with their parent; one that must survive has to be taken out with RemoveMenu
    // first. A submenu already destroyed just answers FALSE here.
    for (const CMenuEntry& e : menu->items)
        if ((e.flags & MF_POPUP) != 0)
            DestroyMenu(e.popup);
    {
        // The handle leaves the set before the object is freed, so MenuOf cannot hand out a
        // pointer to freed memory.
        std::lock_guard lock(MenuMutex());
        Menus().erase(menu);
    }
    delete menu;
    return TRUE;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    menu->items.push_back(MakeEntry(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    // Starts at the end, so a command not found among this menu's own items appends the new one.
    size_t index = menu->items.size();
    if ((flags & MF_BYPOSITION) != 0) {
        // A position past the end appends: 99 in a menu of three items gives index 3.
        index = std::min<size_t>(position, menu->items.size());
    } else {
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (menu->items[i].id == position && (menu->items[i].flags & MF_POPUP) == 0)
                index = i;
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(index),
                       MakeEntry(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    // The entry found is replaced whole, so a check mark or grayed state that is not repeated in
    // flags is lost.
    CMenuEntry* e = Locate(handle, position, flags);
    if (e == nullptr)
        return FALSE;
    *e = MakeEntry(flags, idOrPopup, text);
    return TRUE;
}

namespace {
// Shared by RemoveMenu and DeleteMenu, which differ in destroy alone: whether a popup entry's
// submenu is freed or stays alive for the caller, who then owns it.
BOOL Remove(HMENU handle, UINT position, UINT flags, bool destroy)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const CMenuEntry& e = menu->items[i];
        const bool hit = (flags & MF_BYPOSITION) != 0
                             ? i == position
                             : ((e.flags & MF_POPUP) == 0 && e.id == position);
        if (!hit)
            continue;
        // Must come before the erase, because e refers into the vector and would no longer name
        // this entry.
        if (destroy && (e.flags & MF_POPUP) != 0)
            DestroyMenu(e.popup);
        menu->items.erase(menu->items.begin() + static_cast<std::ptrdiff_t>(i));
        return TRUE;
    }
    return FALSE;
}
} // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, false);
}
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, true);
}

int GetMenuItemCount(HMENU handle)
{
    CMenuObject* menu = MenuOf(handle);
    // With -1 for a bad handle, a caller's loop from 0 up to the count does not run at all.
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr || position < 0 || position >= static_cast<int>(menu->items.size()) ||
        (menu->items[position].flags & MF_POPUP) != 0)
        return static_cast<UINT>(-1);
    return menu->items[position].id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    CMenuObject* menu = MenuOf(handle);
    if (menu == nullptr || position < 0 || position >= static_cast<int>(menu->items.size()))
        return nullptr;
    return (menu->items[position].flags & MF_POPUP) != 0 ? menu->items[position].popup : nullptr;
}

int GetMenuStringA(HMENU handle, UINT item, LPSTR buffer, int size, UINT flags)
{
    CMenuEntry* e = Locate(handle, item, flags);
    if (e == nullptr)
        return 0;
    const int n = static_cast<int>(e->text.size());
    // Without a buffer the answer is the full length, not counting the final zero. With one, the
    // text is cut to fit: "Open" gives 4 for a null buffer, and "Op" with result 2 for a size of
    // 3.
    if (buffer == nullptr || size <= 0)
        return n;
    const int copied = std::min(n, size - 1);
    std::memcpy(buffer, e->text.data(), copied);
    buffer[copied] = 0;
    return copied;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags)
{
    CMenuEntry* e = Locate(handle, item, flags);
    if (e == nullptr)
        return static_cast<UINT>(-1);
    UINT state =
        e->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
    // A popup's item count goes above the low byte: a plain submenu with three items gives 0x0310,
    // which is MF_POPUP (0x0010) plus 3 shifted left by 8.
    if ((e->flags & MF_POPUP) != 0)
        state |= static_cast<UINT>(GetMenuItemCount(e->popup)) << 8;
    return state;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT check)
{
    // The check argument carries both the way to find the item (MF_BYPOSITION or by command) and
    // the new state. MF_UNCHECKED is 0, so leaving out MF_CHECKED clears the mark. The result is
    // the old mark, 8 or 0.
    CMenuEntry* e = Locate(handle, item, check);
    if (e == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD old = e->flags & MF_CHECKED;
    e->flags = (e->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable)
{
    CMenuEntry* e = Locate(handle, item, enable);
    if (e == nullptr)
        return -1;
    const BOOL old = static_cast<BOOL>(e->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears grayed and disabled
    // alike.
    e->flags = (e->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// The previous menu is neither destroyed nor returned; a caller who still needs it calls GetMenu
// first. Child windows are refused, since in Win32 their menu value is a control identifier.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window || (window->style & WS_CHILD) != 0)
        return FALSE;
    {
        // The menu is stored first, so that the frame change below already reckons with it. The
        // lock covers just this store and is released before the window is moved or Qt is touched.
        std::lock_guard lock(WindowsMutex());
        window->menu = menu;
    }
    // The window keeps its rectangle; its client area gives the menu bar room.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (OnWidgetThread()) {
        SyncMenuBar(window);
        SyncWidgetGeometry(window);
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window || (window->style & WS_CHILD) != 0)
        return nullptr;
    std::lock_guard lock(WindowsMutex());
    return window->menu;
}

BOOL DrawMenuBar(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return FALSE;
    // Builds the bar anew from the items. This is how changes to the top-level entries reach the
    // screen, as opening a popup refreshes only that popup's own actions.
    if (OnWidgetThread())
        SyncMenuBar(window);
    return TRUE;
}

HMENU LoadMenuFromTemplate(const KtMenuTemplate* menuTemplate)
{
    if (menuTemplate == nullptr)
        return nullptr;
    HMENU menu = CreateMenu();
    FillFrom(menu, menuTemplate->items, menuTemplate->count);
    return menu;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_MENU);
    if (resource == nullptr)
        return nullptr;
    // The resource data is used directly as a KtMenuTemplate. The caller owns the menu made from
    // it and frees it with DestroyMenu.
    return LoadMenuFromTemplate(
        static_cast<const KtMenuTemplate*>(LockResource(LoadResource(instance, resource))));
}

// Gathers the commands on offer, lets the modal hook answer first, and runs a Qt menu only when
// the hook declines and the call is on the widget thread. In the remaining case nothing is chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (MenuOf(menu) == nullptr)
        return FALSE;
    CModalRequest request;
    request.kind = EModalKind::PopupMenu;
    request.owner = owner;
    request.type = flags;
    std::vector<UINT> commands;
    std::unique_ptr<QMenu> qmenu;
    if (OnWidgetThread()) {
        qmenu = std::make_unique<QMenu>();
        AddToQMenu(qmenu.get(), menu, &commands);
    } else {
        // No widgets here: the commands are still offered to the hook.
        std::function<void(HMENU)> collect = [&](HMENU m) {
            for (const CMenuEntry& e : MenuOf(m)->items) {
                if ((e.flags & MF_POPUP) != 0)
                    collect(e.popup);
                else if ((e.flags & MF_SEPARATOR) == 0)
                    commands.push_back(e.id);
            }
        };
        collect(menu);
    }
    request.commands = commands;
    INT_PTR chosen = 0;
    if (!AnswerModal(request, &chosen)) {
        chosen = 0;
        if (qmenu)
            if (QAction* action = qmenu->exec(QPoint(x, y)))
                chosen = static_cast<INT_PTR>(action->data().toUInt());
    }
    // With TPM_RETURNCMD the result is the command itself, or 0 for none, and nothing is posted.
    // Otherwise TRUE means that the menu was handled, even when nothing was chosen.
    if ((flags & TPM_RETURNCMD) != 0)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && (flags & TPM_NONOTIFY) == 0 && owner != nullptr)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0)
        return nullptr;
    auto* table = new CAccelObject;
    // The entries are copied, so the caller's array may go away after the call.
    table->entries.assign(entries, entries + count);
    std::lock_guard lock(MenuMutex());
    Accels().insert(table);
    return reinterpret_cast<HACCEL>(table);
}

namespace {
CAccelObject* AccelOf(HACCEL handle)
{
    std::lock_guard lock(MenuMutex());
    return Accels().count(handle) != 0 ? reinterpret_cast<CAccelObject*>(handle) : nullptr;
}
} // namespace

BOOL DestroyAcceleratorTable(HACCEL handle)
{
    CAccelObject* table = AccelOf(handle);
    if (table == nullptr)
        return FALSE;
    {
        std::lock_guard lock(MenuMutex());
        Accels().erase(table);
    }
    delete table;
    return TRUE;
}

int CopyAcceleratorTableA(HACCEL handle, ACCEL* entries, int count)
{
    CAccelObject* table = AccelOf(handle);
    if (table == nullptr)
        return 0;
    const int n = static_cast<int>(table->entries.size());
    // A null array asks for the number of entries, so a caller can size its buffer and call again.
    if (entries == nullptr)
        return n;
    const int copied = std::min(n, count);
    std::copy_n(table->entries.begin(), copied, entries);
    return copied;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_ACCELERATOR);
    if (resource == nullptr)
        return nullptr;
    const auto* entries = static_cast<const ACCEL*>(LockResource(LoadResource(instance, resource)));
    // The count comes from the resource's size: the bytes of five ACCEL records give 5. An empty
    // resource gives 0, for which no table is made and the result is null.
    return CreateAcceleratorTableA(
        entries, static_cast<int>(SizeofResource(instance, resource) / sizeof(ACCEL)));
}

int TranslateAcceleratorA(HWND hwnd, HACCEL handle, const MSG* msg)
{
    CAccelObject* table = AccelOf(handle);
    if (table == nullptr || msg == nullptr || hwnd == nullptr)
        return 0;
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : table->entries) {
        bool hit;
        if ((a.fVirt & FVIRTKEY) != 0) {
            // Modifiers must match exactly, not merely be present: an entry with FVIRTKEY and
            // FCONTROL for S fires on Ctrl+S but not on Ctrl+Shift+S, where shift is true and
            // FSHIFT is missing.
            hit = keyDown && a.key == msg->wParam && shift == ((a.fVirt & FSHIFT) != 0) &&
                  control == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
        } else {
            // Shift and Control are not compared here, because the character already reflects
            // them: "A" and "a" arrive as different codes.
            hit = character && a.key == msg->wParam && alt == ((a.fVirt & FALT) != 0);
        }
        if (hit) {
            // Sent, so the command has been carried out when the call returns 1 and the message
            // loop can drop the key. The table is not read after this, so the handler may destroy
            // it.
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
