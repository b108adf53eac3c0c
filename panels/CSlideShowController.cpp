/*
 * Mirrors a slide show's timing into two radio buttons and a combo of whole seconds, and writes
 * choices back. SetSlideShow swaps the show, then its sound file, then refreshes; afterwards
 * Respond redraws just the part that a broadcast names. The Enter methods go the other way and
 * redraw the stored value when the show refuses the new one. Typed durations come in through
 * ListenToMessage, while the other Enter methods are left for the owner of the controls to call.
 */
#include "panels/CSlideShowController.h"

#include "panels/UCheckControls.h"
#include "panels/UControllerUtils.h"

using UCheckControls::Usable;

void CSlideShowController::SetControls(CButton* autoDuration, CButton* manualDuration,
                                       CEntryCombo* duration)
{
    mAutoDuration = autoDuration;
    mManualDuration = manualDuration;
    // Only the combo goes through Swap, since it is the one control whose messages this class
    // handles itself.
    UControllerUtils::Swap(this, mDuration, duration);
}

void CSlideShowController::SetSlideShow(CSlideShow* show)
{
    if (!UControllerUtils::Swap(this, mShow, show))
        return;
    // Must come before Refresh, because ReflectAudioFile reads mAudioFile and would otherwise
    // judge the previous show's file.
    SetAudioFile(mShow ? &mShow->GetInputFile() : nullptr);
    Refresh();
}

void CSlideShowController::SetAudioFile(CPersistFile* file)
{
    UControllerUtils::Swap(this, mAudioFile, file);
}

void CSlideShowController::PopulateDurationCombo()
{
    if (!mShow || !Usable(mDuration))
        return;
    mDuration->ResetContent();
    // Row n holds n + 1 seconds, a rule that ReflectDuration and EnterDuration both rely on.
    // Single digits keep this order even in a combo that sorts its strings; a "10" would sort
    // before "2".
    for (int seconds = 1; seconds <= kListedDurations; ++seconds) {
        CString text;
        text.Format("%d", seconds);
        mDuration->AddString(text);
    }
}

void CSlideShowController::ReflectAudioFile()
{
    // An empty path counts as having no sound file, so there is no length to follow and the button
    // is disabled.
    if (mAudioFile)
        UControllerUtils::Enable(mAutoDuration, !mAudioFile->GetFilePath().IsEmpty());
}

void CSlideShowController::ReflectAutoDuration()
{
    if (!mShow)
        return;
    const bool automatic = mShow->GetAutoDuration();
    UCheckControls::SetChecked(mManualDuration, !automatic);
    UCheckControls::SetChecked(mAutoDuration, automatic);
    UControllerUtils::Enable(mDuration, !automatic);
}

void CSlideShowController::ReflectDuration()
{
    if (!mShow || !Usable(mDuration))
        return;
    const double seconds = mShow->GetSlideDuration();
    for (int listed = 1; listed <= kListedDurations; ++listed) {
        // An exact comparison is meant: 3.0 selects row 2, while 2.5 matches no row and is shown
        // as the text "2.50" below.
        if (seconds == listed) {
            mDuration->SetCurSel(listed - 1);
            return;
        }
    }
    CString text;
    text.Format("%.2f", seconds);
    // The selection is cleared first because clearing it also empties the edit field; in the other
    // order the text would be lost.
    mDuration->SetCurSel(-1);
    mDuration->SetWindowText(text);
}

void CSlideShowController::EnterAutoDuration()
{
    if (mShow && !mShow->SetAutoDuration(true))
        ReflectAutoDuration();
}

void CSlideShowController::EnterManualDuration()
{
    if (mShow && !mShow->SetAutoDuration(false))
        ReflectAutoDuration();
}

void CSlideShowController::EnterDuration()
{
    if (!mShow || !Usable(mDuration))
        return;
    const int index = mDuration->GetCurSel();
    // GetCurSel gives -1 when no row is selected, which is turned away before the row is converted
    // to seconds. Row 4 is stored as 5 seconds.
    if (index < 0 || index >= kListedDurations || !mShow->SetSlideDuration(index + 1))
        ReflectDuration();
}

void CSlideShowController::EnterDurationByEditing()
{
    if (!mShow || !Usable(mDuration))
        return;
    // The number is passed on as read, fractions included; whether it is acceptable is decided by
    // SetSlideDuration, and a refusal restores the stored duration.
    const double seconds =
        UControllerUtils::ReadLeadingNumber(UControllerUtils::GetText(mDuration));
    if (!mShow->SetSlideDuration(seconds))
        ReflectDuration();
}

void CSlideShowController::Refresh()
{
    // ReflectDuration selects a row, so the list must be filled before it runs.
    PopulateDurationCombo();
    ReflectAudioFile();
    ReflectAutoDuration();
    ReflectDuration();
}

bool CSlideShowController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                   LONG_PTR value2)
{
    // The path message is taken only from the watched sound file; from another sender it goes on
    // to the base class. The cast makes both sides of the comparison the same base pointer type.
    if (what == msgPersistFilePathChanged && mAudioFile &&
        sender == static_cast<CBroadcaster*>(mAudioFile)) {
        ReflectAudioFile();
        return true;
    }
    if (what == msgSlideShowAutoDurationChanged && sender == static_cast<CBroadcaster*>(mShow)) {
        ReflectAutoDuration();
        return true;
    }
    if (what == msgSlideShowSlideDurationChanged) {
        ReflectDuration();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CSlideShowController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // A destroyed show, sound file or combo is dropped here, so that later calls stop at their
    // null tests instead of using a dead object.
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mShow);
        UControllerUtils::ForgetDestroyed(data1, mAudioFile);
        UControllerUtils::ForgetDestroyed(data1, mDuration);
        return CListener::ListenToMessage(message, data1, data2);
    }
    // IsSender ties the commit to this combo; commits from other entry controls fall through to
    // the base class.
    if (message == msgEntryCommitted && mDuration && mDuration->IsSender(data1)) {
        EnterDurationByEditing();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}
