/*
 * Hosts a dialog in a dockable bar that draws and hit-tests its own grip, buttons and resize edge.
 * OnWindowPosChanged records in mDockBarId which dock bar holds the window, and OnNcCalcSize uses
 * that id to place the edge and shrink the client area. OnNcHitTest turns the stored rectangles
 * into hit codes, which OnNcLButtonDown turns into hiding, docking, dragging or tracking. Tracking
 * ends in StopTracking, which changes the stored docked size and has the frame lay itself out
 * again, and the layout methods then report that size. The rectangles are in window coordinates,
 * so screen and client points are converted first.
 */
#include "appkit/CCoolDialogBar.h"

#include <algorithm>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDockBar.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Gdi.h"
#include "platform/user/Messages.h"
#include "platform/user/Styles.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WindowFunctions.h"

namespace {

// The halves are sign-extended because a point can be negative, for instance on a monitor left of
// the primary one: a low word of 0xFFF6 becomes -10, not 65526.
CPoint PointOf(LPARAM lParam)
{
    return CPoint(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
}

bool IsDockedOn(UINT id)
{
    return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT ||
           id == AFX_IDW_DOCKBAR_BOTTOM;
}

// The halftone brush the edge's outline is inverted with: a checker of single pixels.
HBRUSH HalftoneBrush()
{
    // Made on first use and kept for the life of the process. The bitmap can go at once, since a
    // pattern brush does not need it after creation.
    static HBRUSH brush = [] {
        static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH made = CreatePatternBrush(bitmap);
        DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

} // namespace

CCoolDialogBar::CCoolDialogBar()
    : mHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)), mShadow(GetSysColor(COLOR_BTNSHADOW)),
      mMinWindowWidth(GetSystemMetrics(SM_CXMIN)), mMinWindowHeight(GetSystemMetrics(SM_CYMIN)),
      mSmallCaption(GetSystemMetrics(SM_CYSMCAPTION))
{
    mBackground.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

CCoolDialogBar::~CCoolDialogBar() { mBackground.DeleteObject(); }

BOOL CCoolDialogBar::Create(CWnd* parent, CDialog* dialog, const char* title, UINT templateId,
                            DWORD style)
{
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                              static_cast<HBRUSH>(mBackground.GetSafeHandle()));
    if (!CreateBar(parent, style, 0, windowClass))
        return FALSE;
    // Only the CBRS bits are kept; IsDocked and LayOutGripper read the floating and alignment
    // flags from here.
    m_dwStyle = style & CBRS_ALL;
    SetWindowText(title ? title : "");
    if (dialog != nullptr) {
        dialog->Create(templateId, this);
        mDialog = dialog;
        if (dialog->GetSafeHwnd() != nullptr) {
            CRect rect;
            dialog->GetWindowRect(&rect);
            const int w = rect.Width();
            const int h = rect.Height();
            mFloatingSize = CSize(w, h);
            // Each docked size adds the resize edge and the opposite border across the bar. A 300
            // x 200 dialog gives 300 x 209 for top or bottom and 309 x 200 for left or right. If
            // the dialog has no window, the sizes stay at 200 x 200.
            mHorizontalSize = CSize(w, h + kEdgeWidth + kBorder);
            mVerticalSize = CSize(w + kEdgeWidth + kBorder, h);
        }
    }
    return TRUE;
}

BOOL CCoolDialogBar::Create(CWnd* parent, CPanel* panel, const char* title, DWORD style)
{
    // A null panel passes id 0 and a null dialog, which makes an empty bar.
    return Create(parent, panel, title, panel ? panel->GetId() : 0, style);
}

bool CCoolDialogBar::IsHorz() const
{
    return mDockBarId == AFX_IDW_DOCKBAR_TOP || mDockBarId == AFX_IDW_DOCKBAR_BOTTOM;
}

// Along the dock bar the size is either the stretch value 32767 or the dock bar's own extent plus
// 4, so an 800 pixel wide top dock bar gives 804. Across it the stored docked size is used, which
// is the value StopTracking changes. The top dock bar is measured for the bottom edge too, and the
// left one for the right edge.
CSize CCoolDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (!IsDocked())
        return mFloatingSize;
    auto dockBarExtent = [this](UINT id, bool width) {
        CDockBar* dockBar = m_pDockSite ? m_pDockSite->GetDockBar(id) : nullptr;
        if (dockBar == nullptr || dockBar->m_hWnd == nullptr)
            return 0;
        CRect rect;
        dockBar->GetWindowRect(&rect);
        return width ? rect.Width() : rect.Height();
    };
    if (bHorz)
        return CSize(bStretch ? 32767 : dockBarExtent(AFX_IDW_DOCKBAR_TOP, true) + 4,
                     mHorizontalSize.cy);
    return CSize(mVerticalSize.cx,
                 bStretch ? 32767 : dockBarExtent(AFX_IDW_DOCKBAR_LEFT, false) + 4);
}

// The tests run in order of priority: docking modes, the remembered size, a commit, a corner drag,
// a height change, and last a width change. The floating size is stored in all but the first two
// and the last, so a plain width change is a trial until LM_COMMIT arrives with the final width.
CSize CCoolDialogBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    const bool floating = !IsDocked();
    if (floating)
        if (CWnd* dockBar = GetParent())
            if (CWnd* miniFrame = dockBar->GetParent())
                miniFrame->ModifyStyle(MFS_4THICKFRAME, 0);
    // The base class answers the docked case through CalcFixedLayout.
    if ((nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (m_pDockSite)
            m_pDockSite->RecalcLayout();
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    }
    if ((nMode & LM_MRUWIDTH) != 0)
        return mFloatingSize;
    if ((nMode & LM_COMMIT) != 0) {
        mFloatingSize.cx = nLength;
        return mFloatingSize;
    }
    CDockContext* context = m_pDockContext;
    // The codes from HTTOPLEFT to HTBOTTOMRIGHT are the four corners with HTBOTTOM among them, so
    // leaving that one out selects the corners. They need the cursor position because nLength
    // carries a single dimension.
    if (floating && context != nullptr && context->m_nHitTest >= HTTOPLEFT &&
        context->m_nHitTest <= HTBOTTOMRIGHT && context->m_nHitTest != HTBOTTOM) {
        POINT p;
        ::GetCursorPos(&p);
        CRect r;
        GetParent()->GetParent()->GetWindowRect(&r);
        int width = mFloatingSize.cx;
        int height = mFloatingSize.cy;
        const int hit = context->m_nHitTest;
        const bool left = hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
        const bool top = hit == HTTOPLEFT || hit == HTTOPRIGHT;
        // The size runs from the opposite, fixed side of the frame to the cursor. With the frame's
        // left at 100 and the cursor at 400, a right corner gives a width of 300; the system
        // minimum applies when the cursor comes closer.
        width = left ? std::max<int>(mMinWindowWidth, r.right - p.x) - kBorder
                     : std::max<int>(mMinWindowWidth, p.x - r.left);
        height = top ? std::max<int>(mMinWindowHeight, r.bottom - mSmallCaption - p.y) - 1
                     : std::max<int>(mMinWindowHeight, p.y - mSmallCaption - r.top);
        // A top or left corner also moves the frame's origin, so the drag rectangle follows the
        // cursor but stops where the minimum size is reached. With the bottom at 500, a caption of
        // 20 and a minimum height of 30, the top stops at 450 less mFrameBorder, which is 447.
        if (top)
            context->m_rectFrameDragHorz.top =
                std::min<int>(p.y, r.bottom - mSmallCaption - mMinWindowHeight) - mFrameBorder;
        if (left)
            context->m_rectFrameDragHorz.left = std::min<int>(p.x, r.right - mMinWindowWidth) - 1;
        mFloatingSize = CSize(width, height);
        return mFloatingSize;
    }
    // Here nLength is a height, not a width.
    if ((nMode & LM_LENGTHY) != 0) {
        mFloatingSize.cy = std::max(nLength, kMinimumExtent);
        return mFloatingSize;
    }
    return CSize(std::max(nLength, kMinimumExtent), mFloatingSize.cy);
}

void CCoolDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Depends on the alignment bits in m_dwStyle: a top or bottom bar has its grip down the left side,
// other bars along the top. In the first case the buttons take y 10 to 22 and 23 to 35, and the
// grip starts at 40. In the second, a width of 200 puts the close button at x 179 to 190, the
// float button at 166 to 177, and ends the grip at 160.
void CCoolDialogBar::LayOutGripper(int width, int height)
{
    if ((m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0) {
        mGripRect = CRect(0, 40, kGripWidth, height);
        mCloseRect = CRect(7, 10, 19, 22);
        mFloatRect = mCloseRect;
        mFloatRect.OffsetRect(0, 13);
    } else {
        mGripRect = CRect(0, 0, width - 40, kGripWidth);
        mCloseRect = CRect(width - 21, 7, width - 10, 18);
        mFloatRect = mCloseRect;
        mFloatRect.OffsetRect(-13, 0);
    }
}

// Takes the window rectangle and turns it into the client rectangle in place. A top-docked window
// of 400 x 209 at the origin gets a client area from (20, 3) to (397, 203), so the dialog keeps
// its 200 pixel height, and the edge takes y 203 to 209.
void CCoolDialogBar::OnNcCalcSize(RECT* rect)
{
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    mEdgeRect = CRect(0, 0, width, height);
    // The border bits are rebuilt for each layout. A docked bar lacks the bit of its resize side,
    // and OnWindowPosChanged takes all four bits together as the sign of a bar on none of the four
    // edges.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    switch (mDockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        m_dwStyle |= CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT;
        rect->left += kGripWidth;
        rect->top += kBorder;
        rect->right -= kBorder;
        rect->bottom -= kEdgeWidth;
        mEdgeRect.top = mEdgeRect.bottom - kEdgeWidth;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        m_dwStyle |= CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM;
        rect->left += kBorder;
        rect->top += kGripWidth;
        rect->right -= kEdgeWidth;
        rect->bottom -= kBorder;
        mEdgeRect.left = mEdgeRect.right - kEdgeWidth;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        m_dwStyle |= CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
        rect->left += kEdgeWidth;
        rect->top += kGripWidth;
        rect->right -= kBorder;
        rect->bottom -= kBorder;
        mEdgeRect.right = mEdgeRect.left + kEdgeWidth;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        m_dwStyle |= CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
        rect->left += kGripWidth;
        rect->top += kEdgeWidth;
        rect->right -= kBorder;
        rect->bottom -= kBorder;
        mEdgeRect.bottom = mEdgeRect.top + kEdgeWidth;
        break;
    default:
        m_dwStyle |= CBRS_BORDER_ANY;
        // An empty edge is neither painted nor hit.
        mEdgeRect.SetRectEmpty();
        break;
    }
    // A window smaller than its margins gets an empty client area instead of an inverted one.
    rect->right = std::max(rect->left, rect->right);
    rect->bottom = std::max(rect->top, rect->bottom);
    if (IsDockedOn(mDockBarId))
        LayOutGripper(width, height);
}

void CCoolDialogBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect all(0, 0, window.Width(), window.Height());
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    if (!mEdgeRect.IsRectEmpty())
        dc.Draw3dRect(&mEdgeRect, mHighlight, mShadow);
    DrawGripper(dc);
    // The fill above covers the whole window, client area included, so the client must be painted
    // again.
    Invalidate(TRUE);
}

void CCoolDialogBar::DrawGripper(CDC& dc)
{
    if (!IsDocked())
        return;
    // The layout comes before measuring, so the gripper is placed for the size the bar ends up
    // with.
    if (m_pDockSite != nullptr)
        m_pDockSite->RecalcLayout(TRUE);
    CRect window;
    GetWindowRect(&window);
    LayOutGripper(window.Width(), window.Height());
    CRect close = mCloseRect;
    dc.DrawFrameControl(&close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    CRect floatButton = mFloatRect;
    dc.DrawFrameControl(&floatButton, DFC_CAPTION, DFCS_CAPTIONMAX);
    // The grip lines stop short of the buttons: on a top or bottom bar they start at y 38, below
    // the float button's end at 35.
    CRect line = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0
                     ? CRect(10, 38, 13, window.Height() - 10)
                     : CRect(10, 10, window.Width() - 38, 13);
    dc.Draw3dRect(&line, mHighlight, mShadow);
    if ((m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0)
        line.OffsetRect(4, 0);
    else
        line.OffsetRect(0, 4);
    dc.Draw3dRect(&line, mHighlight, mShadow);
}

// The returned codes are labels shared with OnNcLButtonDown and the cursor handling, so they must
// change together. The grip is tested before the edge because they overlap in a corner: on a
// top-docked bar 209 high, the point (5, 205) lies in both and counts as the grip.
LRESULT CCoolDialogBar::OnNcHitTest(CPoint screen)
{
    if (!IsDocked())
        return Default();
    CRect window;
    GetWindowRect(&window);
    const CPoint point(screen.x - window.left, screen.y - window.top);
    if (mCloseRect.PtInRect(point))
        return HTSYSMENU;
    if (mFloatRect.PtInRect(point))
        return HTMINBUTTON;
    if (mGripRect.PtInRect(point))
        return HTCAPTION;
    if (mEdgeRect.PtInRect(point))
        return HTSIZE;
    return Default();
}

// Returns true when the press is used up; false lets the base class handle it, as it does for
// every press on a floating bar outside tracking.
bool CCoolDialogBar::OnNcLButtonDown(UINT hit, CPoint screen)
{
    if (mTracking)
        return true;
    const bool docked = IsDocked();
    if (docked && hit == HTSYSMENU && m_pDockSite != nullptr) {
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
        return true;
    }
    if (docked && hit == HTMINBUTTON && m_pDockContext != nullptr) {
        m_pDockContext->ToggleDocking();
        return true;
    }
    if (docked && hit == HTCAPTION && m_pDockBar != nullptr && m_pDockContext != nullptr) {
        m_pDockContext->StartDrag(screen);
        return true;
    }
    if (docked && hit == HTSIZE) {
        StartTracking();
        return true;
    }
    return false;
}

bool CCoolDialogBar::OnNcLButtonDblClk(UINT hit)
{
    if (hit == HTCAPTION && m_pDockBar != nullptr && m_pDockContext != nullptr) {
        m_pDockContext->ToggleDocking();
        return true;
    }
    return false;
}

// Changes the caller's point and returns the same object. With the client area 20 right of and 3
// below the window's corner, (10, 5) becomes (30, 8).
CPoint& CCoolDialogBar::ClientToWnd(CPoint& point) const
{
    // The client area's place in the window, from the non-client layout.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    point.x += origin.x - window.left;
    point.y += origin.y - window.top;
    return point;
}

void CCoolDialogBar::StartTracking()
{
    // Capture keeps mouse messages coming when the pointer leaves the bar, which it must do to
    // enlarge it.
    SetCapture();
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (m_pDockSite != nullptr)
        m_pDockSite->LockWindowUpdate();
    mTracking = true;
    mTrackingStart = mEdgeRect.CenterPoint();
    mTracker = mEdgeRect;
    // The trim moves the tracker's centre in y only, and left and right bars are resized by x, so
    // mTrackingStart still matches.
    if (mDockBarId == AFX_IDW_DOCKBAR_LEFT || mDockBarId == AFX_IDW_DOCKBAR_RIGHT)
        mTracker.bottom -= 4;
    OnInvertTracker(mTracker);
}

void CCoolDialogBar::OnMouseMove(CPoint point)
{
    ClientToWnd(point);
    const CPoint centre = mTracker.CenterPoint();
    if (IsHorz()) {
        if (point.y != centre.y) {
            // The inversion undoes itself only over the same rectangle, so the old position is
            // inverted before the tracker moves and the new one after.
            OnInvertTracker(mTracker);
            mTracker.OffsetRect(0, point.y - centre.y);
            OnInvertTracker(mTracker);
        }
    } else if (point.x != centre.x) {
        OnInvertTracker(mTracker);
        mTracker.OffsetRect(point.x - centre.x, 0);
        OnInvertTracker(mTracker);
    }
}

void CCoolDialogBar::StopTracking(bool accept)
{
    OnInvertTracker(mTracker);
    if (m_pDockSite != nullptr)
        m_pDockSite->UnlockWindowUpdate();
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with the flag still
    // set, that handler would call StopTracking again.
    mTracking = false;
    ReleaseCapture();
    if (!accept || m_pDockSite == nullptr)
        return;
    CRect frame;
    m_pDockSite->GetWindowRect(&frame);
    const CPoint centre = mTracker.CenterPoint();
    // Keeps the new extent between kMinimumExtent and the old extent plus the frame's. From 209 in
    // a 600 high frame, a change of 40 gives 249, and a change of -200 gives 9, raised to 32.
    auto resize = [](LONG& extent, int change, int frameExtent) {
        const int wanted = static_cast<int>(extent) + change;
        extent = std::max(std::min(wanted, static_cast<int>(extent) + frameExtent), kMinimumExtent);
    };
    switch (mDockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        resize(mHorizontalSize.cy, centre.y - mTrackingStart.y, frame.Height());
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        // Bottom and right bars grow as the edge moves up or left, so the difference is taken the
        // other way round.
        resize(mHorizontalSize.cy, mTrackingStart.y - centre.y, frame.Height());
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        resize(mVerticalSize.cx, centre.x - mTrackingStart.x, frame.Width());
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        resize(mVerticalSize.cx, mTrackingStart.x - centre.x, frame.Width());
        break;
    default:
        break;
    }
    m_pDockSite->RecalcLayout();
}

void CCoolDialogBar::OnInvertTracker(const CRect& rect)
{
    if (m_pDockSite == nullptr)
        return;
    CRect bar, frame;
    GetWindowRect(&bar);
    m_pDockSite->GetWindowRect(&frame);
    CRect outline = rect;
    // The tracker is relative to the bar's window but the device context to the frame's. With the
    // bar at (108, 150) and the frame at (100, 100) on the screen, the outline shifts by (8, 50).
    outline.OffsetRect(bar.left - frame.left, bar.top - frame.top);
    outline.DeflateRect(1, 1);
    CWindowDC dc(m_pDockSite);
    HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), HalftoneBrush());
    dc.PatBlt(outline.left, outline.top, outline.Width(), outline.Height(), PATINVERT);
    ::SelectObject(dc.GetSafeHdc(), previous);
}

void CCoolDialogBar::OnWindowPosChanged(const WINDOWPOS* pos)
{
    if (mDialog == nullptr || mDialog->GetSafeHwnd() == nullptr || m_hWnd == nullptr)
        return;
    // This is the inner call caused by SetWindowPos below; it fits the dialog to the client area
    // and goes no further.
    if (mInRecalculation) {
        CRect client;
        GetClientRect(&client);
        mDialog->MoveWindow(&client, TRUE);
        return;
    }
    CWnd* parent = GetParent();
    const UINT parentId = parent ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
    // Nothing to do when the bar is on the same dock bar, was not resized and is docked on an
    // edge.
    if (parentId == mDockBarId && pos != nullptr && (pos->flags & SWP_NOSIZE) != 0 &&
        (m_dwStyle & CBRS_BORDER_ANY) != CBRS_BORDER_ANY)
        return;
    mDockBarId = parentId;
    // SetWindowPos sends WM_WINDOWPOSCHANGED again before it returns, and without the flag that
    // call could start another round.
    mInRecalculation = true;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    mInRecalculation = false;
}

LRESULT CCoolDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE:
        if (wParam == FALSE && lParam != 0) {
            OnNcCalcSize(reinterpret_cast<RECT*>(lParam));
            return 0;
        }
        break;
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(PointOf(lParam));
    case WM_NCLBUTTONDOWN:
        if (OnNcLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)))
            return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        if (OnNcLButtonDblClk(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_LBUTTONDBLCLK:
        if (m_pDockBar != nullptr && m_pDockContext != nullptr) {
            m_pDockContext->ToggleDocking();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (m_pDockBar != nullptr && m_pDockContext != nullptr) {
            CPoint point = PointOf(lParam);
            // Client messages carry client points, while StartDrag is given screen points, as it
            // is for the grip.
            ClientToScreen(&point);
            m_pDockContext->StartDrag(point);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (mTracking) {
            CPoint point = PointOf(lParam);
            ClientToWnd(point);
            StopTracking(true);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (mTracking && IsDocked()) {
            OnMouseMove(PointOf(lParam));
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (!mTracking && static_cast<LRESULT>(LOWORD(lParam)) == HTSIZE) {
            ::SetCursor(::LoadCursorA(nullptr, IsHorz() ? IDC_SIZENS : IDC_SIZEWE));
            return TRUE;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window abandons the drag and leaves the stored sizes
        // alone.
        if (mTracking && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            StopTracking(false);
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        // The base class sees the new position first, so the dialog is fitted afterwards.
        const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
        OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
        return result;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
