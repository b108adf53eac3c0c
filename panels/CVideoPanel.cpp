/*
 * Previews a media file and, on the way, checks that it can be used. A new path makes RefreshFile
 * build a graph through mAdministrator, test it for the needed streams and either copy its
 * properties into the input's description or clear the path. A changed aspect ratio or scaling
 * makes RefreshVideo rebuild the graph with the output's picture settings. Activate and Deactivate
 * bracket the life of a graph, which the playback panel shares while it exists. PlaceVideo fits
 * the picture window above the playback buttons.
 */
#include "panels/CVideoPanel.h"

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "panels/StWaitCursor.h"
#include "panels/UControllerUtils.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"

namespace {
constexpr int kVideoMargin = 8;
constexpr double kDefaultAspectRatio = 4.0 / 3.0;
} // namespace

BEGIN_MESSAGE_MAP(CVideoPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CVideoPanel::CVideoPanel(CWnd* parent)
    : CPanel(IDD_VIDEO_PREVIEW_PANEL, parent), mPlayBackPanel(nullptr)
{
    mVideoWindow.AddListener(this);
    mPlayBackLocator.SetLeft(0);
    mPlayBackLocator.SetRight(256);
    mPlayBackLocator.SetTop(256);
    mPlayBackLocator.SetBottom(256);
}

CVideoPanel::~CVideoPanel()
{
    // The graph goes first, while the windows and borrowed objects it was set up with are still
    // there. Clearing the input also lets go of its video and audio info.
    Deactivate();
    SetFile(nullptr);
    SetVideoInput(nullptr);
    SetVideoOutput(nullptr);
    mVideoWindow.RemoveListener(this);
}

void CVideoPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREVIEW_BUTTONS, mButtonsArea);
}

BOOL CVideoPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    mVideoWindow.SubclassDlgItem(IDC_PREVIEW_VIDEO, this);
    if (mPlayBackPanel.CreateInWindow(this)) {
        UWindowsUtils::ReplaceWindow(&mPlayBackPanel, &mButtonsArea);
        mPlayBackLocator.SetWindow(&mPlayBackPanel);
    }
    // Needs the playback panel in its final place, since the picture area ends at that panel's top
    // edge.
    PlaceVideo();
    mAdministrator.SetVideoWindow(&mVideoWindow);
    mVideoWindow.DragAcceptFiles(TRUE);
    return TRUE;
}

void CVideoPanel::SetFile(CPersistFile* file)
{
    if (!UControllerUtils::Swap(this, mFile, file))
        return;
    ShowDrawTextIfEmpty();
}

void CVideoPanel::SetVideoInput(CVideoInput* input)
{
    if (!UControllerUtils::Swap(this, mVideoInput, input))
        return;
    SetVideoInfo(input ? &input->GetVideoInfo() : nullptr);
    SetAudioInfo(input ? &input->GetAudioInfo() : nullptr);
}

void CVideoPanel::SetVideoInfo(CVideoInfo* info) { UControllerUtils::Swap(this, mVideoInfo, info); }

void CVideoPanel::SetAudioInfo(CAudioInfo* info) { UControllerUtils::Swap(this, mAudioInfo, info); }

void CVideoPanel::SetVideoOutput(CVideoOutput* output)
{
    UControllerUtils::Swap(this, mVideoOutput, output);
}

void CVideoPanel::SetDrawText(const char* text)
{
    mDrawText = text ? text : "";
    ShowDrawTextIfEmpty();
}

void CVideoPanel::ShowDrawTextIfEmpty()
{
    // The text is a hint for an empty preview, so it is shown only when there is a file object
    // whose path is empty.
    if (mFile && mFile->GetFilePath().IsEmpty())
        mVideoWindow.SetDrawText(mDrawText.c_str());
}

bool CVideoPanel::Activate()
{
    if (!mFile)
        return false;
    mAdministrator.SetFilePath(mFile->GetFilePath());
    if (!mAdministrator.Create())
        return false;
    mPlayBackPanel.SetGraph(mAdministrator.GetGraph());
    mAdministrator.Pause(); // the first frame shows
    return true;
}

// The playback panel has to give up the graph before Release, or it would keep a pointer to a
// released one. Closing, destroying and the destructor can each call this in turn, so it must stay
// repeatable with no graph built.
void CVideoPanel::Deactivate()
{
    mAdministrator.Stop();
    mPlayBackPanel.SetGraph(nullptr);
    mAdministrator.Release();
}

bool CVideoPanel::IsUsable() const
{
    // Video info is required in every mode, even when only audio is needed.
    if (!mVideoInfo)
        return false;
    switch (mMediaType) {
    case kNeedsVideo:
        return mAdministrator.HasVideo();
    case kNeedsAudio:
        return mAdministrator.HasAudio();
    case kNeedsBoth:
        return mAdministrator.HasVideo() && mAdministrator.HasAudio();
    default:
        return false;
    }
}

// Reads from the administrator, so it must run while the graph of the checked file is still built.
void CVideoPanel::CopyFindings()
{
    if (mVideoInput) {
        mVideoInput->SetSplitterType(mAdministrator.GetSplitterType());
        mVideoInput->SetDuration(mAdministrator.GetDuration());
    }
    if (mVideoInfo) {
        mVideoInfo->SetVideoType(mAdministrator.GetVideoType());
        mVideoInfo->SetWidth(mAdministrator.GetWidth());
        mVideoInfo->SetHeight(mAdministrator.GetHeight());
        mVideoInfo->SetFrameRate(mAdministrator.GetFrameRate());
        mVideoInfo->SetOriginalAspectRatio(mAdministrator.GetAspectRatio());
    }
    if (mAudioInfo) {
        mAudioInfo->SetAudioType(mAdministrator.GetAudioType());
        mAudioInfo->SetSampleRate(mAdministrator.GetSampleRate());
        mAudioInfo->SetChannelCount(mAdministrator.GetChannelCount());
        mAudioInfo->SetBitsPerSample(mAdministrator.GetBitsPerSample());
    }
}

void CVideoPanel::RefreshFile()
{
    if (!mFile)
        return;
    StWaitCursor wait;
    Deactivate();
    // Back to detection, so that the types found for the previous file are not applied to this
    // one.
    mAdministrator.SetSplitterType(kSplitterDetect);
    mAdministrator.SetVideoType(kVideoDetect);
    mAdministrator.SetAudioType(kAudioDetect);
    if (mVideoWindow.m_hWnd)
        mVideoWindow.ShowWindow(SW_HIDE);
    bool usable = false;
    if (Activate()) {
        usable = IsUsable();
        if (usable)
            CopyFindings();
        mAdministrator.Stop();
    }
    if (usable) {
        PlaceVideo();
        if (mVideoWindow.m_hWnd)
            mVideoWindow.ShowWindow(SW_SHOW);
        mAdministrator.Pause();
        // Validation wants only the findings, which are already copied, so the graph is not kept.
        if (mValidateOnly)
            Deactivate();
    } else {
        // Comes before the path is cleared, because that change leads back into this method. The
        // emptiness test below ends the recursion: the inner run finds no path left to clear.
        Deactivate();
        // Raises the path change again, which finds the empty path and builds nothing.
        if (!mFile->GetFilePath().IsEmpty())
            mFile->SetFilePath("");
        if (mVideoWindow.m_hWnd)
            mVideoWindow.ShowWindow(SW_SHOW);
    }
    // Tested again because the path change above notifies listeners, and one of them may have
    // detached the file.
    if (!mFile)
        return;
    mVideoWindow.SetDrawText(mFile->GetFilePath().IsEmpty() ? mDrawText.c_str() : "");
}

void CVideoPanel::RefreshVideo()
{
    if (mValidateOnly)
        return;
    StWaitCursor wait;
    if (mVideoWindow.m_hWnd)
        mVideoWindow.ShowWindow(SW_HIDE);
    Deactivate();
    PlaceVideo();
    // The picture settings go in between releasing the old graph and Activate, which builds the
    // new one from them.
    if (mVideoOutput && mVideoInfo) {
        mAdministrator.SetWidth(mVideoOutput->GetWidth());
        mAdministrator.SetHeight(mVideoOutput->GetHeight());
        mAdministrator.SetInputAspectRatio(mVideoInfo->GetAspectRatio());
        mAdministrator.SetOutputAspectRatio(mVideoOutput->GetAspectRatio());
        mAdministrator.SetScaling(mVideoOutput->GetScaling());
    }
    Activate();
    if (mVideoWindow.m_hWnd)
        mVideoWindow.ShowWindow(SW_SHOW);
}

// Centres the largest rectangle of the output's aspect ratio in the free area, 8 pixels in from
// each edge. At 4:3, an area of 400 x 240 allows a width of 320, so the left edge moves in by 40.
// An area of 320 x 300 would need a width of 400, so the height becomes 240 and the top moves down
// by 30.
void CVideoPanel::PlaceVideo()
{
    if (!mVideoWindow.m_hWnd)
        return;
    CRect area;
    GetClientRect(&area);
    if (mPlayBackPanel.m_hWnd) {
        CRect buttons;
        UWindowsUtils::GetInParentRect(&mPlayBackPanel, &buttons);
        area.bottom = buttons.top;
    }
    area.DeflateRect(kVideoMargin, kVideoMargin);
    double aspect = mVideoOutput ? mVideoOutput->GetAspectRatio() : 0;
    // Covers both a missing output and a ratio that is not positive, which would break the
    // division below.
    if (aspect <= 0)
        aspect = kDefaultAspectRatio;
    const int width = area.Width();
    const int height = area.Height();
    const int widthForHeight = static_cast<int>(aspect * height);
    if (widthForHeight < width) {
        area.left += (width - widthForHeight) / 2;
        area.right = area.left + widthForHeight;
    } else {
        const int heightForWidth = static_cast<int>(width / aspect);
        area.top += (height - heightForWidth) / 2;
        area.bottom = area.top + heightForWidth;
    }
    mVideoWindow.MoveWindow(area.left, area.top, area.Width(), area.Height(), TRUE);
    mVideoWindow.Invalidate();
}

bool CVideoPanel::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    switch (what) {
    case msgImageInfoAspectRatioChanged:
    case msgVideoOutputScalingChanged:
        RefreshVideo();
        return true;
    case msgPersistFilePathChanged:
        RefreshFile();
        return true;
    default:
        return CListener::Respond(what, sender, value1, value2);
    }
}

bool CVideoPanel::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgPathDropped) {
        // The dropped path arrives in data1, and data2 points to the sender's answer flag. Setting
        // the path runs RefreshFile, which empties the path of an unusable file, so a path that is
        // still there afterwards means the drop was accepted.
        bool* accepted = static_cast<bool*>(const_cast<void*>(data2));
        if (mFile)
            mFile->SetFilePath(static_cast<const char*>(data1));
        if (accepted)
            *accepted = mFile && !mFile->GetFilePath().IsEmpty();
        return true;
    }
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mFile);
        UControllerUtils::ForgetDestroyed(data1, mVideoInput);
        UControllerUtils::ForgetDestroyed(data1, mVideoInfo);
        UControllerUtils::ForgetDestroyed(data1, mAudioInfo);
        UControllerUtils::ForgetDestroyed(data1, mVideoOutput);
    }
    return CListener::ListenToMessage(message, data1, data2);
}

void CVideoPanel::OnSize(UINT, int, int)
{
    Default();
    // The buttons move first because PlaceVideo measures their new top edge. The window test
    // covers a size message that arrives before the playback panel is created.
    if (mPlayBackPanel.m_hWnd)
        mPlayBackLocator.Move();
    PlaceVideo();
}

void CVideoPanel::OnClose()
{
    Deactivate();
    CPanel::OnClose();
}

void CVideoPanel::OnDestroy()
{
    // A window can be destroyed without a close message, so the graph is released here as well,
    // before the base class handles the destruction.
    Deactivate();
    CPanel::OnDestroy();
}
