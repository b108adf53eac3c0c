// The tool bar over the toolbar control: buttons and images from a toolbar resource, states
// from the command-update handlers.
#include <algorithm>
#include <vector>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
// What an update handler sets on one button.
class CToolCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate, because Enable and SetCheck use it without a null test.
    CToolBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        const int index = static_cast<int>(m_nIndex);
        // The current style is read first so that only the disabled bit changes and a check mark
        // set earlier survives.
        const UINT style = bar->GetButtonStyle(index);
        bar->SetButtonStyle(index, bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        const int index = static_cast<int>(m_nIndex);
        // Both check bits are cleared first, so an old state cannot linger beside the new one.
        UINT style = bar->GetButtonStyle(index) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        // The check box kind is added even for nCheck 0, so the first SetCheck on a plain button
        // makes SetButtonStyle replace it; later calls find the kind already right.
        bar->SetButtonStyle(index, style | TBBS_CHECKBOX);
    }
    void SetText(LPCTSTR) override {} // buttons have no text
};
} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(pParentWnd, dwStyle, nID, TOOLBARCLASSNAMEA, 0);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID)
{
    // The borders are stored before the window is created, so code that runs during creation
    // already finds them.
    m_cxLeftBorder = rcBorders.left;
    m_cxRightBorder = rcBorders.right;
    m_cyTopBorder = rcBorders.top;
    m_cyBottomBorder = rcBorders.bottom;
    return CreateBar(pParentWnd, dwStyle, nID, TOOLBARCLASSNAMEA, dwCtrlStyle);
}

// Loads in a fixed order: sizes, buttons, then pictures. LoadBitmap cuts the bitmap by the image
// width that SetSizes stores, so it cannot run first. One resource id names both the toolbar
// layout and its bitmap.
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
    // The count can be read only once the four-word header is known to be present; the second size
    // test then covers the ids. A count of 3 needs (4 + 3) * 2 = 14 bytes.
    const WORD count = words[3];
    if (size < (4u + count) * sizeof(WORD))
        return FALSE;
    // The resource holds 16-bit ids while SetButtons takes UINT, so they are widened into a copy.
    std::vector<UINT> ids(words + 4, words + 4 + count);
    // Buttons are 7 pixels larger than their images in each direction: a 16 by 15 image gives a 23
    // by 22 button.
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
    // The width test comes first because the image count divides by it; it fails when no sizes
    // have been set. A bitmap 128 pixels wide with 16-pixel images gives 8.
    if (m_sizeImage.cx <= 0 ||
        !m_images.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK,
                         info.bmWidth / m_sizeImage.cx, 4))
        return FALSE;
    // The classic light grey of tool bar bitmaps is their transparent colour.
    if (m_images.Add(&bitmap, RGB(192, 192, 192)) < 0)
        return FALSE;
    // The control only borrows the list, which m_images still owns, so it has to live as long as
    // the control draws from it.
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.m_hImageList));
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Deleting index 0 until the count reaches 0 empties the bar, so a second call replaces the
    // buttons instead of adding to them.
    while (SendMessage(TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessage(TB_DELETEBUTTON, 0, 0);
    std::vector<TBBUTTON> buttons;
    // Advances for real buttons only, as separators take no picture from the bitmap. Ids 10,
    // ID_SEPARATOR, 20 give images 0 and 1 to the two buttons.
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button{};
        // A null id array creates nIDCount separators as placeholders.
        const UINT id = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
        if (id == ID_SEPARATOR) {
            button.fsStyle = BTNS_SEP;
            // For a separator the control reads iBitmap as a width in pixels, not as an image
            // index.
            button.iBitmap = kToolbarSeparatorWidth;
        } else {
            button.idCommand = static_cast<int>(id);
            button.iBitmap = image++;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(button);
    }
    // An empty list is a success: the old buttons are already gone and there is nothing to send.
    if (buttons.empty())
        return TRUE;
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // The sizes are kept as well as sent: LoadBitmap divides by the image width and
    // CalcFixedLayout adds up button widths.
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    SendMessage(TB_SETBITMAPSIZE, 0, static_cast<LPARAM>(MAKELONG(sizeImage.cx, sizeImage.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0, static_cast<LPARAM>(MAKELONG(sizeButton.cx, sizeButton.cy)));
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0)); }

bool CToolBar::GetButton(int nIndex, TBBUTTON& button) const
{
    // Clearing first gives the caller defined contents on failure. The sign test keeps a negative
    // index from turning into a huge WPARAM.
    button = TBBUTTON{};
    return nIndex >= 0 && SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex),
                                      reinterpret_cast<LPARAM>(&button)) != 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON button;
        // Separators are skipped because their idCommand of 0 is not a command; of several buttons
        // with the same id the first wins.
        if (GetButton(i, button) && (button.fsStyle & BTNS_SEP) == 0 &&
            static_cast<UINT>(button.idCommand) == nIDFind)
            return i;
    }
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    // 0 stands for both a separator and a bad index, so callers cannot tell them apart by this
    // value.
    return GetButton(nIndex, button) && (button.fsStyle & BTNS_SEP) == 0
               ? static_cast<UINT>(button.idCommand)
               : 0;
}

// The rectangle is zeroed before the query, so an index the control rejects leaves it empty.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

// The TBBS_ view of a button: its kind and its state.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button;
    if (!GetButton(nIndex, button))
        return 0;
    UINT style = 0;
    if ((button.fsStyle & BTNS_SEP) != 0)
        style |= TBBS_SEPARATOR;
    if ((button.fsStyle & BTNS_CHECK) != 0)
        style |= TBBS_CHECKBOX;
    if ((button.fsState & TBSTATE_CHECKED) != 0)
        style |= TBBS_CHECKED;
    if ((button.fsState & TBSTATE_PRESSED) != 0)
        style |= TBBS_PRESSED;
    // SetButtons gives separators no enabled state, so without the kind test each would be
    // reported as disabled.
    if ((button.fsStyle & BTNS_SEP) == 0 && (button.fsState & TBSTATE_ENABLED) == 0)
        style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button;
    if (!GetButton(nIndex, button) || (button.fsStyle & BTNS_SEP) != 0)
        return;
    // Only the three bits that the style describes are rebuilt; other state bits, such as hidden,
    // carry over. Enabled is the inverse of TBBS_DISABLED, so a style of 0 yields an enabled,
    // unchecked button.
    BYTE state =
        button.fsState & static_cast<BYTE>(~(TBSTATE_CHECKED | TBSTATE_PRESSED | TBSTATE_ENABLED));
    if ((nStyle & TBBS_CHECKED) != 0)
        state |= TBSTATE_CHECKED;
    if ((nStyle & TBBS_PRESSED) != 0)
        state |= TBSTATE_PRESSED;
    if ((nStyle & TBBS_DISABLED) == 0)
        state |= TBSTATE_ENABLED;
    const bool wantCheckBox = (nStyle & TBBS_CHECKBOX) != 0;
    if (wantCheckBox != ((button.fsStyle & BTNS_CHECK) != 0)) {
        // The kind of a button changes by putting a new one in its place.
        button.fsStyle =
            wantCheckBox ? (button.fsStyle | BTNS_CHECK) : (button.fsStyle & ~BTNS_CHECK);
        button.fsState = state;
        // Delete and insert use the same index, so the other buttons keep their positions and a
        // loop over indices, as in OnUpdateCmdUI, stays valid.
        SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex),
                    reinterpret_cast<LPARAM>(&button));
        // The inserted button already carries the new state.
        return;
    }
    // An unchanged state sends nothing, which spares the control work on repeated updates.
    // TB_SETSTATE finds the button by command id, not by index.
    if (state != button.fsState)
        SendMessage(TB_SETSTATE, static_cast<WPARAM>(button.idCommand), static_cast<LPARAM>(state));
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    size.cy += m_sizeButton.cy + 2 * kToolbarMargin;
    // A stretched bar keeps the base width. Otherwise three 23-pixel buttons and one separator add
    // 69 plus kToolbarSeparatorWidth and both margins.
    if (!bStretch) {
        size.cx += 2 * kToolbarMargin;
        for (int i = 0; i < GetCount(); ++i) {
            TBBUTTON button;
            if (GetButton(i, button))
                size.cx +=
                    (button.fsStyle & BTNS_SEP) != 0 ? kToolbarSeparatorWidth : m_sizeButton.cx;
        }
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The count can be read once, because handlers that change a button through SetButtonStyle
    // replace it in place.
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        if (!GetButton(i, button) || (button.fsStyle & BTNS_SEP) != 0)
            continue;
        // Each button gets a fresh object, so nothing set for one carries over to the next.
        // DoUpdate offers the command to pTarget, and a handler's Enable or SetCheck call returns
        // through ui.bar to the button at m_nIndex.
        CToolCmdUI ui;
        ui.bar = this;
        ui.m_nID = static_cast<UINT>(button.idCommand);
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(count);
        ui.m_pOther = this;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
