/*
 * Moves control bars between the edges of a frame and floating mini-frames, and lays them out in
 * either place. A drag or a toggle in the dock context ends in the frame's DockControlBar or
 * FloatControlBar, which picks or makes a dock bar and hands the control bar to it. The dock bar
 * then takes the control bar from its former holder, changes its style bits and reparents its
 * window. The bar's m_pDockBar and the dock bar's m_arrBars describe the same link and must change
 * together. Layouts are recalculated only after that move, and an emptied mini-frame is destroyed
 * last.
 */
#include "platform/mfc/CDockBar.h"

#include <algorithm>

#include "platform/mfc/MessageMap.h"
#include "platform/user/Messages.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Keyboard.h"

namespace {

struct SEdge {
    DWORD align;
    UINT id;
};
// The order matters: when no particular dock bar is asked for, the first allowed edge in this
// table wins, top before bottom before left before right.
constexpr SEdge kEdges[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                            {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                            {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                            {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};

// How near an edge of the frame's client area a dragged bar must be let go to dock there.
constexpr int kDockReach = 24;

// The cast is unchecked, so m_pDockBar may only ever hold a CDockBar or null; null passes through.
CDockBar* DockBarOf(CControlBar* bar) { return static_cast<CDockBar*>(bar->m_pDockBar); }

} // namespace

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Only the edge bits of the caller's style are kept, since IsHorizontal later reads the
    // direction from them.
    return CreateBar(pParentWnd, WS_VISIBLE | (dwStyle & CBRS_ALIGN_ANY), nID);
}

bool CDockBar::IsHorizontal() const
{
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

// Safe to repeat for a bar that is already here: it keeps its place in the order and only has its
// style and parent renewed.
void CDockBar::DockControlBar(CControlBar* pBar)
{
    if (pBar == nullptr || m_hWnd == nullptr)
        return;
    // Leaving the old dock bar first keeps the control bar in one list only; otherwise two dock
    // bars would both lay it out.
    if (CDockBar* old = DockBarOf(pBar); old != nullptr && old != this)
        old->RemoveControlBar(pBar);
    if (std::find(m_arrBars.begin(), m_arrBars.end(), pBar) == m_arrBars.end())
        m_arrBars.push_back(pBar);
    pBar->m_pDockBar = this;
    // The old edge must be cleared before the new one is set, or the bar would carry two. A
    // floating bar counts as top-aligned and so is laid out horizontally.
    pBar->m_dwStyle &= ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    pBar->m_dwStyle |=
        m_bFloating ? (CBRS_FLOATING | CBRS_ALIGN_TOP) : (m_dwStyle & CBRS_ALIGN_ANY);
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    // The bar learns of its new place as a change of its frame.
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Drops only the link between the two objects. The bar's window remains a child of this one until
// it is reparented.
bool CDockBar::RemoveControlBar(CControlBar* pBar)
{
    auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pBar);
    if (it == m_arrBars.end())
        return false;
    m_arrBars.erase(it);
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    return true;
}

// Two visible bars of 200x26 and 150x30 on a top edge give 200x56: thicknesses add up, the length
// is the largest. With no visible bar the size is 0x0, so an empty edge takes no room unless it is
// stretched.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    // One row (top, bottom) or column (left, right) per visible bar.
    const bool horizontal = IsHorizontal();
    CSize total(0, 0);
    for (CControlBar* bar : m_arrBars) {
        // Tests the bar's own WS_VISIBLE bit. IsWindowVisible would also depend on the parents,
        // and bars would measure as nothing while the frame is still hidden.
        if (bar->m_hWnd == nullptr || (bar->GetStyle() & WS_VISIBLE) == 0)
            continue;
        const CSize size = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal) {
            total.cy += size.cy;
            total.cx = std::max(total.cx, size.cx);
        } else {
            total.cx += size.cx;
            total.cy = std::max(total.cy, size.cy);
        }
    }
    if (bStretch) {
        if (horizontal)
            total.cx = 32767;
        else
            total.cy = 32767;
    }
    return total;
}

// Must skip the same bars as CalcFixedLayout, or the space reserved and the space used would
// differ.
void CDockBar::LayOutBars()
{
    CRect client;
    GetClientRect(&client);
    const bool horizontal = IsHorizontal() || m_bFloating;
    // Running offset across the thickness: bars 26 and 30 high land at y 0 and 26, each as wide as
    // the client area.
    int at = 0;
    for (CControlBar* bar : m_arrBars) {
        if (bar->m_hWnd == nullptr || (bar->GetStyle() & WS_VISIBLE) == 0)
            continue;
        if (m_bFloating) {
            // A floating bar fills the whole client area, because the mini-frame was already sized
            // to fit it.
            bar->MoveWindow(&client, TRUE);
            continue;
        }
        const CSize size = bar->CalcFixedLayout(FALSE, horizontal);
        if (horizontal) {
            bar->MoveWindow(0, at, client.Width(), size.cy, TRUE);
            at += size.cy;
        } else {
            bar->MoveWindow(at, 0, size.cx, client.Height(), TRUE);
            at += size.cx;
        }
    }
}

void CDockBar::OnSize(UINT, int, int)
{
    Default();
    LayOutBars();
}

// --- the frame's side --------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const SEdge& edge : kEdges) {
        // Edges that already have a dock bar are skipped, so repeated calls can add edges but do
        // not remove or duplicate them.
        if ((dwDockStyle & edge.align) == 0 || GetDockBar(edge.id) != nullptr)
            continue;
        auto* dockBar = new CDockBar;
        if (!dockBar->Create(this, edge.align, edge.id)) {
            delete dockBar;
            continue;
        }
        m_dockBars.push_back(dockBar);
    }
}

CDockBar* CFrameWnd::GetDockBar(UINT nID) const
{
    for (CDockBar* dockBar : m_dockBars)
        if (dockBar->m_hWnd != nullptr && dockBar->GetDlgCtrlID() == static_cast<int>(nID))
            return dockBar;
    return nullptr;
}

// Falls back to the first edge the bar allows when the id is 0 or names no dock bar. With left and
// right allowed and id 0, the left one is taken. If none exists, the bar stays where it is.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (pBar == nullptr)
        return;
    CDockBar* target = nDockBarID != 0 ? GetDockBar(nDockBarID) : nullptr;
    for (const SEdge& edge : kEdges)
        if (target == nullptr && (pBar->m_dwDockStyle & edge.align) != 0)
            target = GetDockBar(edge.id);
    if (target == nullptr)
        return;
    CWnd* oldFrame = nullptr;
    // The mini-frame has to be remembered now, because docking below overwrites the bar's link to
    // it.
    if (CDockBar* old = DockBarOf(pBar); old != nullptr && old->m_bFloating)
        oldFrame = old->GetParent();
    target->DockControlBar(pBar);
    pBar->m_pDockSite = this;
    RecalcLayout();
    // Comes after the bar's window has been reparented; destroying the mini-frame earlier would
    // destroy the bar's window as its child.
    if (oldFrame != nullptr)
        oldFrame->DestroyWindow(); // the empty mini-frame goes (it deletes itself)
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD)
{
    if (pBar == nullptr)
        return;
    CDockBar* old = DockBarOf(pBar);
    if (old != nullptr && old->m_bFloating) {
        // Already floating: its mini-frame moves.
        old->GetParent()->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CString title;
    pBar->GetWindowText(title);
    auto* frame = new CMiniDockFrameWnd;
    if (!frame->Create(this, point, title)) {
        delete frame;
        return;
    }
    // Has to be read before the bar moves. Only a dock bar on an edge reaches this line, so
    // ToggleDocking gets an edge to return to.
    if (old != nullptr && pBar->m_pDockContext != nullptr)
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(old->GetDlgCtrlID());
    frame->m_wndDockBar.DockControlBar(pBar);
    pBar->m_pDockSite = this;
    if (pBar->m_pDockContext != nullptr)
        pBar->m_pDockContext->m_ptMRUFloatPos = point;
    frame->RecalcLayout();
    // SW_SHOWNA shows the mini-frame without activating it, so the frame the user works in stays
    // active. A hidden bar gets a hidden mini-frame.
    frame->ShowWindow((pBar->GetStyle() & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE);
    // The frame closes the gap the bar left at its edge.
    RecalcLayout();
}

// --- the bar's side ----------------------------------------------------------------------

BOOL CControlBar::IsFloating() const
{
    const auto* dockBar = static_cast<const CDockBar*>(m_pDockBar);
    return dockBar != nullptr && dockBar->m_bFloating ? TRUE : FALSE;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // The context is made once and kept through later calls, so the remembered float position and
    // dock bar survive a change of style.
    if ((dwDockStyle & CBRS_ALIGN_ANY) != 0 && m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
}

// --- the mini-frame ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CFrameWnd* owner, CPoint point, LPCTSTR title)
{
    m_pDockSite = owner;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | MFS_4THICKFRAME;
    // The 100 by 100 size is provisional; RecalcLayout fits the window once a bar is inside. Being
    // owned by the frame keeps the popup above it.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(CS_DBLCLKS), title, style, point.x,
                        point.y, 100, 100, owner ? owner->m_hWnd : nullptr, nullptr, nullptr))
        return FALSE;
    return m_wndDockBar.Create(this, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == nullptr || m_wndDockBar.m_hWnd == nullptr)
        return;
    CSize size(0, 0);
    // FloatControlBar makes a new mini-frame for each bar it floats, so the size taken here is
    // that bar's.
    for (CControlBar* bar : m_wndDockBar.m_arrBars)
        size = bar->CalcFixedLayout(FALSE, TRUE);
    // Starts as the wanted client size and is grown by caption and borders. The mini-frame's
    // private style bit is masked out because the system call would not know it.
    CRect outer(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&outer, GetStyle() & ~MFS_4THICKFRAME, FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    // Done explicitly because SetWindowPos sends no WM_SIZE when the size is unchanged, and a
    // newly added bar would then not be placed.
    m_wndDockBar.MoveWindow(&client, TRUE);
    m_wndDockBar.LayOutBars();
}

void CMiniDockFrameWnd::OnSize(UINT, int, int)
{
    Default();
    // WM_SIZE already arrives while the mini-frame itself is being created, before its dock bar
    // has a window.
    if (m_wndDockBar.m_hWnd != nullptr) {
        CRect client;
        GetClientRect(&client);
        m_wndDockBar.MoveWindow(&client, TRUE);
    }
}

// Does not pass the message on: the default answer to WM_CLOSE destroys the window, and the bar's
// window would go with it.
void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar hides it; docking it again brings it back.
    for (CControlBar* bar : m_wndDockBar.m_arrBars)
        if (m_pDockSite != nullptr)
            m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
    ShowWindow(SW_HIDE);
}

// --- the dock context --------------------------------------------------------------------

void CDockContext::ToggleDocking()
{
    CFrameWnd* site = m_pBar->m_pDockSite;
    if (site == nullptr)
        return;
    if (m_pBar->IsFloating()) {
        // An id of 0, when the bar has not left an edge yet, makes the frame choose the first
        // allowed edge.
        site->DockControlBar(m_pBar, m_uMRUDockID);
        return;
    }
    CPoint at = m_ptMRUFloatPos;
    // Both coordinates must be -1 to mean "not yet"; a position such as (-1, 40) is usable on a
    // desktop with several monitors.
    if (at.x == -1 && at.y == -1) {
        CRect rect;
        m_pBar->GetWindowRect(&rect);
        at = rect.TopLeft();
    }
    site->FloatControlBar(m_pBar, at);
}

// Runs its own message loop and returns only when the drag is over. The point must be in screen
// coordinates, as it is compared with the converted mouse positions. The bar itself does not move
// until the button is released.
void CDockContext::StartDrag(CPoint pt)
{
    CFrameWnd* site = m_pBar->m_pDockSite;
    if (site == nullptr || m_pBar->m_hWnd == nullptr)
        return;
    CRect start;
    m_pBar->GetWindowRect(&start);
    m_bDragging = true;
    m_pBar->SetCapture();
    CPoint last = pt;
    bool accepted = false;
    MSG msg;
    // Checking the capture on each round ends the drag when another window takes it.
    while (m_bDragging && ::GetCapture() == m_pBar->m_hWnd && ::GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // Under capture the mouse can be left of or above the window. The signed cast turns a
            // low word of 0xFFFB into -5 instead of 65531.
            POINT p{static_cast<int16_t>(LOWORD(msg.lParam)),
                    static_cast<int16_t>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            last = CPoint(p.x, p.y);
            if (msg.message == WM_LBUTTONUP) {
                accepted = true;
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    m_bDragging = false;
    // Releases the capture only if the bar still has it, so a window that took it over keeps it.
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    if (!accepted)
        return;
    // Let go near an edge of the frame's client area: dock there; elsewhere: float.
    CRect client;
    site->GetClientRect(&client);
    site->ClientToScreen(&client);
    struct SReach {
        DWORD align;
        UINT id;
        bool near;
    };
    // Each test measures the distance to an endless line through the edge. With the client top at
    // y 100, letting go at 120 is near (20) and at 130 is not (30).
    const SReach reaches[] = {
        {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP, std::abs(last.y - client.top) <= kDockReach},
        {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM, std::abs(last.y - client.bottom) <= kDockReach},
        {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT, std::abs(last.x - client.left) <= kDockReach},
        {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT, std::abs(last.x - client.right) <= kDockReach},
    };
    // Limits those lines to the frame's surroundings; otherwise a point level with the top edge
    // but far to the side would dock.
    const bool inside = last.x >= client.left - kDockReach && last.x <= client.right + kDockReach &&
                        last.y >= client.top - kDockReach && last.y <= client.bottom + kDockReach;
    // In a corner the earlier entry wins, so top beats left. The dock bar must exist, because
    // DockControlBar would otherwise fall back to a different edge.
    for (const SReach& reach : reaches)
        if (inside && reach.near && (m_pBar->m_dwDockStyle & reach.align) != 0 &&
            site->GetDockBar(reach.id) != nullptr) {
            site->DockControlBar(m_pBar, reach.id);
            return;
        }
    // Shifts the bar by the mouse's travel: left edge 300, grabbed at 310, released at 450 gives
    // 440.
    site->FloatControlBar(m_pBar, CPoint(start.left + last.x - pt.x, start.top + last.y - pt.y));
}
