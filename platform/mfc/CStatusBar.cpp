// The status bar: panes of text, right-aligned after the stretching first pane.
#include <algorithm>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kPaneGap = 2;      // between panes
constexpr int kPanePadding = 4;  // inside a pane's border, each side

// What an update handler sets on one pane: its text, or no text while disabled.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck != 0 ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR text) override
    {
        CCmdUI::SetText(text);
        bar->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};
}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    return CreateBar(pParentWnd, dwStyle, nID);
}

int CStatusBar::TextWidth(const char* text) const
{
    HDC hdc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(hdc, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(hdc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        CPaneInfo pane{lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, {}};
        if (pane.id != ID_SEPARATOR) {
            pane.text = LoadResourceString(AfxGetResourceHandle(), pane.id);
            if (::FindResourceModule(MAKEINTRESOURCEA(pane.id), RT_STRING) == nullptr)
                return FALSE;  // every indicator needs its string
            pane.width = TextWidth(pane.text.c_str());
        }
        if (i == 0)
            pane.style |= SBPS_STRETCH | SBPS_NOBORDERS;
        m_panes.push_back(std::move(pane));
    }
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

std::vector<RECT> CStatusBar::LayOut() const
{
    std::vector<RECT> rects(m_panes.size(), RECT{0, 0, 0, 0});
    CRect client;
    GetClientRect(&client);
    const int top = client.top + m_cyTopBorder + ((m_dwStyle & CBRS_BORDER_TOP) != 0 ? 2 : 0);
    const int bottom = std::max(top, client.bottom - m_cyBottomBorder);
    // Fixed panes from the right edge; stretching panes share what is left.
    int right = client.right - m_cxRightBorder;
    int stretchCount = 0;
    for (size_t i = m_panes.size(); i-- > 0;) {
        if ((m_panes[i].style & SBPS_STRETCH) != 0) {
            ++stretchCount;
            continue;
        }
        const int width = m_panes[i].width + 2 * kPanePadding;
        rects[i] = RECT{right - width, top, right, bottom};
        right -= width + kPaneGap;
    }
    int left = client.left + m_cxLeftBorder;
    for (size_t i = 0; i < m_panes.size() && stretchCount > 0; ++i) {
        if ((m_panes[i].style & SBPS_STRETCH) == 0)
            continue;
        const int width = std::max(0, right - left) / stretchCount;
        rects[i] = RECT{left, top, left + width, bottom};
        left += width;
        --stretchCount;
    }
    return rects;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    *lpRect = LayOut()[static_cast<size_t>(nIndex)];
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    std::string& text = m_panes[static_cast<size_t>(nIndex)].text;
    const std::string updated = lpszNewText != nullptr ? lpszNewText : "";
    if (text == updated)
        return TRUE;
    text = updated;
    if (bUpdate && m_hWnd != nullptr) {
        RECT rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    return CString(m_panes[static_cast<size_t>(nIndex)].text.c_str());
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CPaneInfo& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.id = nID;
    pane.style = nStyle;
    pane.width = std::max(0, cxWidth);
    if (m_hWnd != nullptr)
        Invalidate();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const CPaneInfo& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.id;
    nStyle = pane.style;
    cxWidth = pane.width;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].style == nStyle)
        return;
    m_panes[static_cast<size_t>(nIndex)].style = nStyle;
    if (m_hWnd != nullptr) {
        RECT rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    TEXTMETRIC metrics{};
    HDC hdc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(hdc, font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsA(hdc, &metrics);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    size.cy += metrics.tmHeight + 4;  // the text and its pane border
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == ID_SEPARATOR)
            continue;
        CStatusCmdUI ui;
        ui.bar = this;
        ui.m_nID = m_panes[i].id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(m_panes.size());
        ui.m_pOther = this;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::OnSize(UINT, int, int) { Invalidate(); }

void CStatusBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    const std::vector<RECT> rects = LayOut();
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    HGDIOBJ old = pDC->SelectObject(font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        CRect rect(rects[i]);
        if ((m_panes[i].style & SBPS_NOBORDERS) == 0)
            pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        if ((m_panes[i].style & SBPS_DISABLED) != 0)
            continue;  // a disabled pane shows no text
        rect.DeflateRect(kPanePadding, 1);
        pDC->DrawText(m_panes[i].text.c_str(), static_cast<int>(m_panes[i].text.size()), &rect,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    pDC->SelectObject(old);
}
