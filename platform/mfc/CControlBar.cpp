// Control bars: registration with the frame, borders, idle updates; the rebar.
#include "platform/mfc/CControlBar.h"

#include <algorithm>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDockBar.h"
#include "platform/mfc/CFrameWnd.h"

// Gives control bars their shared life with a frame window, and wraps the rebar control as one
// such bar. CreateBar makes the window and enters the bar in the parent frame's list; Unregister
// takes it out again, both when the window goes and when the object goes. In between, the frame
// asks for sizes through the layout methods, idle messages become OnUpdateCmdUI calls, and
// commands the bar leaves unhandled travel on to its owner. CReBar::AddBar moves a bar from the
// frame's list into a band, after which the rebar places it.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    // Also covers an object whose window was destroyed earlier: PostNcDestroy has then cleared
    // m_pDockSite, so the frame's list is not touched twice.
    Unregister();
    delete m_pDockContext;
}

void CControlBar::Unregister()
{
    if (m_pDockBar != nullptr)
        static_cast<CDockBar*>(m_pDockBar)->RemoveControlBar(this);
    if (m_pDockSite != nullptr) {
        // The frame's list holds plain pointers, so an entry left behind would dangle once the bar
        // is deleted.
        std::erase(m_pDockSite->m_listControlBars, this);
        m_pDockSite = nullptr;
    }
}

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR className,
                            DWORD controlStyle)
{
    if (pParentWnd == nullptr)
        return FALSE;
    // The low word of dwStyle belongs to the bar, so a control's own style bits must come in
    // controlStyle. For WS_CHILD | WS_VISIBLE | CBRS_TOP (0x50002800), m_dwStyle becomes 0x2800
    // and 0x50000000 goes to the window.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD windowStyle = (dwStyle & ~CBRS_ALL) | controlStyle | WS_CHILD | WS_CLIPSIBLINGS;
    if (className != nullptr)
        windowStyle |=
            CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER; // the frame places its bars
    if (!CWnd::CreateEx(0, className, "", windowStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), nullptr))
        return FALSE;
    SetOwner(pParentWnd);
    // Registration comes after the window exists, so a failed creation leaves no entry in the
    // frame's list.
    if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
        m_pDockSite->m_listControlBars.push_back(this);
    }
    return TRUE;
}

void CControlBar::PostNcDestroy() { Unregister(); }

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
        // The bar's own message map gets the first chance; only what it declines goes on,
        // unchanged, to the owner or, with none set, to the parent window. The owner's answer is
        // returned to the control.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        HWND owner = m_hWndOwner != nullptr ? m_hWndOwner : ::GetParent(m_hWnd);
        return owner != nullptr ? ::SendMessageA(owner, message, wParam, lParam) : 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CControlBar::IsVisible() const { return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0; }

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    CRect border;
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    // A horizontal, stretched CBRS_TOP bar with the default margins gets cy = 2 + 2 + 2 = 6 and cx
    // = 32767 + 6 + 0 = 32773.
    const int borders = (m_dwStyle & (CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM)) != 0 ? 2 : 0;
    size.cy += m_cyTopBorder + m_cyBottomBorder + borders;
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The length is ignored and only two mode bits count; the call is virtual, so a derived bar's
    // fixed size is used here too.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if ((GetStyle() & WS_VISIBLE) == 0)
        return 0;
    CFrameWnd* target = m_pDockSite;
    // A bar inside a rebar band has no dock site, so its owner is tried next and the enclosing
    // frame last.
    if (target == nullptr) {
        CWnd* owner = GetOwner();
        if (owner != nullptr && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            target = static_cast<CFrameWnd*>(owner);
        else
            target = GetParentFrame();
    }
    if (target != nullptr)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if ((m_dwStyle & CBRS_BORDER_TOP) != 0) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, light);
        rect.top += 2;
    }
    if ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0) {
        // With rect.bottom at 30 the dark line fills row 28 and the light one row 29, and the
        // caller gets back a bottom of 28.
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
        rect.bottom -= 2;
    }
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    // OnEraseBkgnd reports the background as done without painting, so the whole client area must
    // be filled here, before the borders go on top.
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(pDC, rect);
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    if (dc.m_hDC != nullptr)
        DoPaint(&dc);
}

// ---- rebar ----

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
    // The two style arguments change places: CreateBar takes the control's styles last.
    return CreateBar(pParentWnd, dwStyle, nID, REBARCLASSNAMEA, dwCtrlStyle);
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return FALSE;
    CSize size;
    if (pBar->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        auto* bar = static_cast<CControlBar*>(pBar);
        size = bar->CalcFixedLayout(FALSE, TRUE);
        // The band's bar no longer sits on the frame's edge itself: the rebar places it.
        if (bar->m_pDockSite != nullptr) {
            // Left in the list, the bar would still be laid out by the frame as well as by the
            // rebar.
            std::erase(bar->m_pDockSite->m_listControlBars, bar);
            bar->m_pDockSite = nullptr;
        }
        // Commands and idle updates of the banded bar now go to the rebar's owner rather than to
        // the rebar.
        bar->SetOwner(GetOwner());
    } else {
        CRect rect;
        pBar->GetWindowRect(&rect);
        size = rect.Size();
    }
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    // The mask tells the control which fields to read, so text and background count only when
    // given.
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE |
                 (pszText != nullptr ? RBBIM_TEXT : 0) | (pbmp != nullptr ? RBBIM_BACKGROUND : 0);
    band.fStyle = dwStyle;
    band.hwndChild = pBar->m_hWnd;
    band.lpText = const_cast<LPSTR>(pszText);
    band.hbmBack = pbmp != nullptr ? static_cast<HBITMAP>(*pbmp) : nullptr;
    // The fields are unsigned; a negative size would otherwise turn into a huge minimum.
    band.cxMinChild = static_cast<UINT>(std::max(0, size.cx));
    band.cyMinChild = static_cast<UINT>(std::max(0, size.cy));
    // Index -1 appends the band after the existing ones.
    if (!SendMessage(RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)))
        return FALSE;
    // A new band can change the rebar's height, so the frame must place its bars again.
    if (m_pDockSite != nullptr)
        m_pDockSite->RecalcLayout();
    return TRUE;
}

int CReBar::GetBandCount() const { return static_cast<int>(SendMessage(RB_GETBANDCOUNT, 0, 0)); }

CSize CReBar::CalcFixedLayout(BOOL, BOOL)
{
    // The height comes from the control, since it depends on how the bands are arranged in rows;
    // both arguments are ignored.
    return CSize(32767, static_cast<int>(SendMessage(RB_GETBARHEIGHT, 0, 0)));
}

// The bands' bars are the frame's descendants and get the idle update themselves.
void CReBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
