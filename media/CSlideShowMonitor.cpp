/*
 * Turns broadcasts from a slide show and its parts into fresh durations. SetSlideShow moves the
 * observation to another show and its parts, Respond filters what they announce, and the two
 * update methods write results back through the show's setters. A change those setters announce
 * can come back through Respond, which is how a changed AutoDuration leads on to a new slide
 * duration.
 */
#include "media/CSlideShowMonitor.h"

#include "media/UMonitorUtils.h"

CSlideShowMonitor::CSlideShowMonitor() = default;
CSlideShowMonitor::~CSlideShowMonitor() = default;

void CSlideShowMonitor::SetSlideShow(CSlideShow* show)
{
    if (show == mShow)
        return;
    // mShow has to be replaced before Update runs, because Update and the sender test in Respond
    // both work on it.
    UMonitorUtils::Observe(*this, mShow, show);
    SetSlides(show ? show->GetSlides() : nullptr);
    SetAudioFile(show ? &show->GetInputFile() : nullptr);
    SetVideoInput(show ? &show->GetVideoInput() : nullptr);
    Update();
}

void CSlideShowMonitor::SetSlides(CPersistList* slides)
{
    UMonitorUtils::Observe(*this, mSlides, slides);
}

void CSlideShowMonitor::SetAudioFile(CPersistFile* file)
{
    UMonitorUtils::Observe(*this, mAudioFile, file);
}

void CSlideShowMonitor::SetVideoInput(CVideoInput* input)
{
    UMonitorUtils::Observe(*this, mVideoInput, input);
}

void CSlideShowMonitor::UpdateAutoDuration()
{
    // Setting the value it already has looks idle, but sends it through the show's setter again.
    if (mShow != nullptr)
        mShow->SetAutoDuration(mShow->GetAutoDuration());
}

void CSlideShowMonitor::UpdateSlideDuration()
{
    if (mShow == nullptr)
        return;
    if (mShow->GetAutoDuration()) {
        const int count = mShow->GetSlideCount();
        // A 60 s sound over 12 slides gives 5 s each; the zero test prevents a division by zero.
        mShow->SetSlideDuration(count == 0 ? kDefaultSlideDuration
                                           : mShow->GetVideoInput().GetDuration() / count);
    } else if (mShow->GetSlideDuration() == 0) {
        mShow->SetSlideDuration(kDefaultSlideDuration);
    }
}

bool CSlideShowMonitor::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed &&
        (UMonitorUtils::IsObserved(data1, mShow) || UMonitorUtils::IsObserved(data1, mSlides) ||
         UMonitorUtils::IsObserved(data1, mAudioFile) ||
         UMonitorUtils::IsObserved(data1, mVideoInput))) {
        // The show or a part of it is going: forget the dying one, leave the rest.
        CBroadcaster* observed[] = {mShow, mSlides, mAudioFile, mVideoInput};
        // The pointers were copied to the array first, since the loop below still needs them after
        // this reset.
        mShow = nullptr;
        mSlides = nullptr;
        mAudioFile = nullptr;
        mVideoInput = nullptr;
        for (CBroadcaster* broadcaster : observed)
            if (broadcaster != nullptr && broadcaster != data1)
                broadcaster->RemoveListener(this);
    }
    return CListener::ListenToMessage(message, data1, data2);
}

bool CSlideShowMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    // Unset members are null too, so a null sender would otherwise match them.
    if (sender == nullptr)
        return CListener::Respond(what, sender, value1, value2);
    if (what == msgPersistFilePathChanged && sender == mAudioFile) {
        UpdateAutoDuration();
        return true;
    }
    if ((what == msgAudioInputDurationChanged && sender == mVideoInput) ||
        ((what == msgListItemAdded || what == msgListItemRemoved) && sender == mSlides) ||
        (what == msgSlideShowAutoDurationChanged && sender == mShow))
        UpdateSlideDuration();
    return CListener::Respond(what, sender, value1, value2);
}
