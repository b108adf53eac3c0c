/*
 * Builds a rich-text editor out of child controls made by hand in OnCreate. The pane lends its
 * controls to its CTextEditor base, whose handlers answer the lists, the buttons and the selection
 * notice through the pane's message map. The stored text style is fetched at the end of creation
 * and saved again at the start of destruction, while the controls still exist.
 */
#include "appkit/CEditPane.h"

#include "appkit/AppkitResource.h"
#include "appkit/UDrawingUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"
#include "platform/user/Styles.h"

namespace {

constexpr COLORREF kGround = RGB(251, 251, 223);

} // namespace

BEGIN_MESSAGE_MAP(CEditPane, CPane)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_KT_PANE_FONT_LIST, OnFontChange)
    ON_CBN_SELCHANGE(IDC_KT_PANE_SIZE_LIST, OnSizeChange)
    ON_BN_CLICKED(IDC_KT_BOLD, OnBold)
    ON_BN_CLICKED(IDC_KT_ITALIC, OnItalic)
    ON_BN_CLICKED(IDC_KT_UNDERLINE, OnUnderline)
    ON_BN_CLICKED(IDC_KT_ALIGN_LEFT, OnAlignLeft)
    ON_BN_CLICKED(IDC_KT_ALIGN_CENTER, OnAlignCenter)
    ON_BN_CLICKED(IDC_KT_ALIGN_RIGHT, OnAlignRight)
    ON_NOTIFY(EN_SELCHANGE, IDC_KT_EDIT_TEXT, OnSelectionChange)
END_MESSAGE_MAP()

CEditPane::CEditPane()
    : CTextEditor({mFontList, mSizeList, mBold, mItalic, mUnderline, mAlignLeft, mAlignCenter,
                   mAlignRight, mText, mSetting})
{}

int CEditPane::OnCreate(LPCREATESTRUCT)
{
    // The base creation goes first; when it refuses, no control is made and the window's creation
    // fails.
    if (Default() == -1)
        return -1;
    // This rectangle is provisional, since OnSize places the text. ES_NOHIDESEL keeps the
    // selection visible while the focus is on a list or a button, so the user sees what a style
    // change will affect.
    mText.Create(WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL |
                     ES_WANTRETURN,
                 CRect(8, 40, 400, 100), this, IDC_KT_EDIT_TEXT);
    mFontList.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 160, 120), this,
                     IDC_KT_PANE_FONT_LIST);
    mSizeList.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(170, 0, 220, 120), this,
                     IDC_KT_PANE_SIZE_LIST);
    struct SButton {
        CBitmapCheckBox& button;
        const char* text;
        CRect rect;
        UINT id;
    };
    // The buttons are 23 wide and touch within a group; the 11 pixels from 299 to 310 part the
    // style group from the alignment group.
    const SButton buttons[] = {
        {mBold, "Bold", CRect(230, 0, 253, 22), IDC_KT_BOLD},
        {mItalic, "Italic", CRect(253, 0, 276, 22), IDC_KT_ITALIC},
        {mUnderline, "Underline", CRect(276, 0, 299, 22), IDC_KT_UNDERLINE},
        {mAlignLeft, "Align Left", CRect(310, 0, 333, 22), IDC_KT_ALIGN_LEFT},
        {mAlignCenter, "Align Center", CRect(333, 0, 356, 22), IDC_KT_ALIGN_CENTER},
        {mAlignRight, "Align Right", CRect(356, 0, 379, 22), IDC_KT_ALIGN_RIGHT},
    };
    for (const SButton& entry : buttons) {
        entry.button.Create(entry.text, WS_CHILD, entry.rect, this, entry.id);
        entry.button.ShowWindow(SW_SHOW);
    }
    mText.ShowWindow(SW_SHOW);
    mFontList.ShowWindow(SW_SHOW);
    mSizeList.ShowWindow(SW_SHOW);
    // A rich edit control sends EN_SELCHANGE only when this mask asks for it; without it
    // OnSelectionChange would not run.
    mText.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    mText.SetBackgroundColor(FALSE, kGround);
    mSizeList.SetFont(UDrawingUtils::GetFont());
    LoadButtonBitmaps(false);
    mText.SetFocus();
    GetDefault();
    UpdateControls();
    return 0;
}

void CEditPane::OnSize(UINT, int cx, int cy)
{
    Default();
    // Leaves 4 pixels at the left, right and bottom and 32 at the top for the controls: a 400 x
    // 300 pane gives a 392 x 264 text ending at 396, 296.
    if (mText.GetSafeHwnd() != nullptr)
        mText.MoveWindow(4, 32, cx - 8, cy - 36);
}

void CEditPane::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    UDrawingUtils::FillRect(&dc, &client, kGround);
    if (mText.GetSafeHwnd() != nullptr) {
        CRect around;
        mText.GetWindowRect(&around);
        ScreenToClient(&around);
        // The ring lies in the 4-pixel margin: with the text at 4, 32 it starts at 2, 30.
        around.InflateRect(2, 2);
        dc.DrawFocusRect(&around);
    }
}

void CEditPane::OnDestroy()
{
    if (mText.GetSafeHwnd() != nullptr)
        SetDefault();
    for (CWnd* child :
         std::initializer_list<CWnd*>{&mFontList, &mSizeList, &mBold, &mItalic, &mUnderline,
                                      &mAlignLeft, &mAlignCenter, &mAlignRight, &mText})
        if (child->GetSafeHwnd() != nullptr)
            child->DestroyWindow();
    Default();
}
