// Frame windows: bar layout, command routing, accelerators and idle command updates.
#include "platform/mfc/CFrameWnd.h"

#include <algorithm>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDockBar.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Gdi.h"
#include "platform/user/Menus.h"
#include "platform/user/Resources.h"
#include "platform/win32/Keyboard.h"

// Carries a frame window from creation to its own deletion, and keeps its bars, prompt and menus
// current in between. LoadFrame gathers the resources of one id and calls Create; size changes and
// bar toggles then lead to RecalcLayout, which shares the client area between the bars and the
// pane. Commands go through the frame's map and then to the application. Prompts pass through
// WM_SETMESSAGESTRING, whose handler keeps m_nIDTracking and m_nIDLastMessage in step, and idle
// time compares the two. A frame must be allocated with new, since PostNcDestroy deletes it.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Only a table that LoadFrame loaded is destroyed; one that other code put in m_hAccelTable stays
// with that code. The dock bars are owned and go with the frame.
CFrameWnd::~CFrameWnd()
{
    if (m_bOwnAccel && m_hAccelTable != nullptr)
        DestroyAcceleratorTable(m_hAccelTable);
    for (CDockBar* dockBar : m_dockBars)
        delete dockBar;
}

// Only a null class name is replaced. A caller's own class passes through untouched, and the base
// version is then not called.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        CWnd::PreCreateWindow(cs); // registers the framework's classes
        cs.lpszClass = kAfxFrameOrViewClassName;
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       void*)
{
    // The menu is loaded before the window, so a missing menu resource fails the call while the
    // frame object still exists.
    HMENU menu = nullptr;
    if (lpszMenuName != nullptr) {
        menu = ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
        if (menu == nullptr)
            return FALSE;
    }
    // CW_USEDEFAULT in left stands for the whole size too, because subtracting from it would give
    // a meaningless width. Otherwise left 10 and right 110 give a width of 100.
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    HWND parent = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    // FWS_ADDTOTITLE is a framework flag and not a window style, so it is masked out before the
    // window is made.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~FWS_ADDTOTITLE, rect.left,
                  rect.top, width, height, parent, menu, nullptr)) {
        // A window owns its menu only once it exists, so after a failure the menu has to be freed
        // here.
        if (menu != nullptr)
            ::DestroyMenu(menu);
        return FALSE; // PostNcDestroy has deleted the frame
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    m_nIDHelp = nIDResource;
    std::string title = LoadResourceString(AfxGetResourceHandle(), nIDResource);
    // A resource string "Editor\nDoc" gives the title "Editor". If nothing is left, the
    // application's name is used.
    if (const size_t newline = title.find('\n'); newline != std::string::npos)
        title.erase(newline);
    if (title.empty())
        title = AfxGetAppName();
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    // The menu and the accelerators are optional: each is looked up first, so a missing one is
    // passed over and doesn't make the load fail.
    HINSTANCE menuModule = ::FindResourceModule(name, RT_MENU);
    HINSTANCE accelModule = ::FindResourceModule(name, MAKEINTRESOURCEA(9) /* RT_ACCELERATOR */);
    HACCEL accel = accelModule != nullptr ? ::LoadAcceleratorsA(accelModule, name) : nullptr;
    if (!Create(nullptr, title.c_str(), dwDefaultStyle, rectDefault, pParentWnd,
                menuModule != nullptr ? name : nullptr, 0, pContext)) {
        // The table is held in a local until Create succeeds. After a failure the frame may
        // already be deleted, so this path must not touch any member.
        if (accel != nullptr)
            DestroyAcceleratorTable(accel);
        return FALSE;
    }
    if (accel != nullptr) {
        // The handle and the ownership flag are set together, since the destructor needs both to
        // free the table.
        m_hAccelTable = accel;
        m_bOwnAccel = true;
    }
    if (HINSTANCE iconModule = ::FindResourceModule(name, RT_GROUP_ICON))
        SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(LoadResourceIcon(iconModule, name)));
    return TRUE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) {}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

// A minimized frame has no client area worth dividing, so the layout waits for the size message
// that comes with restoring it.
void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnClose()
{
    DestroyWindow(); // the main frame going ends the loop (WM_NCDESTROY)
}

void CFrameWnd::OnDestroy() { Default(); }

// Nothing may use the frame after this call, which is why it must not live on the stack or inside
// another object.
void CFrameWnd::PostNcDestroy() { delete this; }

// Bars are matched by their window id, and the first match wins. The view commands rely on this,
// as they use the command id as the bar's id.
CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->GetDlgCtrlID() == static_cast<int>(nID))
            return bar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    // Visibility has to change before the layout runs, because the layout skips hidden bars and
    // gives their space to the pane.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

namespace {
// The layout of the bars that are direct children and visible; the pane rectangle left over.
CRect LayOutBars(const CFrameWnd& frame, const std::vector<CControlBar*>& bars, bool move)
{
    CRect client;
    frame.GetClientRect(&client);
    // Each bar cuts its strip from what the earlier ones left, so list order decides who gets the
    // corners. In an 800 by 600 client area, a top bar 30 high and then a left bar 50 wide put the
    // left bar at y 30 to 600 and leave the pane 50, 30, 800, 600.
    for (CControlBar* bar : bars) {
        // A bar that now sits in another window, such as a dock bar or a floating frame, takes no
        // space from this frame directly.
        if (bar->m_hWnd == nullptr || ::GetParent(bar->m_hWnd) != frame.m_hWnd ||
            (bar->GetStyle() & WS_VISIBLE) == 0)
            continue;
        const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        // A bar without any alignment bit is laid out as a top bar.
        const bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 || align == 0;
        const CSize size = bar->CalcFixedLayout(TRUE, horizontal);
        CRect place = client;
        if ((align & CBRS_ALIGN_BOTTOM) != 0) {
            // The limits here and in the other branches keep the remaining rectangle from turning
            // inside out when a bar is larger than the space left.
            place.top = std::max(client.top, client.bottom - size.cy);
            client.bottom = place.top;
        } else if ((align & CBRS_ALIGN_LEFT) != 0) {
            place.right = std::min(client.right, client.left + size.cx);
            client.left = place.right;
        } else if ((align & CBRS_ALIGN_RIGHT) != 0) {
            place.left = std::max(client.left, client.right - size.cx);
            client.right = place.left;
        } else {
            place.bottom = std::min(client.bottom, client.top + size.cy);
            client.top = place.bottom;
        }
        // GetPaneRect passes false to get the same arithmetic without moving a window.
        if (move)
            bar->MoveWindow(&place, TRUE);
    }
    return client;
}
} // namespace

void CFrameWnd::GetPaneRect(CRect& rect) const
{
    rect = LayOutBars(*this, m_listControlBars, false);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == nullptr)
        return;
    const CRect pane = LayOutBars(*this, m_listControlBars, true);
    // The pane is found by its child id at each layout, so a view made later is picked up by the
    // next one; without a view only the bars are placed.
    if (HWND view = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)))
        ::MoveWindow(view, pane.left, pane.top, pane.Width(), pane.Height(), TRUE);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Accelerators get each key message before the base class does, and a translated key goes no
    // further.
    if (m_hAccelTable != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// The application is asked only when the frame's own routing finds no handler, so a handler in the
// frame hides one for the same command in the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The ids differ at the start (AFX_IDS_IDLEMESSAGE against 0), so the first idle pass with a
// status bar shows the idle prompt. Sending it makes them equal, and later passes do nothing until
// m_nIDTracking changes.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The bars update themselves on the same message; the frame brings its prompt up to date.
    if (m_nIDTracking != m_nIDLastMessage && GetControlBar(AFX_IDW_STATUS_BAR) != nullptr)
        SetMessageText(m_nIDTracking);
    return 0;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    std::string text = LoadResourceString(AfxGetResourceHandle(), nID);
    if (const size_t newline = text.find('\n'); newline != std::string::npos)
        text.erase(newline);
    rMessage = text.c_str();
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // SendMessage returns only after the handler has run, so the caller's text needs to live no
    // longer than this call.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam);
    CString text;
    // Literal text wins over an id; with neither, the pane is cleared.
    if (lParam != 0)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (id != 0)
        GetMessageString(id, text);
    CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR);
    // The bar was found by id alone, so its class is checked before the cast.
    if (bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        static_cast<CStatusBar*>(bar)->SetPaneText(0, text);
    const UINT previous = m_nIDLastMessage;
    // Both ids take the same value, so the next idle pass leaves the new prompt alone. Literal
    // text sent by SetMessageText records 0 in both and stays for the same reason.
    m_nIDLastMessage = id;
    m_nIDTracking = id;
    return static_cast<LRESULT>(previous);
}

// A lock key's pane shows its text only while the key is toggled on.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    constexpr int kVkCapital = 0x14;
    constexpr int kVkNumLock = 0x90;
    constexpr int kVkScroll = 0x91;
    const int key = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? kVkCapital
                    : pCmdUI->m_nID == ID_INDICATOR_NUM ? kVkNumLock
                                                        : kVkScroll;
    // The low bit of GetKeyState is the toggle state; the high bit, which says the key is held
    // down, is ignored.
    pCmdUI->Enable((::GetKeyState(key) & 1) != 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (bar == nullptr) {
        // Without such a bar the frame has no answer, so routing goes on and another handler can
        // update the item.
        pCmdUI->m_bContinueRouting = TRUE;
        return;
    }
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    // FALSE marks the command as not handled, so routing can go on to another target.
    if (bar == nullptr)
        return FALSE;
    // The new state is the opposite of the bar's present WS_VISIBLE bit, so the same command shows
    // and hides it.
    ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

// Tool tips of the bars' buttons: the command's string after its first '\n'.
BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && header->code == TTN_NEEDTEXTA) {
        if (CWnd::OnNotify(wParam, lParam, pResult))
            return TRUE; // a handler of the frame's own gave the text
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
        // With TTF_IDISHWND set, idFrom holds a window handle and not an id, so the command id has
        // to be read from that window.
        const UINT id =
            (tip->uFlags & TTF_IDISHWND) != 0
                ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)))
                : static_cast<UINT>(header->idFrom);
        const std::string text = LoadResourceString(AfxGetResourceHandle(), id);
        const size_t newline = text.find('\n');
        // "Open a file\nOpen" gives the tip "Open"; a string without a newline gives an empty tip.
        m_tipText = newline == std::string::npos ? std::string() : text.substr(newline + 1);
        // The tool tip reads this pointer after the handler returns, so the text lives in a member
        // and not in a local. The next request overwrites it.
        tip->lpszText = m_tipText.data();
        tip->szText[0] = '\0';
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// Runs as a popup is about to open, so its items show the current state and not that of the last
// idle pass.
LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM)
{
    HMENU menu = reinterpret_cast<HMENU>(wParam);
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue; // separators and popups
        // A fresh CCmdUI for each item keeps one item's routing and enable state from leaking into
        // the next.
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(count);
        ui.m_hMenu = menu;
        ui.DoUpdate(this, m_bAutoMenuEnable);
    }
    return 0;
}
