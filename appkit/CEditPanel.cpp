/*
 * Runs the same kind of text editor on controls that come from a dialog template. The base
 * OnInitDialog attaches the members through DoDataExchange, after which the bitmaps, lists and
 * stored style are loaded. Later size messages pass through mLocator, which moves the text, and
 * the style is saved on closing and on destruction.
 */
#include "appkit/CEditPanel.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CEditPanel, CPanel)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_KT_PANEL_FONT_LIST, OnFontChange)
    ON_CBN_SELCHANGE(IDC_KT_PANEL_SIZE_LIST, OnSizeChange)
    ON_BN_CLICKED(IDC_KT_BOLD, OnBold)
    ON_BN_CLICKED(IDC_KT_ITALIC, OnItalic)
    ON_BN_CLICKED(IDC_KT_UNDERLINE, OnUnderline)
    ON_BN_CLICKED(IDC_KT_ALIGN_LEFT, OnAlignLeft)
    ON_BN_CLICKED(IDC_KT_ALIGN_CENTER, OnAlignCenter)
    ON_BN_CLICKED(IDC_KT_ALIGN_RIGHT, OnAlignRight)
    ON_NOTIFY(EN_SELCHANGE, IDC_KT_EDIT_TEXT, OnSelectionChange)
END_MESSAGE_MAP()

CEditPanel::CEditPanel(CWnd* parent)
    : CPanel(IDD_KT_EDIT_PANEL, parent),
      CTextEditor({mFontList, mSizeList, mBold, mItalic, mUnderline, mAlignLeft, mAlignCenter,
                   mAlignRight, mText, mSetting})
{
    // The edges are set here, but the locator gets its window in OnInitDialog, when the text
    // control exists.
    mLocator.SetLeft(0);
    mLocator.SetRight(256);
    mLocator.SetTop(0);
    mLocator.SetBottom(256);
}

void CEditPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_EDIT_TEXT, mText);
    DDX_Control(pDX, IDC_KT_ALIGN_RIGHT, mAlignRight);
    DDX_Control(pDX, IDC_KT_ALIGN_CENTER, mAlignCenter);
    DDX_Control(pDX, IDC_KT_ALIGN_LEFT, mAlignLeft);
    DDX_Control(pDX, IDC_KT_UNDERLINE, mUnderline);
    DDX_Control(pDX, IDC_KT_ITALIC, mItalic);
    DDX_Control(pDX, IDC_KT_BOLD, mBold);
    DDX_Control(pDX, IDC_KT_PANEL_SIZE_LIST, mSizeList);
    DDX_Control(pDX, IDC_KT_PANEL_FONT_LIST, mFontList);
}

BOOL CEditPanel::OnInitDialog()
{
    // Must come first: the members have no window before this call runs the data exchange.
    CPanel::OnInitDialog();
    LoadButtonBitmaps(true);
    // With the style taken off, the text control sends WM_PARENTNOTIFY to the panel, for example
    // when it is clicked.
    mText.ModifyStyleEx(WS_EX_NOPARENTNOTIFY, 0);
    mText.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    mLocator.SetWindow(&mText);
    mFontList.LoadFonts();
    mSizeList.LoadSizes();
    GetDefault();
    UpdateControls();
    mText.SetFocus();
    return FALSE; // the focus is set
}

void CEditPanel::OnSize(UINT, int, int)
{
    Default();
    mLocator.Move();
}

void CEditPanel::OnClose()
{
    // Saved before the base handler, which may take the window down.
    SetDefault();
    CPanel::OnClose();
}

void CEditPanel::OnDestroy()
{
    // Covers a panel destroyed without being closed; one whose controls were not attached has no
    // style to save.
    if (mText.GetSafeHwnd() != nullptr)
        SetDefault();
    CPanel::OnDestroy();
}

void CEditPanel::Select(ULONG start, ULONG length)
{
    // SetSel takes an end position, not a length: start 5 and length 3 select from 5 to 8.
    mText.SetSel(static_cast<LONG>(start), static_cast<LONG>(start + length));
}

CString CEditPanel::GetText() const
{
    CString text;
    mText.GetWindowText(text);
    return text;
}
