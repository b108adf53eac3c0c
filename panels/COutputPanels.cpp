/*
 * Keeps the visible child panels in step with the file type and the selected tab. The base
 * OnInitDialog binds the control members through DoDataExchange, so the child panels, which need
 * those windows as parent or placeholder, are created after it. In COutputPanel the DisplayWindow
 * method decides what shows; dialog start, a new type, a splitter change and a tab click all lead
 * there. CVideoConvertPanel works the same way with two fixed pages, one of them a whole
 * COutputPanel.
 */
#include "panels/COutputPanels.h"

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "panels/UControllerUtils.h"
#include "panels/UTabPages.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/CommonControls.h"

namespace {

constexpr ULONG kWideLayoutId = 102;
// Used both as the insert position and as the value compared with GetCurSel, so the order of the
// tabs and the two numbers must stay together.
constexpr int kFirstTab = 0;
constexpr int kSecondTab = 1;

} // namespace

// ---- CAudioOutputPanel

BEGIN_MESSAGE_MAP(CAudioOutputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_FILE_TYPE, OnSelchangeFileType)
END_MESSAGE_MAP()

CAudioOutputPanel::CAudioOutputPanel(ULONG applicationId, CWnd* parent)
    : CPanel(applicationId == kWideLayoutId ? IDD_AUDIO_OUTPUT_PANEL_WIDE : IDD_AUDIO_OUTPUT_PANEL,
             parent),
      mAudioCodecPanel(applicationId, nullptr), mWindowsMediaPanel(applicationId, true, nullptr)
{}

// Runs while the controller and both panels still exist, so each lets go of the borrowed type
// before it is destroyed itself.
CAudioOutputPanel::~CAudioOutputPanel() { SetVideoType(nullptr); }

void CAudioOutputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CODEC_AREA, mCodecArea);
    DDX_Control(pDX, IDC_FILE_TYPE, mFileType);
}

BOOL CAudioOutputPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTypeController.SetControls(&mFileType);
    mTypeController.SetWindows(&mAudioCodecPanel, &mWindowsMediaPanel);
    // Both take the placeholder's place; the controller keeps the one of the type visible.
    if (mAudioCodecPanel.CreateInWindow(this))
        UWindowsUtils::ReplaceWindow(&mAudioCodecPanel, &mCodecArea);
    if (mWindowsMediaPanel.CreateInWindow(this))
        UWindowsUtils::ReplaceWindow(&mWindowsMediaPanel, &mCodecArea);
    // Comes after both panels are created, because the controller picks which of the two is
    // visible.
    mTypeController.Refresh();
    return TRUE;
}

void CAudioOutputPanel::SetVideoType(CVideoType* type)
{
    mTypeController.SetVideoType(type);
    // The getters return references into the type, so a null type has to be tested before either
    // is called.
    mAudioCodecPanel.SetAudioCodec(type ? &type->GetAudioCodec() : nullptr);
    mWindowsMediaPanel.SetWmCodec(type ? &type->GetWmCodec() : nullptr);
}

// ---- COutputPanel

BEGIN_MESSAGE_MAP(COutputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_CBN_SELCHANGE(IDC_FILE_TYPE, OnSelchangeFileType)
    ON_NOTIFY(TCN_SELCHANGE, IDC_OUTPUT_TAB, OnSelchangeTab)
END_MESSAGE_MAP()

COutputPanel::COutputPanel(CWnd* parent)
    : CPanel(IDD_OUTPUT_PANEL, parent), mVideoCodecPanel(0, nullptr), mAudioCodecPanel(0, nullptr),
      mWindowsMediaPanel(0, false, nullptr)
{}

COutputPanel::~COutputPanel() { SetVideoType(nullptr); }

void COutputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTPUT_TAB, mTab);
    DDX_Control(pDX, IDC_FILE_TYPE, mFileType);
}

BOOL COutputPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTypeController.SetControls(&mFileType); // no panels: it only fills and reflects the list
    mTypeController.Refresh();
    mTab.InsertItem(kFirstTab, "Video");
    mTab.InsertItem(kSecondTab, "Audio");
    // The codec panels are children of the tab control and vanish with it. The Windows Media panel
    // is a child of the dialog instead, so it can stay visible while the tabs are hidden.
    mVideoCodecPanel.CreateInWindow(&mTab);
    mAudioCodecPanel.CreateInWindow(&mTab);
    mWindowsMediaPanel.CreateInWindow(this);
    Arrange();
    // Catches up with a type set before the dialog had a window, when the call from SetVideoType
    // returned early.
    DisplayWindow();
    return TRUE;
}

void COutputPanel::SetVideoType(CVideoType* type)
{
    // The swap also stores the new pointer in mVideoType, which DisplayWindow reads below; when it
    // reports no change, the children keep what they have.
    if (!UControllerUtils::Swap(this, mVideoType, type))
        return;
    mTypeController.SetVideoType(type);
    mVideoCodecPanel.SetVideoCodec(type ? &type->GetVideoCodec() : nullptr);
    mVideoCodecPanel.SetVideoOutput(type ? &type->GetVideoOutput() : nullptr);
    mAudioCodecPanel.SetAudioCodec(type ? &type->GetAudioCodec() : nullptr);
    mWindowsMediaPanel.SetWmCodec(type ? &type->GetWmCodec() : nullptr);
    DisplayWindow();
}

void COutputPanel::DisplayWindow()
{
    if (!mVideoType || !mTab.m_hWnd)
        return;
    switch (mVideoType->GetSplitterType()) {
    case kSplitterAvi:
        // The first argument is hidden and the second shown. The tab area has to be back before
        // one of the codec panels inside it can be seen.
        UTabPages::Swap(mWindowsMediaPanel, mTab);
        // With no tab selected GetCurSel gives -1, neither branch matches and the codec panels
        // stay as they are.
        if (mTab.GetCurSel() == kFirstTab)
            UTabPages::Swap(mAudioCodecPanel, mVideoCodecPanel);
        else if (mTab.GetCurSel() == kSecondTab)
            UTabPages::Swap(mVideoCodecPanel, mAudioCodecPanel);
        break;
    case kSplitterWindowsMedia:
        UTabPages::Swap(mTab,
                        mWindowsMediaPanel); // hiding the tabs hides both codec panels in them
        break;
    default:
        break;
    }
}

bool COutputPanel::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    // The cast makes both sides CBroadcaster pointers, so the same object is compared by the same
    // base address. Messages from other senders go on to CListener.
    if (what == msgMediaInfoSplitterTypeChanged && mVideoType &&
        sender == static_cast<CBroadcaster*>(mVideoType)) {
        DisplayWindow();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

bool COutputPanel::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Drops the borrowed pointer when its object announces its end, so that DisplayWindow finds
    // null instead of a dead type. The base still gets the message.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mVideoType);
    return CListener::ListenToMessage(message, data1, data2);
}

void COutputPanel::Arrange()
{
    CRect client, tabs;
    GetClientRect(&client);
    UWindowsUtils::GetInParentRect(&mTab, &tabs);
    // Just the top edge is taken from the present layout, which keeps the space above the tabs
    // free. With a client area of 400 by 300 and tabs starting at 40, the height is 260 and the
    // tabs fill 400 by 260.
    const int height = client.bottom - tabs.top;
    mTab.MoveWindow(client.left, tabs.top, client.Width(), height, TRUE);
    if (mWindowsMediaPanel.m_hWnd)
        mWindowsMediaPanel.MoveWindow(client.left, tabs.top, client.Width(), height, TRUE);
    mVideoCodecPanel.FitInWindow(&mTab);
    mAudioCodecPanel.FitInWindow(&mTab);
}

void COutputPanel::OnSize(UINT, int, int)
{
    Default();
    // WM_SIZE can arrive while the dialog is being created, before mTab is bound to its control.
    if (mTab.m_hWnd)
        Arrange();
}

void COutputPanel::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    // TCN_SELCHANGE is sent after the selection has moved, so GetCurSel already names the new tab.
    DisplayWindow();
    *result = 0;
}

// ---- CVideoConvertPanel

BEGIN_MESSAGE_MAP(CVideoConvertPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_CONVERT_TAB, OnSelchangeTab)
END_MESSAGE_MAP()

CVideoConvertPanel::CVideoConvertPanel(CWnd* parent)
    : CPanel(IDD_VIDEO_CONVERT_PANEL, parent), mInputPanel(nullptr), mOutputPanel(nullptr)
{}

void CVideoConvertPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONVERT_TAB, mTab);
}

BOOL CVideoConvertPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTab.InsertItem(kFirstTab, "Input");
    mTab.InsertItem(kSecondTab, "Output");
    mInputPanel.CreateInWindow(&mTab);
    mOutputPanel.CreateInWindow(&mTab);
    DisplayWindow();
    return TRUE;
}

void CVideoConvertPanel::DisplayWindow()
{
    // The tab control is the sole condition here: the pages do not depend on a type, and the
    // output page chooses its own contents.
    if (!mTab.m_hWnd)
        return;
    if (mTab.GetCurSel() == kFirstTab)
        UTabPages::Swap(mOutputPanel, mInputPanel);
    else if (mTab.GetCurSel() == kSecondTab)
        UTabPages::Swap(mInputPanel, mOutputPanel);
}

void CVideoConvertPanel::OnSize(UINT, int, int)
{
    Default();
    if (mTab.m_hWnd)
        UTabPages::FillWithTabs(*this, mTab, mInputPanel, mOutputPanel);
}

void CVideoConvertPanel::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    DisplayWindow();
    *result = 0;
}
