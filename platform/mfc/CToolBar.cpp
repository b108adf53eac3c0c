// The tool bar: buttons laid out in a row, drawn from an image strip, clicked into WM_COMMAND.
#include <algorithm>
#include <cstring>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
constexpr int kSeparatorWidth = 8;

// What an update handler sets on one button.
class CToolCmdUI : public CCmdUI {
public:
    UINT* style = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        *style = bOn ? (*style & ~TBBS_DISABLED) : (*style | TBBS_DISABLED);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        *style &= ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            *style |= TBBS_CHECKED;
        else if (nCheck == 2)
            *style |= TBBS_INDETERMINATE;
    }
    void SetText(LPCTSTR) override {}  // buttons have no text
};
}  // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    m_cxLeftBorder = rcBorders.left;
    m_cxRightBorder = rcBorders.right;
    m_cyTopBorder = rcBorders.top;
    m_cyBottomBorder = rcBorders.bottom;
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    HINSTANCE module = AfxFindResourceHandle(name, RT_TOOLBAR);
    HRSRC resource = ::FindResourceA(module, name, RT_TOOLBAR);
    if (resource == nullptr)
        return FALSE;
    const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, resource)));
    const DWORD size = ::SizeofResource(module, resource);
    // version, width, height, count, then count ids: never read past what the resource holds.
    if (words == nullptr || size < 4 * sizeof(WORD) || words[0] != 1)
        return FALSE;
    const WORD count = words[3];
    if (size < (4u + count) * sizeof(WORD))
        return FALSE;
    std::vector<UINT> ids(words + 4, words + 4 + count);
    SetSizes(SIZE{words[1] + 7, words[2] + 7}, SIZE{words[1], words[2]});
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    return LoadBitmap(nIDResource);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    m_images.DeleteImageList();
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nIDResource))
        return FALSE;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    if (m_sizeImage.cx <= 0 || !m_images.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK,
                                                info.bmWidth / m_sizeImage.cx, 4))
        return FALSE;
    // The classic light grey of tool bar bitmaps is their transparent colour.
    return m_images.Add(&bitmap, RGB(192, 192, 192)) >= 0;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        const UINT id = lpIDArray != nullptr ? lpIDArray[i] : 0;
        if (id == ID_SEPARATOR)
            m_buttons.push_back({0, TBBS_SEPARATOR, -1});
        else
            m_buttons.push_back({id, TBBS_BUTTON, image++});
    }
    if (m_hWnd != nullptr)
        Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if ((m_buttons[i].style & TBBS_SEPARATOR) == 0 && m_buttons[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].id : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    int x = m_cxLeftBorder;
    const int y = m_cyTopBorder + ((m_dwStyle & CBRS_BORDER_TOP) != 0 ? 2 : 0);
    *lpRect = RECT{0, 0, 0, 0};
    for (int i = 0; i < GetCount(); ++i) {
        const bool separator = (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) != 0;
        const int width = separator ? kSeparatorWidth : m_sizeButton.cx;
        if (i == nIndex) {
            *lpRect = RECT{x, y, x + width, y + m_sizeButton.cy};
            return;
        }
        x += width;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    UINT& style = m_buttons[static_cast<size_t>(nIndex)].style;
    if (style == nStyle)
        return;
    style = nStyle;
    if (m_hWnd != nullptr) {
        RECT rect;
        GetItemRect(nIndex, &rect);
        InvalidateRect(&rect);
    }
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    size.cy += m_sizeButton.cy;
    if (!bStretch) {
        for (const CButtonInfo& b : m_buttons)
            size.cx += (b.style & TBBS_SEPARATOR) != 0 ? kSeparatorWidth : m_sizeButton.cx;
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if ((m_buttons[i].style & TBBS_SEPARATOR) != 0)
            continue;
        UINT style = m_buttons[i].style;
        CToolCmdUI ui;
        ui.style = &style;
        ui.m_nID = m_buttons[i].id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(m_buttons.size());
        ui.m_pOther = this;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
        SetButtonStyle(static_cast<int>(i), style);
    }
}

int CToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if ((m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) != 0)
            continue;
        RECT rect;
        GetItemRect(i, &rect);
        if (::PtInRect(&rect, point))
            return i;
    }
    return -1;
}

void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0 || (m_buttons[static_cast<size_t>(hit)].style & TBBS_DISABLED) != 0)
        return;
    m_nPressed = hit;
    SetButtonStyle(hit, m_buttons[static_cast<size_t>(hit)].style | TBBS_PRESSED);
    SetCapture();
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    const int pressed = m_nPressed;
    m_nPressed = -1;
    if (pressed < 0)
        return;
    ::ReleaseCapture();
    SetButtonStyle(pressed, m_buttons[static_cast<size_t>(pressed)].style & ~TBBS_PRESSED);
    if (HitTest(point) != pressed)
        return;
    const UINT id = m_buttons[static_cast<size_t>(pressed)].id;
    CWnd* owner = GetOwner();
    if (owner != nullptr)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);  // as a menu command
}

void CToolBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int i = 0; i < GetCount(); ++i) {
        const CButtonInfo& b = m_buttons[static_cast<size_t>(i)];
        CRect rect;
        GetItemRect(i, &rect);
        if ((b.style & TBBS_SEPARATOR) != 0) {
            pDC->FillSolidRect(rect.left + kSeparatorWidth / 2 - 1, rect.top + 2, 1, rect.Height() - 4, shadow);
            pDC->FillSolidRect(rect.left + kSeparatorWidth / 2, rect.top + 2, 1, rect.Height() - 4, light);
            continue;
        }
        const bool down = (b.style & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
        if (down)
            pDC->Draw3dRect(&rect, shadow, light);
        const int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        const int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        if (m_images.GetSafeHandle() != nullptr && b.image >= 0)
            m_images.Draw(pDC, b.image, POINT{x, y}, ILD_TRANSPARENT);
        if ((b.style & TBBS_DISABLED) != 0) {
            // Disabled buttons are greyed over.
            HBRUSH grey = ::CreateHatchBrush(HS_DIAGCROSS, ::GetSysColor(COLOR_BTNFACE));
            ::FillRect(pDC->m_hDC, &rect, grey);
            ::DeleteObject(grey);
        }
    }
}
