/*
 * Builds two panels from dialog templates and leaves the path work to their controllers. The
 * constructors only set how each control follows the panel's edges, since no window exists yet.
 * OnInitDialog then binds the controls, hands them to the controller and the locators, and sets
 * icons and tooltips. After that, button clicks go through the message map to the controller, and
 * each WM_SIZE makes the locators place the controls again. The destructors detach the controller
 * from the borrowed file.
 */
#include "panels/CPathPanels.h"

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Resources.h"

namespace {

// The icon through the resource chain (the panels' resources join the program's).
HICON LoadPanelIcon(UINT id)
{
    // The id is carried in the pointer itself, so name is no real string and must not be read as
    // one.
    const char* name = MAKEINTRESOURCEA(id);
    // An icon is found under its group type, and must be loaded from the module that holds it.
    // LoadIconA hands out a shared icon, so nobody destroys it.
    if (HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON))
        return LoadIconA(module, name);
    return nullptr;
}

void SetButtonIcon(CButton& button, UINT id)
{
    // Needs the button's window, so it is called only after the controls are bound. Without an
    // icon the button keeps its look.
    if (HICON icon = LoadPanelIcon(id))
        button.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// Caption: keeps its x and follows the bottom edge; field: stretches with the width; buttons:
// follow the bottom-right corner.
void Anchor(CWindowLocator& locator, USHORT left, USHORT right)
{
    locator.SetLeft(left);
    locator.SetRight(right);
    // Top and bottom move together, so a control changes its place but not its height.
    locator.SetTop(256);
    locator.SetBottom(256);
}

// The panel's right edge moves by other.right - (panel.left + field.right).
void AlignFieldRight(CWnd* panel, CWnd* field, CWnd* other)
{
    // Both windows must exist, as their rectangles are measured below.
    if (!other || !panel->m_hWnd || !field->m_hWnd)
        return;
    CRect otherRect, panelRect, fieldRect;
    UWindowsUtils::GetInParentRect(other, &otherRect);
    UWindowsUtils::GetInParentRect(panel, &panelRect);
    UWindowsUtils::GetInParentRect(field, &fieldRect);
    // field.right is measured inside the panel, hence panel.left is taken off twice: once for the
    // panel's width, once to bring the field into the parent's coordinates. With a panel from 10
    // to 210, field.right 150 and other.right 180, the field ends at 160 and must gain 20: 210 +
    // 180 - 10 - 150 - 10 = 220, against 200 before.
    const int width =
        panelRect.right + otherRect.right - panelRect.left - fieldRect.right - panelRect.left;
    // The field reaches its new edge through the WM_SIZE this sends, as OnSize stretches it by the
    // same amount.
    panel->MoveWindow(panelRect.left, panelRect.top, width, panelRect.Height(), TRUE);
}

} // namespace

// ---- CDirectoryPathPanel

BEGIN_MESSAGE_MAP(CDirectoryPathPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_PATH_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_PATH_EXPLORE, OnExplore)
END_MESSAGE_MAP()

CDirectoryPathPanel::CDirectoryPathPanel(CWnd* parent) : CPanel(IDD_DIRECTORY_PATH_PANEL, parent)
{
    Anchor(mCaptionLocator, 0, 0);
    Anchor(mFieldLocator, 0, 256);
    Anchor(mBrowseLocator, 256, 256);
    Anchor(mExploreLocator, 256, 256);
}

// Runs while the field and buttons are still alive, since members are destroyed after this body.
CDirectoryPathPanel::~CDirectoryPathPanel() { mController.SetObject(nullptr); }

void CDirectoryPathPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PATH_EXPLORE, mExplore);
    DDX_Control(pDX, IDC_PATH_CAPTION, mCaption);
    DDX_Control(pDX, IDC_PATH, mField);
    DDX_Control(pDX, IDC_PATH_BROWSE, mBrowse);
}

BOOL CDirectoryPathPanel::OnInitDialog()
{
    // Runs DoDataExchange, which attaches the members to their windows; everything below relies on
    // those handles.
    CDialog::OnInitDialog();
    mController.SetControls(&mField, &mBrowse, &mExplore);
    mCaptionLocator.SetWindow(&mCaption);
    mFieldLocator.SetWindow(&mField);
    mBrowseLocator.SetWindow(&mBrowse);
    mExploreLocator.SetWindow(&mExplore);
    SetButtonIcon(mExplore, IDI_PANEL_FOLDER);
    mExplore.SetTooltipText("Open the directory in Windows Explorer");
    mBrowse.SetTooltipText("Browse the directory");
    return TRUE;
}

void CDirectoryPathPanel::SetText(const char* text)
{
    // Before the window exists the text is dropped, not kept for later; null clears the caption.
    if (mCaption.m_hWnd)
        mCaption.SetWindowText(text ? text : "");
}

void CDirectoryPathPanel::AlignRightWith(CWnd* other) { AlignFieldRight(this, &mField, other); }

void CDirectoryPathPanel::OnSize(UINT, int, int)
{
    Default();
    mCaptionLocator.Move();
    mFieldLocator.Move();
    mBrowseLocator.Move();
    mExploreLocator.Move();
}

// ---- CFilePathPanel

BEGIN_MESSAGE_MAP(CFilePathPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_PATH_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_PATH_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_PATH_FOLDER, OnFolder)
END_MESSAGE_MAP()

CFilePathPanel::CFilePathPanel(ULONG, bool open, CWnd* parent)
    : CPanel(IDD_FILE_PATH_PANEL, parent), mController(open)
{
    Anchor(mCaptionLocator, 0, 0);
    Anchor(mFieldLocator, 0, 256);
    Anchor(mBrowseLocator, 256, 256);
    Anchor(mPlayLocator, 256, 256);
    Anchor(mFolderLocator, 256, 256);
}

CFilePathPanel::~CFilePathPanel() { mController.SetFile(nullptr); }

void CFilePathPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PATH_FOLDER, mFolder);
    DDX_Control(pDX, IDC_PATH_PLAY, mPlay);
    DDX_Control(pDX, IDC_PATH_BROWSE, mBrowse);
    DDX_Control(pDX, IDC_PATH, mField);
    DDX_Control(pDX, IDC_PATH_CAPTION, mCaption);
}

BOOL CFilePathPanel::OnInitDialog()
{
    // Binds the controls first, because the icons, the controller and the locators below need
    // their windows.
    CDialog::OnInitDialog();
    SetButtonIcon(mPlay, IDI_PANEL_PLAY);
    SetButtonIcon(mFolder, IDI_PANEL_FOLDER);
    mController.SetControls(&mField, &mBrowse);
    mCaptionLocator.SetWindow(&mCaption);
    mFieldLocator.SetWindow(&mField);
    mBrowseLocator.SetWindow(&mBrowse);
    mPlayLocator.SetWindow(&mPlay);
    mFolderLocator.SetWindow(&mFolder);
    mBrowse.SetTooltipText("Browse the file");
    mPlay.SetTooltipText("Play the selected file in the default media player");
    mFolder.SetTooltipText("Open the parent directory in Windows Explorer");
    return TRUE;
}

void CFilePathPanel::SetText(const char* text)
{
    if (mCaption.m_hWnd)
        mCaption.SetWindowText(text ? text : "");
}

void CFilePathPanel::AlignRightWith(CWnd* other) { AlignFieldRight(this, &mField, other); }

void CFilePathPanel::OnSize(UINT, int, int)
{
    Default();
    StWindowUpdate noDrawing(this); // nothing is redrawn until every control has moved
    mCaptionLocator.Move();
    mFieldLocator.Move();
    mBrowseLocator.Move();
    mPlayLocator.Move();
    mFolderLocator.Move();
}
