/*
 * Shows the properties of an audio or a video information object in borrowed controls and follows
 * its change messages. Setting an object refreshes the whole display; after that, Respond redraws
 * the one value a message names. Only the aspect ratio flows back: a list choice or a committed
 * entry is handed to the video output controller's shared parsing, and a refused one is replaced
 * by the stored ratio. With no object held, the Reflect methods do nothing, so the owner has to
 * empty the controls itself.
 */
#include "panels/CInfoControllers.h"

#include "core/UStringBuffer.h"
#include "panels/CAudioCodecController.h"
#include "panels/CVideoOutputController.h"
#include "panels/UControllerUtils.h"

void CAudioInfoController::SetControls(CStatic* sampleRate, CButton* stereo, CButton* mono,
                                       CStatic* bitsPerSample)
{
    mSampleRate = sampleRate;
    mStereo = stereo;
    mMono = mono;
    mBitsPerSample = bitsPerSample;
}

void CAudioInfoController::SetAudioInfo(CAudioInfo* info)
{
    // Refreshes only when Swap reports true.
    if (UControllerUtils::Swap(this, mAudioInfo, info))
        Refresh();
}

void CAudioInfoController::ReflectSampleRate()
{
    if (mAudioInfo)
        UControllerUtils::SetText(mSampleRate, CAudioCodecController::GetKnownSampleRateText(
                                                   mAudioInfo->GetSampleRate()));
}

void CAudioInfoController::ReflectChannelCount()
{
    if (!mAudioInfo || !mStereo || !mMono || !mStereo->m_hWnd || !mMono->m_hWnd)
        return;
    // Two channels light the stereo button; any other count, such as 1 or 6, lights mono.
    const bool stereo = mAudioInfo->GetChannelCount() == 2;
    mStereo->SetCheck(stereo ? BST_CHECKED : BST_UNCHECKED);
    // The button that does not apply is greyed, so the user cannot pick it; the enabled one is
    // already checked.
    mStereo->EnableWindow(stereo ? TRUE : FALSE);
    mMono->SetCheck(stereo ? BST_UNCHECKED : BST_CHECKED);
    mMono->EnableWindow(stereo ? FALSE : TRUE);
}

void CAudioInfoController::ReflectBitsPerSample()
{
    // Only 8 is told apart; any other depth reads "16".
    if (mAudioInfo)
        UControllerUtils::SetText(mBitsPerSample, mAudioInfo->GetBitsPerSample() == 8 ? "8" : "16");
}

void CAudioInfoController::Refresh()
{
    ReflectSampleRate();
    ReflectChannelCount();
    ReflectBitsPerSample();
}

bool CAudioInfoController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    switch (what) {
    case msgAudioInfoSampleRateChanged:
        ReflectSampleRate();
        return true;
    case msgAudioInfoChannelCountChanged:
        ReflectChannelCount();
        return true;
    case msgAudioInfoBitsPerSampleChanged:
        ReflectBitsPerSample();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

void CVideoInfoController::SetControls(CStatic* width, CStatic* height, CStatic* frameRate,
                                       CEntryCombo* aspectRatio)
{
    mWidth = width;
    mHeight = height;
    mFrameRate = frameRate;
    // The combo is exchanged through Swap with this controller as an argument, unlike the plain
    // statics, because its commit messages have to arrive in ListenToMessage.
    UControllerUtils::Swap(this, mAspectRatio, aspectRatio);
}

void CVideoInfoController::SetVideoInfo(CVideoInfo* info)
{
    if (UControllerUtils::Swap(this, mVideoInfo, info))
        Refresh();
}

char* CVideoInfoController::GetFrameRateText(double rate)
{
    // Shares the output controller's formatting, so the same rate reads alike for input and
    // output.
    return CVideoOutputController::GetFrameRateText(rate);
}

char* CVideoInfoController::GetAspectRatioText(double ratio)
{
    return CVideoOutputController::GetAspectRatioText(ratio);
}

void CVideoInfoController::PopulateAspectRatioCombo()
{
    CVideoOutputController::FillAspectRatioCombo(mAspectRatio);
}

void CVideoInfoController::ReflectWidth()
{
    if (mVideoInfo)
        UControllerUtils::SetText(mWidth, UStringBuffer::Text(mVideoInfo->GetWidth()));
}

void CVideoInfoController::ReflectHeight()
{
    if (mVideoInfo)
        UControllerUtils::SetText(mHeight, UStringBuffer::Text(mVideoInfo->GetHeight()));
}

void CVideoInfoController::ReflectFrameRate()
{
    if (mVideoInfo)
        UControllerUtils::SetText(mFrameRate, GetFrameRateText(mVideoInfo->GetFrameRate()));
}

void CVideoInfoController::ReflectAspectRatio()
{
    if (mVideoInfo)
        UControllerUtils::SelectText(mAspectRatio, GetAspectRatioText(mVideoInfo->GetAspectRatio()),
                                     true);
}

// Handles a choice from the list; the last argument, false here and true in
// EnterAspectRatioByEditing, tells the shared parser which of the two it is. On refusal the stored
// ratio replaces what the combo shows.
void CVideoInfoController::EnterAspectRatio()
{
    if (mVideoInfo && mAspectRatio && mAspectRatio->m_hWnd &&
        !CVideoOutputController::EnterAspectRatioFrom(*mVideoInfo, *mAspectRatio, false))
        ReflectAspectRatio();
}

void CVideoInfoController::EnterAspectRatioByEditing()
{
    if (mVideoInfo && mAspectRatio && mAspectRatio->m_hWnd &&
        !CVideoOutputController::EnterAspectRatioFrom(*mVideoInfo, *mAspectRatio, true))
        ReflectAspectRatio();
}

void CVideoInfoController::ResetAspectRatio()
{
    // Nothing is redrawn here: the combo follows when the object's aspect ratio message reaches
    // Respond.
    if (mVideoInfo)
        mVideoInfo->SetAspectRatio(mVideoInfo->GetOriginalAspectRatio());
}

void CVideoInfoController::Refresh()
{
    // The choices must be in the combo before ReflectAspectRatio selects one of them.
    PopulateAspectRatioCombo();
    ReflectWidth();
    ReflectHeight();
    ReflectFrameRate();
    ReflectAspectRatio();
}

bool CVideoInfoController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    // Width, height and aspect ratio changes come as image messages, the frame rate as a video
    // message; one switch serves both kinds.
    switch (what) {
    case msgImageInfoWidthChanged:
        ReflectWidth();
        return true;
    case msgImageInfoHeightChanged:
        ReflectHeight();
        return true;
    case msgImageInfoAspectRatioChanged:
        ReflectAspectRatio();
        return true;
    case msgVideoInfoFrameRateChanged:
        ReflectFrameRate();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CVideoInfoController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed) {
        // Either the information object or the combo may be destroyed first, so the sender is
        // tried against both pointers. The base class still gets the message.
        UControllerUtils::ForgetDestroyed(data1, mVideoInfo);
        UControllerUtils::ForgetDestroyed(data1, mAspectRatio);
        return CListener::ListenToMessage(message, data1, data2);
    }
    // Only this controller's own combo counts; a commit from another entry control goes on to the
    // base class.
    if (message == msgEntryCommitted && mAspectRatio && mAspectRatio->IsSender(data1)) {
        EnterAspectRatioByEditing();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

bool CAudioInfoController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The pointer is dropped before the base class handles the message, so later Reflect calls
    // find no object.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mAudioInfo);
    return CListener::ListenToMessage(message, data1, data2);
}
