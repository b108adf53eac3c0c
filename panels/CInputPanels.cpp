/*
 * Builds the panels that show an input's picture and sound, and the tabbed panel that holds both.
 * Each inner panel attaches its controls during initialization and hands them to its controller,
 * which does the displaying; the panel itself only empties the values when the information is
 * taken away. The tabbed panel splits an input into its picture and sound information, shows the
 * page of the selected tab and lays the pages out on resizing.
 */
#include "panels/CInputPanels.h"

#include "panels/PanelsResource.h"
#include "panels/UTabPages.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/CommonControls.h"

// ---- CVideoInputPanel

BEGIN_MESSAGE_MAP(CVideoInputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_INPUT_ASPECT_RATIO, OnSelchangeAspectRatio)
    ON_BN_CLICKED(IDC_INPUT_RESET_ASPECT, OnReset)
    // Typing is taken when the combo commits, not on every key.
    ON_CBN_EDITCHANGE(IDC_INPUT_ASPECT_RATIO, OnIgnored)
END_MESSAGE_MAP()

CVideoInputPanel::CVideoInputPanel(CWnd* parent) : CPanel(IDD_VIDEO_INPUT_PANEL, parent) {}

// Members go in reverse order of declaration, the controls before the controller, so the
// information is released here while all of them still exist.
CVideoInputPanel::~CVideoInputPanel() { mController.SetVideoInfo(nullptr); }

void CVideoInputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT_ASPECT_RATIO, mAspectRatio);
    DDX_Control(pDX, IDC_INPUT_FRAME_RATE, mFrameRate);
    DDX_Control(pDX, IDC_INPUT_HEIGHT, mHeight);
    DDX_Control(pDX, IDC_INPUT_WIDTH, mWidth);
}

BOOL CVideoInputPanel::OnInitDialog()
{
    // Must come first: the base call runs DoDataExchange, which attaches the controls handed over
    // next.
    CDialog::OnInitDialog();
    mController.SetControls(&mWidth, &mHeight, &mFrameRate, &mAspectRatio);
    return TRUE;
}

void CVideoInputPanel::SetVideoInfo(CVideoInfo* info)
{
    mController.SetVideoInfo(info);
    // After a null the controller leaves its controls alone, so the old values are emptied here.
    // Without a window there is nothing to empty.
    if (info || !m_hWnd)
        return;
    for (CWnd* value : {static_cast<CWnd*>(&mWidth), static_cast<CWnd*>(&mHeight),
                        static_cast<CWnd*>(&mFrameRate)})
        value->SetWindowText("");
    // A typed ratio may match no list row, so the edit text is emptied as well as the selection.
    mAspectRatio.SetCurSel(-1);
    mAspectRatio.SetWindowText("");
}

// ---- CAudioInputPanel

BEGIN_MESSAGE_MAP(CAudioInputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAudioInputPanel::CAudioInputPanel(CWnd* parent) : CPanel(IDD_AUDIO_INPUT_PANEL, parent) {}

CAudioInputPanel::~CAudioInputPanel() { mController.SetAudioInfo(nullptr); }

void CAudioInputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONO, mMono);
    DDX_Control(pDX, IDC_STEREO, mStereo);
    DDX_Control(pDX, IDC_INPUT_RESOLUTION, mResolution);
    DDX_Control(pDX, IDC_INPUT_SAMPLE_RATE, mSampleRate);
}

BOOL CAudioInputPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Stereo comes before mono; both are buttons, so the compiler would accept them swapped.
    mController.SetControls(&mSampleRate, &mStereo, &mMono, &mResolution);
    return TRUE;
}

void CAudioInputPanel::SetAudioInfo(CAudioInfo* info)
{
    mController.SetAudioInfo(info);
    if (info || !m_hWnd)
        return;
    mSampleRate.SetWindowText("");
    mResolution.SetWindowText("");
    // With an input exactly one of the two is checked; both clear means there is none.
    mStereo.SetCheck(BST_UNCHECKED);
    mMono.SetCheck(BST_UNCHECKED);
}

// ---- CInputPanel

namespace {
// These serve both as insert positions and as the values GetCurSel returns, so they must match the
// order of the tabs.
constexpr int kVideoTab = 0;
constexpr int kAudioTab = 1;
} // namespace

BEGIN_MESSAGE_MAP(CInputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_INPUT_TAB, OnSelchangeTab)
END_MESSAGE_MAP()

CInputPanel::CInputPanel(CWnd* parent)
    : CPanel(IDD_INPUT_PANEL, parent), mAudioPanel(nullptr), mVideoPanel(nullptr)
{}

CInputPanel::~CInputPanel() { SetVideoInput(nullptr); }

void CInputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT_TAB, mTab);
}

BOOL CInputPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTab.InsertItem(kVideoTab, "Video");
    mTab.InsertItem(kAudioTab, "Audio");
    mVideoPanel.CreateInWindow(&mTab);
    mAudioPanel.CreateInWindow(&mTab);
    // Last, when both pages exist and one can be shown in place of the other.
    DisplayWindow();
    return TRUE;
}

void CInputPanel::SetVideoInput(CVideoInput* input)
{
    // The panels keep addresses of objects reached through the input, so the input must stay alive
    // until another one or null is set here.
    mVideoPanel.SetVideoInfo(input ? &input->GetVideoInfo() : nullptr);
    mAudioPanel.SetAudioInfo(input ? &input->GetAudioInfo() : nullptr);
}

void CInputPanel::DisplayWindow()
{
    if (!mTab.m_hWnd)
        return;
    switch (mTab.GetCurSel()) {
    case kVideoTab:
        UTabPages::Swap(mAudioPanel, mVideoPanel);
        break;
    case kAudioTab:
        UTabPages::Swap(mVideoPanel, mAudioPanel);
        break;
    // No tab is selected (-1): both pages stay as they are.
    default:
        break;
    }
}

void CInputPanel::OnSize(UINT, int, int)
{
    Default();
    // A size message can arrive during creation, before OnInitDialog has made the pages.
    if (mVideoPanel.m_hWnd)
        UTabPages::FillWithTabs(*this, mTab, mVideoPanel, mAudioPanel);
}

void CInputPanel::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    DisplayWindow();
    *result = 0;
}
