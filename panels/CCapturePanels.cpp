/*
 * Connects dialog panels for capture sources, hot keys and slides to controllers that work on the
 * objects being edited. In each panel with controls, OnInitDialog first lets the base dialog run
 * DoDataExchange, which attaches the member controls to their windows, and then gives the
 * controller pointers to those members. Message maps route the user's clicks and selections to
 * handlers, and the destructors take the edited object away from the controller. The panels
 * therefore hold little state of their own beyond controls and controllers.
 */
#include "panels/CCapturePanels.h"

#include "appkit/CDesktopDialog.h"
#include "appkit/UWindowsUtils.h"
#include "media/CScreenInput.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"

// ---- CAudioSourcePanel

BEGIN_MESSAGE_MAP(CAudioSourcePanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_SOURCE_DEVICE, OnSelchangeDevice)
    ON_CBN_SELCHANGE(IDC_CONNECTOR, OnSelchangeConnector)
    ON_BN_CLICKED(IDC_AUTO_VOLUME, OnAutoVolume)
    ON_BN_CLICKED(IDC_MANUAL_VOLUME, OnManualVolume)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VOLUME, OnVolumeReleased)
END_MESSAGE_MAP()

CAudioSourcePanel::CAudioSourcePanel(ULONG, CWnd* parent) : CPanel(IDD_AUDIO_SOURCE_PANEL, parent)
{}

// The destructor body runs before the members are destroyed, so the controller lets go of the
// source while the controls it points to still exist.
CAudioSourcePanel::~CAudioSourcePanel() { mController.SetAudioSource(nullptr); }

void CAudioSourcePanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    // DDX_Control attaches a member to its window on the first exchange and leaves an attached one
    // alone later. Until then the member has no window handle.
    DDX_Control(pDX, IDC_VOLUME, mVolume);
    DDX_Control(pDX, IDC_MANUAL_VOLUME, mManual);
    DDX_Control(pDX, IDC_AUTO_VOLUME, mAuto);
    DDX_Control(pDX, IDC_CONNECTOR, mConnector);
    DDX_Control(pDX, IDC_SOURCE_DEVICE, mDevice);
}

BOOL CAudioSourcePanel::OnInitDialog()
{
    // This call triggers the data exchange. SetControls must come after it, or the controller
    // would receive controls without windows.
    CDialog::OnInitDialog();
    mController.SetControls(&mDevice, &mConnector, &mAuto, &mManual, &mVolume);
    return TRUE;
}

void CAudioSourcePanel::OnVolumeReleased(NMHDR*, LRESULT* result)
{
    // The notification comes when the slider releases the mouse, so a drag enters the volume once,
    // at its end, and not at each step on the way.
    mController.EnterVolume();
    *result = 0;
}

// ---- CVideoSourcePanel

BEGIN_MESSAGE_MAP(CVideoSourcePanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_SOURCE_DEVICE, OnSelchangeDevice)
    ON_BN_CLICKED(IDC_CAPTURE_AUDIO, OnCaptureAudio)
END_MESSAGE_MAP()

CVideoSourcePanel::CVideoSourcePanel(CWnd* parent) : CPanel(IDD_VIDEO_SOURCE_PANEL, parent) {}

// Clears the source while the device list and the audio check box are still alive for the
// controller.
CVideoSourcePanel::~CVideoSourcePanel() { mController.SetVideoSource(nullptr); }

void CVideoSourcePanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAPTURE_AUDIO, mCaptureAudio);
    DDX_Control(pDX, IDC_SOURCE_DEVICE, mDevice);
}

BOOL CVideoSourcePanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controller keeps working with these members, so they must stay in place as long as the
    // panel's controller uses them.
    mController.SetControls(&mDevice, &mCaptureAudio);
    return TRUE;
}

// ---- CScreenInputPanel

BEGIN_MESSAGE_MAP(CScreenInputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_CAPTURE_MODE, OnSelchangeCapture)
    ON_BN_CLICKED(IDC_PICK_REGION, OnButtonPick)
    ON_BN_CLICKED(IDC_CAPTURE_CURSOR, OnCaptureCursor)
    ON_BN_CLICKED(IDC_CAPTURE_AUDIO, OnCaptureAudio)
END_MESSAGE_MAP()

CScreenInputPanel::CScreenInputPanel(CWnd* parent) : CPanel(IDD_SCREEN_INPUT_PANEL, parent) {}

// Drops the screen input before the many controls handed over in OnInitDialog are destroyed.
CScreenInputPanel::~CScreenInputPanel() { mController.SetScreenCapture(nullptr); }

void CScreenInputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAPTURE_AUDIO, mCaptureAudio);
    DDX_Control(pDX, IDC_CAPTURE_CURSOR, mCaptureCursor);
    DDX_Control(pDX, IDC_WINDOW_TITLE, mWindowTitle);
    DDX_Control(pDX, IDC_HEIGHT_LABEL, mHeightLabel);
    DDX_Control(pDX, IDC_WIDTH_LABEL, mWidthLabel);
    DDX_Control(pDX, IDC_Y_LABEL, mYLabel);
    DDX_Control(pDX, IDC_X_LABEL, mXLabel);
    DDX_Control(pDX, IDC_WINDOW_PICKER, mPicker);
    DDX_Control(pDX, IDC_CAPTURE_MODE, mCapture);
    DDX_Control(pDX, IDC_PICK_REGION, mPick);
    DDX_Control(pDX, IDC_HEIGHT, mHeight);
    DDX_Control(pDX, IDC_WIDTH, mWidth);
    DDX_Control(pDX, IDC_X, mX);
    DDX_Control(pDX, IDC_Y, mY);
}

BOOL CScreenInputPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mController.SetControls(&mCapture, &mX, &mY, &mWidth, &mHeight, &mPick, &mPicker, &mWindowTitle,
                            &mCaptureCursor, &mCaptureAudio);
    // The labels go in the same order as their fields above: x, y, width, height. Keep the two
    // calls in step.
    mController.SetStatics(&mXLabel, &mYLabel, &mWidthLabel, &mHeightLabel);
    // The picker and the button share one place; the controller shows the one the mode needs.
    CRect pickRect;
    // MoveWindow places a child in its parent's coordinates, so the button's rectangle is fetched
    // in those and not in screen coordinates. A button from 10 to 60 across puts the picker at 10
    // with a width of 50.
    UWindowsUtils::GetInParentRect(&mPick, &pickRect);
    mPicker.MoveWindow(pickRect.left, pickRect.top, pickRect.Width(), pickRect.Height(), TRUE);
    mCaptureAudio.SetTooltipText("Check this if you want to capture audio with the video");
    mCaptureCursor.SetTooltipText("Check this if you want the cursor image to be in the video");
    mPick.SetTooltipText("Click here, and drag-select the area you want to capture");
    mPicker.SetTooltipText("Click here, hold the mouse button down, and drag the cursor over the "
                           "window you want to capture.");
    return TRUE;
}

void CScreenInputPanel::OnButtonPick()
{
    // The input is asked for at each click, because the controller may hold none; the button then
    // does nothing.
    CScreenInput* input = mController.GetScreenCapture();
    if (!input)
        return;
    // The capture mode decides what a click means; modes other than the two below ignore it.
    switch (input->GetCapture()) {
    case kCaptureRectangle: {
        CDesktopDialog dialog(this);
        // The dialog is modal. Any result but IDOK leaves the old rectangle untouched, since the
        // four values are written only after acceptance.
        if (dialog.DoModal() != IDOK)
            return;
        input->SetX(dialog.GetX());
        input->SetY(dialog.GetY());
        input->SetWidth(dialog.GetWidth());
        input->SetHeight(dialog.GetHeight());
        break;
    }
    case kCaptureWindow:
        // Nothing is written to the input here; the picker takes over the tracking.
        mPicker.StartTracking();
        break;
    default:
        break;
    }
}

// ---- CHotKeyPanel

BEGIN_MESSAGE_MAP(CHotKeyPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HOT_KEY_CTL, OnCtl)
    ON_BN_CLICKED(IDC_HOT_KEY_ALT, OnAlt)
    ON_BN_CLICKED(IDC_HOT_KEY_SHIFT, OnShift)
    ON_CBN_SELCHANGE(IDC_HOT_KEY_CODE, OnSelchangeKeyCode)
END_MESSAGE_MAP()

CHotKeyPanel::CHotKeyPanel(CWnd* parent) : CPanel(IDD_HOT_KEY_PANEL, parent) {}

// Takes the hot key from the controller while the three check boxes and the key list still exist.
CHotKeyPanel::~CHotKeyPanel() { mController.SetHotKey(nullptr); }

void CHotKeyPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HOT_KEY_CODE, mKeyCode);
    DDX_Control(pDX, IDC_HOT_KEY_SHIFT, mShift);
    DDX_Control(pDX, IDC_HOT_KEY_ALT, mAlt);
    DDX_Control(pDX, IDC_HOT_KEY_CTL, mCtl);
    DDX_Control(pDX, IDC_HOT_KEY_CAPTION, mCaption);
}

BOOL CHotKeyPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caption is left out: the controller handles the keys, while SetLabel and GetDetailedText
    // use the caption directly.
    mController.SetControls(&mCtl, &mAlt, &mShift, &mKeyCode);
    return TRUE;
}

void CHotKeyPanel::SetLabel(const char* label)
{
    // Before the dialog exists the text is dropped and not kept for later, so set the label after
    // the panel has been created. A null label empties the caption.
    if (mCaption.m_hWnd)
        mCaption.SetWindowText(label ? label : "");
}

CString CHotKeyPanel::GetDetailedText(bool& ok)
{
    CString text;
    if (mCaption.m_hWnd)
        mCaption.GetWindowText(text);
    // A caption "Record" and a controller text "Ctrl+F9" would give "Record Ctrl+F9". Without a
    // caption window the result starts with this space.
    text += " ";
    // The controller receives ok by reference; this method does not test it, so the caller gets a
    // text either way and must look at ok itself.
    text += mController.GetText(ok);
    return text;
}

// ---- CSlideInfoPanel

BEGIN_MESSAGE_MAP(CSlideInfoPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_ASPECT_RATIO, OnSelchangeAspectRatio)
    ON_CBN_SELCHANGE(IDC_SLIDE_DURATION, OnSelchangeDuration)
    ON_BN_CLICKED(IDC_MANUAL_DURATION, OnManualDuration)
    ON_BN_CLICKED(IDC_AUTO_DURATION, OnAutoDuration)
END_MESSAGE_MAP()

CSlideInfoPanel::CSlideInfoPanel(CWnd* parent) : CPanel(IDD_SLIDE_INFO_PANEL, parent) {}

CSlideInfoPanel::~CSlideInfoPanel()
{
    // Two controllers hold separate objects, the show and one of its slides, and both must be
    // cleared.
    mShowController.SetSlideShow(nullptr);
    mInfoController.SetSlideInfo(nullptr);
}

void CSlideInfoPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AUTO_DURATION, mAuto);
    DDX_Control(pDX, IDC_MANUAL_DURATION, mManual);
    DDX_Control(pDX, IDC_SLIDE_DURATION, mDuration);
    DDX_Control(pDX, IDC_ASPECT_RATIO, mAspectRatio);
    DDX_Control(pDX, IDC_SLIDE_PICTURE, mPicture);
}

BOOL CSlideInfoPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The picture and the aspect ratio belong to the slide's controller; the duration controls go
    // to the show's controller, because the duration is set through the show.
    mInfoController.SetControls(&mPicture, &mAspectRatio);
    mShowController.SetControls(&mAuto, &mManual, &mDuration);
    mAuto.SetTooltipText("Automatically set the slide duration so the slide show matches the "
                         "duration of the audio");
    mManual.SetTooltipText("Manually adjust the slide duration");
    return TRUE;
}

// ---- CSlideShowPanel

BEGIN_MESSAGE_MAP(CSlideShowPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSlideShowPanel::CSlideShowPanel(CWnd* parent) : CPanel(IDD_SLIDE_SHOW_PANEL, parent) {}
