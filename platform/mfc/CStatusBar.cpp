// The status bar over the status bar control: panes from string resources, the first one
// stretching, texts and states from the command-update handlers.
#include <algorithm>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

// The bar keeps its panes in m_panes, which is the master copy of their ids, styles, widths and
// texts; the control only shows what UpdatePane and UpdateAllPanes send it. SetIndicators builds
// the list and the setters change it, sending one pane when only its look changes and the whole
// layout when an edge may move. OnUpdateCmdUI offers the panes to the command handlers, whose
// answers come back through CStatusCmdUI into the same setters.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr int kPaneGap = 2;     // between panes
constexpr int kPanePadding = 4; // inside a pane's border, each side

// What an update handler sets on one pane: its text, or no text while disabled.
class CStatusCmdUI : public CCmdUI {
public:
    // Borrowed; it must be set before DoUpdate, since the overrides below use it without a check.
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        // Only the one bit changes, so stretching and border styles survive an update.
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        // Any nonzero check state pops the pane out; an indeterminate state looks the same as a
        // checked one.
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          nCheck != 0 ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR text) override
    {
        CCmdUI::SetText(text);
        bar->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};
} // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
    // The frame's edge already separates the bar: no border line of its own.
    return CreateBar(pParentWnd, dwStyle & ~CBRS_BORDER_ANY, nID, STATUSCLASSNAMEA, 0);
}

int CStatusBar::TextWidth(const char* text) const
{
    HDC hdc = ::GetDC(m_hWnd);
    // The text is measured in the font the control draws with. A fresh device context holds a
    // different default font, which would give wrong widths, and the previous font is put back
    // before the context is released.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(hdc, font != nullptr ? static_cast<HGDIOBJ>(font)
                                                      : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(hdc, text, static_cast<int>(std::char_traits<char>::length(text)),
                            &size);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        // Without an array every pane becomes a separator of width 0, to be set up later through
        // SetPaneInfo.
        CPaneInfo pane{lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, {}};
        if (pane.id != ID_SEPARATOR) {
            if (::FindResourceModule(MAKEINTRESOURCEA(pane.id), RT_STRING) == nullptr)
                return FALSE; // every indicator needs its string
            pane.text = LoadResourceString(AfxGetResourceHandle(), pane.id);
            pane.width = TextWidth(pane.text.c_str());
        }
        // The first pane stretches whatever its id is, even when it has a string of its own.
        if (i == 0)
            pane.style |= SBPS_STRETCH | SBPS_NOBORDERS;
        m_panes.push_back(std::move(pane));
    }
    // Laid out only once all panes are in the list, since the edges depend on the widths of the
    // others.
    UpdateAllPanes();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins, so looking for ID_SEPARATOR finds the leftmost separator.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

// Fixed panes take their text's width from the right edge; stretching panes share the rest.
std::vector<int> CStatusBar::RightEdges() const
{
    std::vector<int> edges(m_panes.size(), 0);
    CRect client;
    GetClientRect(&client);
    int right = client.right;
    int stretchCount = 0;
    // Counts down with the test before the decrement, so index 0 is visited and an empty list is
    // skipped. For a 400 pixel bar with a stretching pane and fixed widths 30 and 40, the last
    // edge is 400, the next is 400 - (40 + 8 + 2) = 350, and 310 pixels remain for the stretching
    // pane.
    for (size_t i = m_panes.size(); i-- > 0;) {
        if ((m_panes[i].style & SBPS_STRETCH) != 0) {
            ++stretchCount;
            continue;
        }
        edges[i] = right;
        right -= m_panes[i].width + 2 * kPanePadding + kPaneGap;
    }
    // Fixed panes right of a stretching one were laid out already; walk left to right.
    int left = client.left;
    // Clamped at 0 for a bar too narrow for its fixed panes. Division drops the remainder: 101
    // pixels over two panes give 50 each.
    const int share = stretchCount > 0 ? std::max(0, right - left) / stretchCount : 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if ((m_panes[i].style & SBPS_STRETCH) != 0) {
            left += share;
            edges[i] = left;
        } else {
            left = edges[i];
        }
    }
    return edges;
}

void CStatusBar::UpdatePane(int nIndex)
{
    // Without a window nothing is sent, but the pane's data stays in m_panes.
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= GetCount())
        return;
    const CPaneInfo& pane = m_panes[static_cast<size_t>(nIndex)];
    // The low byte of the parameter is the part's index; the drawing flags are added above it.
    WPARAM part = static_cast<WPARAM>(nIndex);
    if ((pane.style & SBPS_NOBORDERS) != 0)
        part |= SBT_NOBORDERS;
    if ((pane.style & SBPS_POPOUT) != 0)
        part |= SBT_POPOUT;
    // The stored text is kept while the pane is disabled, so enabling it again brings the text
    // back.
    const char* text =
        (pane.style & SBPS_DISABLED) != 0 ? "" : pane.text.c_str(); // disabled: no text
    SendMessage(SB_SETTEXT, part, reinterpret_cast<LPARAM>(text));
}

void CStatusBar::UpdateAllPanes()
{
    if (m_hWnd == nullptr)
        return;
    const std::vector<int> edges = RightEdges();
    // The parts must exist before a text can be set on them.
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < GetCount(); ++i)
        UpdatePane(i);
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    // For an index out of range the caller gets the empty rectangle set above.
    if (nIndex >= 0 && nIndex < GetCount())
        SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    std::string& text = m_panes[static_cast<size_t>(nIndex)].text;
    // Copied before the pane changes, so lpszNewText may point into the pane's own text. Null
    // counts as empty.
    const std::string updated = lpszNewText != nullptr ? lpszNewText : "";
    // Update handlers tend to set the same text again and again; stopping here spares the control
    // a repaint.
    if (text == updated)
        return TRUE;
    // The pane's width is not measured again; a longer text needs a new width through SetPaneInfo.
    text = updated;
    if (bUpdate)
        UpdatePane(nIndex);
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
    // This is the width of the text alone; RightEdges adds padding and gap.
    pane.width = std::max(0, cxWidth);
    // One width moves the edges of other panes too, so the whole layout is sent.
    UpdateAllPanes();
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
    // The exclusive or leaves the bits that differ, and of these only SBPS_STRETCH affects
    // RightEdges. Adding SBPS_DISABLED resends one pane; switching SBPS_STRETCH lays out all of
    // them.
    const bool widthMatters =
        ((m_panes[static_cast<size_t>(nIndex)].style ^ nStyle) & SBPS_STRETCH) != 0;
    m_panes[static_cast<size_t>(nIndex)].style = nStyle;
    if (widthMatters)
        UpdateAllPanes();
    else
        UpdatePane(nIndex);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // Added to the base class's height, not put in its place.
    size.cy += kStatusBarHeight;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // A separator stands for no command, so no handler is asked about it.
        if (m_panes[i].id == ID_SEPARATOR)
            continue;
        CStatusCmdUI ui;
        // A fresh object for each pane keeps one handler's answer from carrying over to the next.
        // The handlers may change texts and styles during DoUpdate, while the list keeps its
        // length.
        ui.bar = this;
        ui.m_nID = m_panes[i].id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(m_panes.size());
        ui.m_pOther = this;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles its new size first; the edges are then computed from the resulting
    // client area.
    Default();
    UpdateAllPanes();
}
