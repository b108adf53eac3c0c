// Handle maps, creation, subclassing and message dispatch of CWnd.
#include "platform/mfc/CWnd.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/user/CommonControls.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Gdi.h"

// Ties window handles to CWnd objects, creates and adopts windows, and carries their messages to
// the right object. A window enters the permanent map through Attach, which SubclassWindow calls
// before it points the window at AfxWndProc; in CreateEx a CBT hook does this while the window is
// still being created. From then on AfxWndProc looks the object up, AfxCallWndProc records the
// message for Default, and WindowProc tries OnWndMsg before the procedure the window had earlier.
// Commands, notifications, owner-draw, scroll and colour messages are first offered to the child
// control they concern. WM_NCDESTROY ends the route: the object is detached, then PostNcDestroy
// runs and may delete it.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

const char* const kAfxWndClassName = "AfxWnd";
const char* const kAfxFrameOrViewClassName = "AfxFrameOrView";

namespace {

// The permanent map is process-wide so that any thread may look a window's object up.
std::mutex& PermanentMutex()
{
    // Allocated once and never freed, like the map below, so a CWnd destroyed during static
    // destruction can still lock it and look itself up.
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::unordered_map<HWND, CWnd*>& PermanentMap() // with PermanentMutex()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// Temporary objects are per thread and die with the thread at the latest.
struct CTempMap {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> windows;
    virtual ~CTempMap()
    {
        for (auto& [hwnd, wnd] : windows)
            wnd->m_hWnd = nullptr; // never destroys a window it does not own
    }
};
CTempMap& TempMap()
{
    thread_local CTempMap map;
    return map;
}

// The message being handled on this thread, for Default().
struct CCurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Points into the stack frame of the innermost AfxCallWndProc on this thread; null while no
// message is being dispatched.
thread_local CCurrentMessage* tCurrentMessage = nullptr;

// The object waiting for the next window created on this thread. HookWindowCreate sets it and
// AfxCbtHook takes it, so null after CreateWindowExA means that the hook ran for it.
thread_local CWnd* tWndInit = nullptr;

// The creation hook of this thread, installed on first use and removed when the thread ends.
struct CCreateHook {
    HHOOK hook = nullptr;
    virtual ~CCreateHook()
    {
        if (hook != nullptr)
            UnhookWindowsHookEx(hook);
    }
};
thread_local CCreateHook tCreateHook;

void EnsureFrameworkClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        // AfxWndProc is put in per window by SubclassWindow, not by the class, so for these
        // classes the procedure saved in m_pfnSuper is the default one.
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kAfxWndClassName;
        RegisterClassA(&wc);
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // Win32 accepts a system colour index plus one as a class brush; the added one keeps
        // colour index 0 apart from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kAfxFrameOrViewClassName;
        RegisterClassA(&wc);
    });
}

} // namespace

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex mutex;
    // Holds pointers to strings, not strings: when the vector grows only the pointers move, so
    // names handed out earlier keep their address.
    static auto* names =
        new std::vector<std::unique_ptr<std::string>>; // with mutex; names live for the process
    // The name spells out all four arguments, so equal arguments find the same class again. With a
    // 32-bit style and 64-bit pointers printed with 0x, the longest name is 4 + 8 + 3 + 3 * 18 =
    // 69 characters.
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "Afx:%x:%p:%p:%p", nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    std::lock_guard lock(mutex);
    for (const auto& name : *names)
        if (*name == buffer)
            return name->c_str();
    names->push_back(std::make_unique<std::string>(buffer));
    WNDCLASSA wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = names->back()->c_str();
    RegisterClassA(&wc);
    return names->back()->c_str();
}

CWnd* AfxWndFromHandle(HWND hwnd) { return CWnd::FromHandle(hwnd); }

// ---- handle maps ----

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    // The lock covers the map, not the object found: the pointer is good only as long as its owner
    // keeps the object alive.
    std::lock_guard lock(PermanentMutex());
    auto it = PermanentMap().find(hwnd);
    return it != PermanentMap().end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hwnd))
        return permanent;
    auto& temps = TempMap().windows;
    // One temporary object serves each unowned handle, so repeated calls on a thread give the same
    // pointer until DeleteTempMap or Attach drops it.
    auto& slot = temps[hwnd];
    if (!slot)
        slot = std::make_unique<CWnd>(hwnd);
    return slot.get();
}

void CWnd::DeleteTempMap()
{
    CTempMap& map = TempMap();
    // With the handle cleared, ~CWnd skips its map lookup and leaves the window alone. Pointers to
    // temporary objects that FromHandle gave out on this thread dangle after this.
    for (auto& [hwnd, wnd] : map.windows)
        wnd->m_hWnd = nullptr;
    map.windows.clear();
}

// A refusal changes nothing. emplace does not overwrite an entry, so when two threads attach the
// same handle only one of them becomes its owner.
BOOL CWnd::Attach(HWND hwnd)
{
    if (hwnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    {
        std::lock_guard lock(PermanentMutex());
        if (!PermanentMap().emplace(hwnd, this).second)
            return FALSE;
    }
    m_hWnd = hwnd;
    // A temporary object of the same window must not outlive its meaning.
    auto& temps = TempMap().windows;
    // Only this thread's map is searched; a temporary object that another thread holds for the
    // window stays until that thread drops it.
    if (auto it = temps.find(hwnd); it != temps.end()) {
        it->second->m_hWnd = nullptr;
        temps.erase(it);
    }
    return TRUE;
}

// Removes the map entry only if it names this object, so detaching a temporary object leaves the
// real owner registered. The window procedure is not put back here; UnsubclassWindow does that
// first.
HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        std::lock_guard lock(PermanentMutex());
        auto it = PermanentMap().find(hwnd);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    // Attach comes before the procedure is switched, so the first message to reach AfxWndProc
    // already finds this object.
    if (!::IsWindow(hwnd) || !Attach(hwnd))
        return FALSE;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window detached without restoring its procedure still runs AfxWndProc. Saving that as
    // m_pfnSuper would make DefWindowProc call AfxWndProc, which would dispatch to this object
    // again without end.
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return FALSE;
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    // With nothing saved, the window keeps AfxWndProc, which uses DefWindowProcA once the object
    // has left the map.
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

CWnd::~CWnd()
{
    // Only the registered owner destroys the window; a temporary object fails this test.
    // Unsubclassing first sends WM_DESTROY and WM_NCDESTROY to the old procedure instead of into
    // an object already being destroyed.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // The window goes with its object; its last messages find no object any more.
        HWND hwnd = m_hWnd;
        UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

// ---- creation ----

LRESULT AfxCbtHook(int code, WPARAM wParam, LPARAM)
{
    if (code != HCBT_CREATEWND || tWndInit == nullptr)
        return 0;
    CWnd* pWnd = tWndInit;
    // Cleared before subclassing so that one window only takes the object. Children created later
    // by its WM_CREATE handler raise the hook too and must pass through untouched.
    tWndInit = nullptr;
    pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
    return 0;
}

// The hook goes in once per thread and stays there; after that, only the waiting object changes
// from one creation to the next.
void CWnd::HookWindowCreate(CWnd* pWnd)
{
    if (tCreateHook.hook == nullptr)
        tCreateHook.hook =
            ::SetWindowsHookExA(WH_CBT, &AfxCbtHook, nullptr, GetCurrentThreadIdForWindows());
    tWndInit = pWnd;
}

bool CWnd::UnhookWindowCreate()
{
    const bool taken = tWndInit == nullptr;
    // Withdraws an object that was not taken, so that an unrelated window created later cannot
    // claim it.
    tWndInit = nullptr;
    return taken;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        EnsureFrameworkClasses();
        cs.lpszClass = kAfxWndClassName;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    // No PostNcDestroy on this path: the object still has its earlier window, so its life is not
    // over.
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = nullptr;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    // The result stays in a local because the object may be gone by now: when WM_CREATE is
    // refused, WM_NCDESTROY arrives inside this call and PostNcDestroy may delete this.
    HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                  static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!UnhookWindowCreate())
        PostNcDestroy(); // the window never reached this object (a failed creation ends the same
                         // way)
    return hwnd != nullptr;
}

// Turns edges into a size: {10, 20, 110, 70} gives x 10, y 20, width 100, height 50. The id
// travels in the menu argument, which Win32 reads as the control id of a child window.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow()
{
    HWND hwnd = m_hWnd;
    if (hwnd == nullptr)
        return FALSE;
    // Noted before the call, because the object may delete itself during it. The check afterwards
    // only compares the pointer with the map, so it touches no member unless the object is still
    // registered.
    const bool permanent = FromHandlePermanent(hwnd) == this;
    const BOOL result = ::DestroyWindow(hwnd);
    // A window attached without subclassing never saw WM_NCDESTROY reach this object.
    if (permanent && FromHandlePermanent(hwnd) == this)
        Detach();
    return result;
}

void CWnd::PostNcDestroy() {}

// The thread's main window going ends the thread's loop.
void AfxMainWindowGone(CWnd* pWnd)
{
    CWinThread* thread = AfxGetThread();
    if (thread != nullptr && thread->m_pMainWnd == pWnd) {
        // Once cleared, a repeated call for the same object no longer matches and posts no second
        // quit message.
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CWnd::OnNcDestroy()
{
    EnableToolTips(FALSE); // the tool tip goes with its window
    HWND hwnd = m_hWnd;
    AfxMainWindowGone(this);
    // Must run while m_hWnd and m_pfnSuper are still set, since it needs both to pass WM_NCDESTROY
    // to the window's own procedure.
    Default();
    // Puts the old procedure back only if AfxWndProc is still on top; otherwise this would cut out
    // a procedure that somebody installed later.
    if (m_pfnSuper != nullptr &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Detaching comes before PostNcDestroy, so an override that deletes the object reaches ~CWnd
    // with a null handle and the dying window is not destroyed again.
    Detach();
    PostNcDestroy(); // may delete this
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- dispatch ----

void AfxMainWindowGone(CWnd* pWnd);

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CCurrentMessage current{hwnd, message, wParam, lParam};
    // Handlers can cause nested messages. If a WM_SIZE handler triggers WM_PAINT and then calls
    // Default, the restored record makes Default send WM_SIZE.
    CCurrentMessage* previous = tCurrentMessage;
    tCurrentMessage = &current;
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    tCurrentMessage = previous;
    // WindowProc may have deleted the object, so pWnd is compared with the map entry before it is
    // used. After the normal OnNcDestroy the lookup gives null and this block does nothing.
    if (message == WM_NCDESTROY) {
        // A handler that did not pass WM_NCDESTROY on still lets the object go.
        if (CWnd* still = CWnd::FromHandlePermanent(hwnd); still == pWnd) {
            AfxMainWindowGone(pWnd);
            pWnd->m_pfnSuper = nullptr;
            pWnd->Detach();
            pWnd->PostNcDestroy();
        }
    }
    return result;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hwnd);
    if (pWnd == nullptr)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    return AfxCallWndProc(pWnd, hwnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProcA is needed because the saved value can be a special handle instead of a
    // function address, for example when ANSI and Unicode procedures meet.
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Sends the recorded message, not the handler's arguments, so changing those has no effect. A
    // colour message goes out in its original form, not as the WM_CTLCOLOR that OnWndMsg made of
    // it.
    if (tCurrentMessage == nullptr || m_hWnd == nullptr)
        return 0;
    return DefWindowProc(tCurrentMessage->message, tCurrentMessage->wParam,
                         tCurrentMessage->lParam);
}

namespace {
bool IsCtlColorMessage(UINT message)
{
    // The seven colour messages have consecutive numbers, 0x0132 to 0x0138, so two comparisons
    // cover them.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}
} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT scratch = 0;
    LRESULT& result = pResult != nullptr ? *pResult : scratch;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        result = 0;
        return OnNotify(wParam, lParam, &result);
    }
    AFX_CTLCOLOR ctl{};
    UINT mapped = message;
    // All colour messages share one map entry, and the difference tells the kind:
    // WM_CTLCOLORSTATIC gives 0x0138 - 0x0132 = 6. ctl is declared outside this block because
    // lParam points to it until the handler returns.
    if (IsCtlColorMessage(message)) {
        ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
               message - WM_CTLCOLORMSGBOX};
        mapped = WM_CTLCOLOR;
        lParam = reinterpret_cast<LPARAM>(&ctl);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(mapped, 0, 0);
    if (entry == nullptr)
        return FALSE;
    AFX_MSGARGS args;
    args.message = mapped;
    args.wParam = wParam;
    args.lParam = lParam;
    // A matching entry counts as handled whatever the handler does, so a handler that also wants
    // the default treatment must call Default itself.
    entry->pfnCall(this, args);
    result = args.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        if (nID == 0)
            return FALSE;
        // The high word is 0 for a menu and 1 for an accelerator; replacing both lets one handler
        // serve the two.
        nCode = CN_COMMAND; // menus and accelerators
    } else {
        LRESULT ignored = 0;
        if (ReflectLastMsg(hWndCtrl, WM_COMMAND, wParam, lParam, &ignored))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    if (header->hwndFrom != nullptr &&
        ReflectLastMsg(header->hwndFrom, WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, header};
    UINT id = static_cast<UINT>(header->idFrom);
    // A tool tip names a window tool by its handle: its handlers see the window's control id.
    // (The platform's tool tips ask in the ANSI form only.)
    if (header->code == TTN_NEEDTEXTA &&
        (reinterpret_cast<TOOLTIPTEXTA*>(lParam)->uFlags & TTF_IDISHWND) != 0)
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    // WM_NOTIFY in the high word keeps notification codes apart from command codes: NM_CLICK (-2)
    // has the low word 0xFFFE and becomes 0x004EFFFE.
    return OnCmdMsg(id, static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)), &notify,
                    nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult)
{
    // Only a permanent object can have handlers of its own; for other controls FALSE tells the
    // parent to go on with the message.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (child == nullptr)
        return FALSE;
    return child->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        // Id 0 is used because the control is handling its own message. The added WM_REFLECT_BASE
        // separates it from commands that the control receives from its own children.
        return OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                        nullptr, nullptr);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT scratch = 0;
        AFX_NOTIFY notify{pResult != nullptr ? pResult : &scratch, header};
        return OnCmdMsg(
            0, static_cast<int>(MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY)),
            &notify, nullptr);
    }
    // These go through the control's message map under a shifted number; with no entry OnWndMsg
    // answers FALSE and the parent takes over. WM_CTLCOLOR arrives here with the AFX_CTLCOLOR that
    // OnCtlColor packed.
    case WM_CTLCOLOR:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

// The parent's default handlers give the control its reflected message first.
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item)
{
    LRESULT result = 0;
    if (item == nullptr ||
        !ReflectLastMsg(item->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(item->CtlID),
                        reinterpret_cast<LPARAM>(item), &result))
        Default();
}

void CWnd::OnMeasureItem(int nID, MEASUREITEMSTRUCT* item)
{
    LRESULT result = 0;
    // MEASUREITEMSTRUCT carries no window handle, so the control is found by its id. Id 0 stands
    // for a menu, which has no control to ask.
    HWND control = nID != 0 ? ::GetDlgItem(m_hWnd, nID) : nullptr;
    if (control == nullptr || !ReflectLastMsg(control, WM_MEASUREITEM, static_cast<WPARAM>(nID),
                                              reinterpret_cast<LPARAM>(item), &result))
        Default();
}

int CWnd::OnCompareItem(int nID, COMPAREITEMSTRUCT* item)
{
    LRESULT result = 0;
    if (item != nullptr && ReflectLastMsg(item->hwndItem, WM_COMPAREITEM, static_cast<WPARAM>(nID),
                                          reinterpret_cast<LPARAM>(item), &result))
        return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int nID, DELETEITEMSTRUCT* item)
{
    LRESULT result = 0;
    if (item == nullptr || !ReflectLastMsg(item->hwndItem, WM_DELETEITEM, static_cast<WPARAM>(nID),
                                           reinterpret_cast<LPARAM>(item), &result))
        Default();
}

void CWnd::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    // A null scroll bar means the window's own standard bar, so there is no control to reflect to
    // and the message goes to Default.
    LRESULT result = 0;
    if (pScrollBar == nullptr ||
        !ReflectLastMsg(pScrollBar->m_hWnd, WM_HSCROLL, MAKEWPARAM(nSBCode, nPos),
                        reinterpret_cast<LPARAM>(pScrollBar->m_hWnd), &result))
        Default();
}

void CWnd::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    LRESULT result = 0;
    if (pScrollBar == nullptr ||
        !ReflectLastMsg(pScrollBar->m_hWnd, WM_VSCROLL, MAKEWPARAM(nSBCode, nPos),
                        reinterpret_cast<LPARAM>(pScrollBar->m_hWnd), &result))
        Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // The handler's arguments are already unpacked, so the raw DC and the colour kind are taken
    // again from the recorded message: WM_CTLCOLOREDIT gives 0x0133 - 0x0132 = 1.
    if (pWnd != nullptr && tCurrentMessage != nullptr) {
        AFX_CTLCOLOR ctl{pWnd->m_hWnd, reinterpret_cast<HDC>(tCurrentMessage->wParam),
                         tCurrentMessage->message - WM_CTLCOLORMSGBOX};
        if (ReflectLastMsg(pWnd->m_hWnd, WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), &result))
            return reinterpret_cast<HBRUSH>(result);
    }
    return reinterpret_cast<HBRUSH>(Default());
}
