// CWnd's thin members over the window functions.
#include <cstring>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/Menus.h"

// Passes m_hWnd on to the global window functions, so results and failures are largely those of
// the functions themselves. Where such a function answers with a window, the handle goes through
// FromHandle: the caller gets the permanent object, a temporary one that must not be kept beyond
// the thread's idle point, or null. The parts with logic of their own are the walk over
// descendants, style changes, text reading, centring, data exchange and the command update of
// dialog controls.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) const
{
    // The children are collected before anything is sent, because a handler may destroy, add or
    // reorder siblings and a walk by GW_HWNDNEXT would then lose its place.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        // An earlier message may have destroyed this child. The second check below covers a child
        // that its own message destroyed.
        if (!::IsWindow(child))
            continue;
        ::SendMessageA(child, message, wParam, lParam);
        if (bDeep && ::IsWindow(child)) {
            // Borrows the handle just to call the method on the child and is never registered in a
            // map. Clearing the handle afterwards leaves ~CWnd nothing to do.
            CWnd temp(child);
            temp.SendMessageToDescendants(message, wParam, lParam, TRUE);
            temp.m_hWnd = nullptr;
        }
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, index));
    // Bits are removed before others are added, so a bit in both masks ends up set: style 6,
    // remove 2, add 3 gives 4 | 3 = 7.
    const DWORD updated = (style & ~remove) | add;
    // FALSE means that nothing changed; in that case SetWindowPos is skipped too, even with
    // nonzero flags.
    if (style == updated)
        return FALSE;
    ::SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(updated));
    // Lets a caller pass SWP_FRAMECHANGED so that the new style shows in the frame. The fixed
    // flags make SetWindowPos ignore the zero position and size.
    if (flags != 0)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID)
{
    // The answer is the previous id, as SetWindowLongPtrA returns the value it replaces.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(
        ::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetOwner() const
{
    // The owner is kept as a handle, so it is looked up anew on each call; without one set by
    // SetOwner the parent takes its place.
    return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent();
}
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame never finds itself. Only permanent objects are examined,
    // since a temporary one is a plain CWnd and cannot be a CFrameWnd. For a popup ::GetParent
    // gives the owner, so the search can go on from a dialog to the frame that owns it.
    for (HWND parent = ::GetParent(m_hWnd); parent != nullptr; parent = ::GetParent(parent)) {
        CWnd* wnd = FromHandlePermanent(parent);
        if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const
{
    // The reported length leaves out the terminator but the size passed to GetWindowTextA includes
    // it: 5 characters need a size of 6. The length can also be larger than the real text, so
    // ReleaseBuffer measures the string again.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    char* buffer = rString.GetBuffer(length);
    ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control leaves an empty string together with the answer 0.
    rString.Empty();
    HWND item = ::GetDlgItem(m_hWnd, nID);
    if (item == nullptr)
        return 0;
    CWnd temp(item);
    temp.GetWindowText(rString);
    temp.m_hWnd = nullptr;
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT,
                   reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr),
                   bRedraw);
}
CFont* CWnd::GetFont() const
{
    auto font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    // A null answer to WM_GETFONT means that the control draws with the system font, for which
    // there is no handle to wrap.
    return font != nullptr ? CFont::FromHandle(font) : nullptr;
}
CMenu* CWnd::GetMenu() const
{
    HMENU menu = ::GetMenu(m_hWnd);
    return menu != nullptr ? CMenu::FromHandle(menu) : nullptr;
}
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null handle is the same as HWND_TOP, so a null pWndInsertAfter raises the window unless
    // nFlags has SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x,
                          y, cx, cy, nFlags);
}
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
// Treats the rectangle as two points, left/top and right/bottom, and converts each in place; this
// relies on RECT storing those pairs next to each other in the order of POINT.
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&lpRect->right));
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&lpRect->right));
}
// Passes the rectangle as two points in one call. Win32 treats a count of two as a rectangle and
// keeps left and right in order when one of the windows is mirrored. A null pwndTo maps to screen
// coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr,
                      reinterpret_cast<POINT*>(lpRect), 2);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT mine;
    ::GetWindowRect(m_hWnd, &mine);
    // The primary screen serves when there is no window to centre on. A child uses the client
    // area, since its position is given in its parent's client coordinates; other windows use the
    // screen rectangle.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND around = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    const bool child = (GetStyle() & WS_CHILD) != 0;
    if (child && around != nullptr)
        ::GetClientRect(around, &area);
    else if (around != nullptr)
        ::GetWindowRect(around, &area);
    // A 200 by 100 window in an area from (100, 50) to (700, 450) goes to x = 100 + (600 - 200) /
    // 2 = 300 and y = 50 + (400 - 100) / 2 = 200. A window larger than the area gets a negative
    // offset and sticks out on both sides.
    const int width = mine.right - mine.left;
    const int height = mine.bottom - mine.top;
    ::SetWindowPos(m_hWnd, nullptr, area.left + ((area.right - area.left) - width) / 2,
                   area.top + ((area.bottom - area.top) - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The direction travels in dx and the outcome comes back in it: if m_bFailed is set when the
    // virtual exchange returns, the answer is FALSE.
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

namespace {
// What an update handler sets on a dialog control: enabled state, check state.
class CControlCmdUI : public CCmdUI {
public:
    // Like the other overrides here, calls the base version first so that its own handling still
    // takes place, then changes the control's window at once.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        ::EnableWindow(m_hControl, bOn);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        ::SendMessageA(m_hControl, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
    void SetText(LPCTSTR text) override
    {
        CCmdUI::SetText(text);
        ::SetWindowTextA(m_hControl, text);
    }
    // Borrowed from the window walk; UpdateDialogControls sets it before DoUpdate, as the
    // overrides act on it.
    HWND m_hControl = nullptr;
};
} // namespace

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Labels and similar controls commonly share the id -1, and 0 is also what GetDlgCtrlID
        // gives on failure, so neither can name a command.
        if (id == 0 || id == -1)
            continue;
        CControlCmdUI ui;
        ui.m_nID = static_cast<UINT>(id);
        ui.m_hControl = child;
        // Only push buttons are disabled for want of a handler; other controls work by themselves.
        char name[16] = {0};
        ::GetClassNameA(child, name, sizeof(name));
        // The kind of a button is a number in the low four bits, not a set of flags:
        // BS_AUTOCHECKBOX is 3, so a plain test of the BS_DEFPUSHBUTTON bit (1) would match it.
        const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE)) & BS_TYPEMASK;
        // The class must be checked as well, because the same bits mean other things elsewhere: a
        // centred edit control has ES_CENTER, also 1.
        const bool pushButton = std::strcmp(name, WC_BUTTONA) == 0 &&
                                (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
        // Handlers in pTarget are asked for every control that has a usable id; the push button
        // test only decides whether the lack of a handler disables it.
        ui.DoUpdate(pTarget, bDisableIfNoHandler && pushButton);
    }
}
