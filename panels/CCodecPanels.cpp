/*
 * Connects the controls of the codec, Windows Media and aspect ratio panels to the controllers
 * that do the work. A constructor picks the dialog template, DoDataExchange attaches the member
 * controls to it, and OnInitDialog hands their addresses to the controllers. After that a message
 * map entry turns a user's choice into a call on a controller, except for a few notifications that
 * end in an empty handler. CVideoCodecPanel also listens to its codec, because the output
 * controller has to be told when a new display name changes the DV answer.
 */
#include "panels/CCodecPanels.h"

#include "core/StApplicationId.h"
#include "graph/system/CDirectShowSystem.h"
#include "panels/PanelsResource.h"
#include "panels/UControllerUtils.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Messages.h"

namespace {

// Selects the wide template in CAudioCodecPanel and CWindowsMediaPanel: 102 gives the wide one, 0
// the narrow one. CVideoCodecPanel tests kApplicationId instead, so there 0 gives the wide one.
constexpr ULONG kWideLayoutId = 102;

constexpr const char* kRegulateTip =
    "Check this to validate video timecode. High recommended if you are converting from WMV to AVI";
constexpr const char* kKeepFrameRateTip = "Use the same frame rate as the input video";
constexpr const char* kKeepSizeTip = "Use the same size as the input video";

// The tips go to the buttons themselves, so they don't depend on a controller holding those
// buttons. Call it after the data exchange has attached them.
void SetPictureTips(CTooltipButton& regulate, CTooltipButton& keepFrameRate,
                    CTooltipButton& keepSize)
{
    regulate.SetTooltipText(kRegulateTip);
    keepFrameRate.SetTooltipText(kKeepFrameRateTip);
    keepSize.SetTooltipText(kKeepSizeTip);
}

// The picture controls that the video codec and Windows Media templates share, bound in the
// order of the panels' members.
void BindPictureControls(CDataExchange* pDX, CStatic& frameRateLabel, CStatic& heightLabel,
                         CStatic& widthLabel, CButton& regulate, CComboBox& scaling,
                         CComboBox& aspectRatio, CComboBox& frameRate, CButton& keepFrameRate,
                         CEdit& height, CEdit& width, CButton& keepSize)
{
    DDX_Control(pDX, IDC_FRAME_RATE_LABEL, frameRateLabel);
    DDX_Control(pDX, IDC_HEIGHT_LABEL, heightLabel);
    DDX_Control(pDX, IDC_WIDTH_LABEL, widthLabel);
    DDX_Control(pDX, IDC_REGULATE_TIMECODE, regulate);
    // The parameters are base classes because the panels differ: mScaling is a CComboBox in
    // CVideoCodecPanel and a CEntryCombo in CWindowsMediaPanel.
    DDX_Control(pDX, IDC_SCALING, scaling);
    DDX_Control(pDX, IDC_ASPECT_RATIO, aspectRatio);
    DDX_Control(pDX, IDC_FRAME_RATE, frameRate);
    DDX_Control(pDX, IDC_KEEP_FRAME_RATE, keepFrameRate);
    DDX_Control(pDX, IDC_HEIGHT, height);
    DDX_Control(pDX, IDC_WIDTH, width);
    DDX_Control(pDX, IDC_KEEP_SIZE, keepSize);
}

} // namespace

// ---- CVideoCodecPanel

BEGIN_MESSAGE_MAP(CVideoCodecPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_VIDEO_COMPRESSOR, OnSelchangeCompressor)
    ON_BN_CLICKED(IDC_VIDEO_ABOUT, OnAbout)
    ON_BN_CLICKED(IDC_VIDEO_SETTINGS, OnSettings)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_QUALITY, OnQualityReleased)
    ON_BN_CLICKED(IDC_KEEP_SIZE, OnKeepSize)
    ON_BN_CLICKED(IDC_KEEP_FRAME_RATE, OnKeepFrameRate)
    ON_CBN_SELCHANGE(IDC_FRAME_RATE, OnSelchangeFrameRate)
    ON_CBN_SELCHANGE(IDC_ASPECT_RATIO, OnSelchangeAspectRatio)
    ON_CBN_SELCHANGE(IDC_SCALING, OnSelchangeScaling)
    ON_BN_CLICKED(IDC_REGULATE_TIMECODE, OnRegulateTimecode)
    // Typing is taken when the combo commits, not on every key.
    ON_CBN_EDITCHANGE(IDC_FRAME_RATE, OnIgnored)
    ON_CBN_EDITCHANGE(IDC_ASPECT_RATIO, OnIgnored)
    ON_CBN_EDITCHANGE(IDC_SCALING, OnIgnored)
END_MESSAGE_MAP()

CVideoCodecPanel::CVideoCodecPanel(ULONG applicationId, CWnd* parent)
    : CPanel(applicationId == kApplicationId ? IDD_VIDEO_CODEC_PANEL : IDD_VIDEO_CODEC_PANEL_WIDE,
             parent),
      mApplicationId(applicationId)
{}

// Both controllers are members, so they are still alive in this body; null is their detach value.
CVideoCodecPanel::~CVideoCodecPanel()
{
    // The controllers leave the codec objects before the codec panel's listener part goes.
    mCodecController.SetVideoCodec(nullptr);
    mOutputController.SetVideoOutput(nullptr);
}

void CVideoCodecPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCALING_LABEL, mScalingLabel);
    DDX_Control(pDX, IDC_ASPECT_RATIO_LABEL, mAspectRatioLabel);
    DDX_Control(pDX, IDC_QUALITY, mQuality);
    // The arguments are matched by position. The three labels share one type, as do height and
    // width, so a swapped pair would still compile and attach to the wrong control.
    BindPictureControls(pDX, mFrameRateLabel, mHeightLabel, mWidthLabel, mRegulateTimecode,
                        mScaling, mAspectRatio, mFrameRate, mKeepFrameRate, mHeight, mWidth,
                        mKeepSize);
    DDX_Control(pDX, IDC_VIDEO_SETTINGS, mSettings);
    DDX_Control(pDX, IDC_VIDEO_ABOUT, mAbout);
    DDX_Control(pDX, IDC_VIDEO_COMPRESSOR, mCompressor);
}

BOOL CVideoCodecPanel::OnInitDialog()
{
    // In MFC the base call runs DoDataExchange. It has to come first, because the calls below use
    // the windows it attaches.
    CDialog::OnInitDialog();
    mCodecController.SetControls(&mCompressor, &mAbout, &mSettings, &mQuality);
    if (mApplicationId == kApplicationId || mApplicationId == 0) {
        mOutputController.SetControls(&mKeepSize, &mWidth, &mHeight, &mKeepFrameRate, &mFrameRate,
                                      &mAspectRatio, &mScaling, &mRegulateTimecode);
        mOutputController.SetStatics(&mWidthLabel, &mHeightLabel, &mFrameRateLabel);
        // Hiding comes on top of binding: the controller holds the same eight controls for
        // kApplicationId as for 0, and only their visibility differs. For 102 this whole block is
        // skipped.
        if (mApplicationId == kApplicationId) {
            mAspectRatio.ShowWindow(SW_HIDE);
            mScaling.ShowWindow(SW_HIDE);
            mAspectRatioLabel.ShowWindow(SW_HIDE);
            mScalingLabel.ShowWindow(SW_HIDE);
        }
    }
    SetPictureTips(mRegulateTimecode, mKeepFrameRate, mKeepSize);
    mAbout.SetTooltipText("Show the About dialog for the video compressor");
    mSettings.SetTooltipText(
        "Show the additional settings dialog for the selected video compressor");
    return TRUE;
}

// Handing over the codec already held does nothing, so the panel is not added as a listener twice.
// Otherwise it leaves the old codec before it joins the new one, and either of them may be null.
void CVideoCodecPanel::SetVideoCodec(CVideoCodec* codec)
{
    if (codec == mVideoCodec)
        return;
    if (mVideoCodec)
        mVideoCodec->RemoveListener(this);
    mVideoCodec = codec;
    if (mVideoCodec)
        mVideoCodec->AddListener(this);
    // IsDv reads mVideoCodec, so the member must already hold the new codec here.
    mOutputController.SetIsDv(IsDv());
    mCodecController.SetVideoCodec(codec);
}

// Without a codec the answer is false, so detaching also clears the DV state in the output
// controller. With one, the display name decides, which is why Respond asks again when that name
// changes.
bool CVideoCodecPanel::IsDv() const
{
    return mVideoCodec && CDirectShowSystem::IsDv(mVideoCodec->GetDisplayName());
}

// Both controllers receive the same ok flag, the codec's first, so the caller sees what is left in
// it after the second call.
CString CVideoCodecPanel::GetDetailedText(bool& ok)
{
    CString text = mCodecController.GetText(ok);
    text += " ";
    text += mOutputController.GetText(ok);
    return text;
}

// Returns true for the display name change, which ends the handling here; other notifications go
// on to CListener.
bool CVideoCodecPanel::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    if (what == msgVideoCodecDisplayNameChanged) {
        mOutputController.SetIsDv(IsDv());
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

// The codec is borrowed, so its destruction must not leave mVideoCodec pointing at it. The base
// class still gets the message afterwards, whatever its kind.
bool CVideoCodecPanel::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mVideoCodec);
    return CListener::ListenToMessage(message, data1, data2);
}

// The slider sends NM_RELEASEDCAPTURE when the user lets go of it, so a drag enters the quality
// once at its end and not at each step.
void CVideoCodecPanel::OnQualityReleased(NMHDR*, LRESULT* result)
{
    mCodecController.EnterQuality();
    *result = 0;
}

// ---- CAudioCodecPanel

BEGIN_MESSAGE_MAP(CAudioCodecPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_AUDIO_COMPRESSOR, OnSelchangeCompressor)
    ON_CBN_SELCHANGE(IDC_SAMPLE_RATE, OnSelchangeSampleRate)
    ON_BN_CLICKED(IDC_STEREO, OnStereo)
    ON_BN_CLICKED(IDC_MONO, OnMono)
    ON_CBN_SELCHANGE(IDC_RESOLUTION, OnSelchangeBits)
    ON_CBN_SELCHANGE(IDC_BITRATE, OnSelchangeBitrate)
    ON_BN_CLICKED(IDC_KEEP_ATTRIBUTES, OnIgnored)
END_MESSAGE_MAP()

CAudioCodecPanel::CAudioCodecPanel(ULONG applicationId, CWnd* parent)
    : CPanel(applicationId == kWideLayoutId ? IDD_AUDIO_CODEC_PANEL_WIDE : IDD_AUDIO_CODEC_PANEL,
             parent)
{}

void CAudioCodecPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BITRATE_LABEL, mBitrateLabel);
    DDX_Control(pDX, IDC_AUDIO_COMPRESSOR_LABEL, mCompressorLabel);
    DDX_Control(pDX, IDC_RESOLUTION_LABEL, mResolutionLabel);
    DDX_Control(pDX, IDC_BITRATE, mBitrate);
    DDX_Control(pDX, IDC_RESOLUTION, mResolution);
    DDX_Control(pDX, IDC_MONO, mMono);
    DDX_Control(pDX, IDC_STEREO, mStereo);
    DDX_Control(pDX, IDC_SAMPLE_RATE, mSampleRate);
    DDX_Control(pDX, IDC_KEEP_ATTRIBUTES, mKeepAttributes);
    DDX_Control(pDX, IDC_AUDIO_COMPRESSOR, mCompressor);
}

BOOL CAudioCodecPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Stereo and mono are passed as two separate buttons, in that order. Both are CButton
    // pointers, so the compiler would not notice a swap.
    mController.SetControls(&mCompressor, &mSampleRate, &mResolution, &mStereo, &mMono, &mBitrate);
    mController.SetStatics(&mResolutionLabel, &mBitrateLabel);
    return TRUE;
}

// The controller and the monitor must hold the same codec, so a new one, or null, goes to both.
void CAudioCodecPanel::SetAudioCodec(CAudioCodec* codec)
{
    mController.SetAudioCodec(codec);
    mMonitor.SetAudioCodec(codec);
}

void CAudioCodecPanel::SetSplitterType(ESplitterType type)
{
    mMonitor.SetSplitterType(type);
    mController.SetSplitterType(type);
}

CString CAudioCodecPanel::GetDetailedText(bool& ok) { return mController.GetText(ok); }

// ---- CWindowsMediaPanel

BEGIN_MESSAGE_MAP(CWindowsMediaPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_VERSION, OnSelchangeVersion)
    ON_CBN_SELCHANGE(IDC_PROFILE, OnSelchangeProfile)
    ON_BN_CLICKED(IDC_SELECT_PROFILE, OnSelect)
    ON_BN_CLICKED(IDC_PREVIOUS_PROFILE, OnPrevious)
    ON_BN_CLICKED(IDC_NEXT_PROFILE, OnNext)
    ON_BN_CLICKED(IDC_KEEP_SIZE, OnKeepSize)
    ON_BN_CLICKED(IDC_KEEP_FRAME_RATE, OnKeepFrameRate)
    ON_CBN_SELCHANGE(IDC_FRAME_RATE, OnSelchangeFrameRate)
    ON_CBN_EDITCHANGE(IDC_FRAME_RATE, OnEditFrameRate)
    ON_CBN_SELCHANGE(IDC_ASPECT_RATIO, OnSelchangeAspectRatio)
    ON_CBN_EDITCHANGE(IDC_ASPECT_RATIO, OnEditAspectRatio)
    ON_CBN_SELCHANGE(IDC_SCALING, OnSelchangeScaling)
    ON_BN_CLICKED(IDC_REGULATE_TIMECODE, OnRegulateTimecode)
END_MESSAGE_MAP()

CWindowsMediaPanel::CWindowsMediaPanel(ULONG applicationId, bool audioOnly, CWnd* parent)
    : CPanel(applicationId == kWideLayoutId ? IDD_WINDOWS_MEDIA_PANEL_WIDE
                                            : IDD_WINDOWS_MEDIA_PANEL,
             parent),
      mWmController(audioOnly)
{}

void CWindowsMediaPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROFILE_NAME, mProfileName);
    DDX_Control(pDX, IDC_NEXT_PROFILE, mNext);
    DDX_Control(pDX, IDC_PREVIOUS_PROFILE, mPrevious);
    DDX_Control(pDX, IDC_SELECT_PROFILE, mSelect);
    BindPictureControls(pDX, mFrameRateLabel, mHeightLabel, mWidthLabel, mRegulateTimecode,
                        mScaling, mAspectRatio, mFrameRate, mKeepFrameRate, mHeight, mWidth,
                        mKeepSize);
    DDX_Control(pDX, IDC_PROFILE, mProfile);
    DDX_Control(pDX, IDC_VERSION, mVersion);
}

BOOL CWindowsMediaPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Sets the least width of the dropped list in pixels, and leaves the closed box as it is.
    // Windows uses the larger of the two widths: a box 200 wide opens a list 320 wide, a box 400
    // wide opens one of 400.
    mProfile.SendMessage(CB_SETDROPPEDWIDTH, 320, 0);
    // Only the Windows Media controller is given controls here; the picture controls are attached
    // by the data exchange and get tips, but are not passed to mOutputController.
    mWmController.SetControls(&mVersion, &mProfile);
    mWmController.SetProfileControls(&mProfileName, &mSelect, &mPrevious, &mNext);
    mNext.SetTooltipText("Select the next profile");
    mPrevious.SetTooltipText("Select the previous profile");
    mSelect.SetTooltipText("Select profile from the complete list");
    SetPictureTips(mRegulateTimecode, mKeepFrameRate, mKeepSize);
    return TRUE;
}

CString CWindowsMediaPanel::GetDetailedText(bool& ok) { return mWmController.GetText(ok); }

// ---- CAspectRatioPanel

BEGIN_MESSAGE_MAP(CAspectRatioPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_INPUT_ASPECT, OnSelchangeInput)
    ON_BN_CLICKED(IDC_RESET_ASPECT, OnReset)
    ON_CBN_SELCHANGE(IDC_OUTPUT_ASPECT, OnSelchangeOutput)
    ON_CBN_SELCHANGE(IDC_SCALING, OnSelchangeScaling)
    ON_CBN_EDITCHANGE(IDC_INPUT_ASPECT, OnIgnored)
    ON_CBN_EDITCHANGE(IDC_OUTPUT_ASPECT, OnIgnored)
    ON_CBN_EDITCHANGE(IDC_SCALING, OnIgnored)
END_MESSAGE_MAP()

CAspectRatioPanel::CAspectRatioPanel(CWnd* parent) : CPanel(IDD_ASPECT_RATIO_PANEL, parent) {}

void CAspectRatioPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESET_ASPECT, mReset);
    DDX_Control(pDX, IDC_SCALING, mScaling);
    DDX_Control(pDX, IDC_OUTPUT_ASPECT, mOutputAspect);
    DDX_Control(pDX, IDC_INPUT_ASPECT, mInputAspect);
}

BOOL CAspectRatioPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mInputController.SetControls(nullptr, nullptr, nullptr, &mInputAspect);
    // The slots follow the order used in CVideoCodecPanel: keep size, width, height, keep frame
    // rate, frame rate, aspect ratio, scaling, regulate timecode. This panel has only the sixth
    // and seventh, so five nulls come before them and one after.
    mOutputController.SetControls(nullptr, nullptr, nullptr, nullptr, nullptr, &mOutputAspect,
                                  &mScaling, nullptr);
    mReset.SetTooltipText("Obtain the aspect ratio from the input video");
    return TRUE;
}
