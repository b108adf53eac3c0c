// Control bars: registration with the frame, borders, idle updates; the rebar.
#include "platform/mfc/CControlBar.h"

#include <algorithm>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CControlBar::~CControlBar() { Unregister(); }

void CControlBar::Unregister()
{
    if (m_pDockSite != nullptr) {
        std::erase(m_pDockSite->m_listControlBars, this);
        m_pDockSite = nullptr;
    }
}

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == nullptr)
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
    if (!CWnd::CreateEx(0, nullptr, "", windowStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), nullptr))
        return FALSE;
    SetOwner(pParentWnd);
    if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
        m_pDockSite->m_listControlBars.push_back(this);
    }
    return TRUE;
}

void CControlBar::PostNcDestroy() { Unregister(); }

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
    const int borders = (m_dwStyle & (CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM)) != 0 ? 2 : 0;
    size.cy += m_cyTopBorder + m_cyBottomBorder + borders;
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if ((GetStyle() & WS_VISIBLE) == 0)
        return 0;
    CFrameWnd* target = m_pDockSite;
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
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
        rect.bottom -= 2;
    }
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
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

BOOL CReBar::Create(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
    return CreateBar(pParentWnd, dwStyle, nID);
}

int CReBar::BandHeight(CWnd* band) const
{
    if (band->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return static_cast<CControlBar*>(band)->CalcFixedLayout(TRUE, TRUE).cy;
    CRect rect;
    band->GetWindowRect(&rect);
    return rect.Height();
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR, CBitmap*, DWORD)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return FALSE;
    pBar->SetParent(this);
    // The band's bar no longer sits on the frame's edge itself: the rebar places it.
    if (pBar->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        auto* bar = static_cast<CControlBar*>(pBar);
        if (bar->m_pDockSite != nullptr) {
            std::erase(bar->m_pDockSite->m_listControlBars, bar);
            bar->m_pDockSite = nullptr;
        }
        bar->SetOwner(GetOwner());
    }
    m_bands.push_back(pBar);
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    if (m_pDockSite != nullptr)
        m_pDockSite->RecalcLayout();
    return TRUE;
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL)
{
    int height = 0;
    for (CWnd* band : m_bands)
        if (::IsWindow(band->m_hWnd))
            height += BandHeight(band);
    return CSize(32767, height);
}

void CReBar::OnSize(UINT, int cx, int)
{
    int top = 0;
    for (CWnd* band : m_bands) {
        if (!::IsWindow(band->m_hWnd))
            continue;
        const int height = BandHeight(band);
        band->MoveWindow(0, top, cx, height, TRUE);
        top += height;
    }
}

void CReBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (CWnd* band : m_bands)
        if (::IsWindow(band->m_hWnd) && band->IsKindOf(RUNTIME_CLASS(CControlBar)))
            static_cast<CControlBar*>(band)->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}
