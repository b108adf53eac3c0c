/*
 * Builds and tears down the audio, video and screen capture chains. The steps run in order:
 * allocation makes the wrappers and hands them the stored settings, creation makes the filters,
 * connection links the audio part, and the pin getters then offer what the output chain can use.
 * The video and screen chains add their own source and fall back on the audio class for sound.
 * Releasing keeps the wrapper objects, which only the destructors delete.
 */
#include "graph/input/CCaptureInputFilters.h"

// ---- audio capture

CAudioCaptureInputFilters::CAudioCaptureInputFilters(CDirectShowGraph* graph) : CInputFilters(graph)
{}

CAudioCaptureInputFilters::~CAudioCaptureInputFilters()
{
    // The filters are released before their wrappers are deleted. In a derived chain the derived
    // destructor has already released these once, so releasing must stand being repeated.
    CAudioCaptureInputFilters::Release();
    delete mAudioIndicator;
    delete mTee;
    delete mDoubleBuffer;
    delete mAudioCapture;
}

void CAudioCaptureInputFilters::SetVolume(bool automaticGain, unsigned char level)
{
    mAutomaticGain = automaticGain;
    mVolumeLevel = level;
    if (mAudioCapture != nullptr)
        mAudioCapture->SetVolume(automaticGain, level);
}

bool CAudioCaptureInputFilters::AllocateFilters()
{
    if (mAudioCapture == nullptr)
        mAudioCapture = new CAudioCapture(mGraph, "Audio Capture");
    // The settings are handed over on each call, also to a wrapper kept from an earlier one, so a
    // changed device name reaches it.
    mAudioCapture->SetDeviceName(mDeviceName.c_str());
    mAudioCapture->SetAudioConnector(mConnectorName.c_str());
    mAudioCapture->SetVolume(mAutomaticGain, mVolumeLevel);
    if (mDoubleBuffer == nullptr)
        mDoubleBuffer = new CDoubleBufferFilter(mGraph, "Double Buffer");
    if (mWantIndicator) {
        if (mTee == nullptr)
            mTee = new CTeeFilter(mGraph, "Tee");
        if (mAudioIndicator == nullptr)
            mAudioIndicator = new CAudioIndicatorFilter(mGraph, "Audio Indicator");
    }
    return true;
}

bool CAudioCaptureInputFilters::CreateFilters()
{
    // Creation stops at the first failure. A missing capture wrapper counts as a failure, while
    // the other wrappers are skipped when they were not allocated.
    bool created = mAudioCapture != nullptr && mAudioCapture->Create();
    if (created && mDoubleBuffer != nullptr)
        created = mDoubleBuffer->Create();
    if (created && mTee != nullptr)
        created = mTee->Create();
    if (created && mAudioIndicator != nullptr)
        created = mAudioIndicator->Create();
    // The call is virtual: in a video or screen chain it also releases that chain's own source, so
    // a failed creation leaves nothing half made.
    if (!created)
        Release();
    return created;
}

bool CAudioCaptureInputFilters::ConnectFilters()
{
    if (mAudioCapture == nullptr || mDoubleBuffer == nullptr)
        return true;
    // The links are made from the source onwards, each only if the one before succeeded. With the
    // level display off, this stops after the double buffer, whose output stays free to serve as
    // the audio pin.
    if (mAudioCapture->GetOutputPin()->Connect(mDoubleBuffer->GetInputPin(), nullptr) &&
        mWantIndicator && mTee != nullptr &&
        mDoubleBuffer->GetOutputPin()->Connect(mTee->GetInputPin(), nullptr) &&
        mAudioIndicator != nullptr)
        mTee->GetPreviewPin()->Connect(mAudioIndicator->GetInputPin(), nullptr);
    return true;
}

CFilterPin* CAudioCaptureInputFilters::GetVideoOutPin()
{
    // The level picture is offered only when the indicator's input is really connected, so a link
    // that failed earlier shows here as null.
    if (mWantIndicator && mAudioIndicator != nullptr &&
        mAudioIndicator->GetInputPin()->GetConnectedPin() != nullptr)
        return mAudioIndicator->GetOutputPin();
    return nullptr;
}

CFilterPin* CAudioCaptureInputFilters::GetAudioOutPin()
{
    // With the tee in place the double buffer's output is taken up by it, so sound must come from
    // the tee's capture branch. Without the level display the double buffer's own output is used.
    if (mWantIndicator && mTee != nullptr)
        return mTee->GetCapturePin();
    if (mDoubleBuffer != nullptr && mDoubleBuffer->GetOutputPin()->GetPin() != nullptr)
        return mDoubleBuffer->GetOutputPin();
    return nullptr;
}

void CAudioCaptureInputFilters::Disconnect()
{
    if (mAudioIndicator != nullptr)
        mAudioIndicator->GetInputPin()->Disconnect();
    if (mTee != nullptr)
        mTee->GetInputPin()->Disconnect();
}

void CAudioCaptureInputFilters::Release()
{
    // Any wrapper may be null here: a screen chain without sound, for example, never allocates the
    // audio ones.
    if (mAudioCapture != nullptr)
        mAudioCapture->Release();
    if (mDoubleBuffer != nullptr)
        mDoubleBuffer->Release();
    if (mTee != nullptr)
        mTee->Release();
    if (mAudioIndicator != nullptr)
        mAudioIndicator->Release();
}

// ---- video capture

CVideoCaptureInputFilters::CVideoCaptureInputFilters(CDirectShowGraph* graph)
    : CAudioCaptureInputFilters(graph)
{}

CVideoCaptureInputFilters::~CVideoCaptureInputFilters()
{
    CVideoCaptureInputFilters::Release();
    delete mVideoCapture;
}

bool CVideoCaptureInputFilters::AllocateFilters()
{
    CAudioCaptureInputFilters::AllocateFilters();
    if (mVideoCapture == nullptr)
        mVideoCapture = new CVideoCapture(mGraph, "Video Capture");
    // The name is set again on each call, so a new device name takes effect on a kept wrapper too.
    mVideoCapture->SetDeviceName(mVideoDeviceName.c_str());
    return true;
}

bool CVideoCaptureInputFilters::CreateFilters()
{
    if (mVideoCapture == nullptr)
        return false;
    // No audio device named: a video-only chain, as a camera without a sound input records.
    if (mDeviceName.empty())
        return mVideoCapture->Create();
    if (!CAudioCaptureInputFilters::CreateFilters()) {
        Release();
        return false;
    }
    return mVideoCapture->Create();
}

CFilterPin* CVideoCaptureInputFilters::GetVideoOutPin()
{
    // Replaces the audio chain's choice, so the level picture is not offered as the video pin even
    // when the indicator is connected.
    if (mVideoCapture != nullptr && mVideoCapture->GetOutputPin()->GetPin() != nullptr)
        return mVideoCapture->GetOutputPin();
    return nullptr;
}

CFilterPin* CVideoCaptureInputFilters::GetAudioOutPin()
{
    // The name must be checked because allocation makes the audio wrappers even without a device,
    // and the base method would then still hand out the tee's pin.
    return mDeviceName.empty() ? nullptr : CAudioCaptureInputFilters::GetAudioOutPin();
}

void CVideoCaptureInputFilters::Release()
{
    if (mVideoCapture != nullptr)
        mVideoCapture->Release();
    CAudioCaptureInputFilters::Release();
}

// ---- screen capture

CScreenCaptureInputFilters::CScreenCaptureInputFilters(CDirectShowGraph* graph)
    : CAudioCaptureInputFilters(graph),
      mScreenCapture(new CCaptureScreenFilter(graph, "Screen Capture"))
{
    // Must be settled before allocation, which makes the tee and the indicator only when this is
    // true.
    mWantIndicator = false;
}

CScreenCaptureInputFilters::~CScreenCaptureInputFilters()
{
    CScreenCaptureInputFilters::Release();
    delete mScreenCapture;
}

bool CScreenCaptureInputFilters::AllocateFilters()
{
    // No null check is needed, as the constructor makes this wrapper and only the destructor
    // deletes it.
    mScreenCapture->SetCapture(mCapture);
    mScreenCapture->SetX(mX);
    mScreenCapture->SetY(mY);
    mScreenCapture->SetWidth(mWidth);
    mScreenCapture->SetHeight(mHeight);
    mScreenCapture->SetWindow(mWindow);
    mScreenCapture->SetCaptureCursor(mWantCursor);
    mScreenCapture->SetBlockSize(mBlockSize);
    mScreenCapture->SetFrameRate(mFrameRate);
    if (mCaptureAudio)
        CAudioCaptureInputFilters::AllocateFilters();
    return true;
}

bool CScreenCaptureInputFilters::CreateFilters()
{
    // The screen comes first; if it fails, the audio part is not tried. A failure of either
    // releases both, and without sound the screen alone decides.
    if (mScreenCapture->Create() && (!mCaptureAudio || CAudioCaptureInputFilters::CreateFilters()))
        return true;
    Release();
    return false;
}

bool CScreenCaptureInputFilters::ConnectFilters()
{
    // Without sound there is nothing to link inside this chain, which counts as success.
    return mCaptureAudio ? CAudioCaptureInputFilters::ConnectFilters() : true;
}

CFilterPin* CScreenCaptureInputFilters::GetVideoOutPin() { return mScreenCapture->GetOutputPin(); }

CFilterPin* CScreenCaptureInputFilters::GetAudioOutPin()
{
    // The flag decides, not the wrappers: they may remain from an earlier allocation with sound.
    return mCaptureAudio ? CAudioCaptureInputFilters::GetAudioOutPin() : nullptr;
}

void CScreenCaptureInputFilters::Release()
{
    mScreenCapture->Release();
    // Runs whether or not sound is captured, so audio filters made before the flag was turned off
    // are released too.
    CAudioCaptureInputFilters::Release();
}
