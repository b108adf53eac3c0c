/*
 * Start copies the checked tracks into mWorkTracks; NextItem, ProcessItem and FailItem then work
 * on mCurrentTrack as it moves through that list, and FinishLoop reports what failed. The track
 * pointer is the only position kept: its index is looked up when needed, and null stands both for
 * before the first track and after the last. Progress is weighted by duration, from mDoneDuration,
 * mCurrentDuration and mTotalDuration. The lists hold borrowed readers, so nothing here deletes a
 * track.
 */
#include "panels/CAudioCdBatchLoop.h"
#include <cstdio>
#include "core/UStringBuffer.h"
#include "graph/admin/CAudioCdAdministrators.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "panels/StWaitCursor.h"
#include "panels/UDirectShowBridge.h"
#include "platform/mfc/CWinApp.h"

const char* const CAudioCdBatchLoop::kFailedTracks =
    "The following tracks are not converted. Please make sure they exist, and the input file "
    "name is different from the output file name.\n";

namespace {

// Null counts as 0, which lets NextItem store a duration even when it has moved past the last
// track.
double TrackDuration(const CAudioCdReader* track)
{
    return track != nullptr ? track->GetAudioCdTrack().GetDuration() : 0;
}

} // namespace

CAudioCdBatchLoop::CAudioCdBatchLoop() = default;

CAudioCdBatchLoop::~CAudioCdBatchLoop() = default;

bool CAudioCdBatchLoop::Start()
{
    mWorkTracks.RemoveAll();
    if (mCdBatch != nullptr) {
        for (int i = 0; i < mCdBatch->GetTrackCount(); ++i) {
            CAudioCdReader* track = mCdBatch->GetTrack(i);
            if (track != nullptr && track->GetAudioCdTrack().GetChecked())
                mWorkTracks.Add(track);
        }
    }
    mFailedTracks.RemoveAll();
    StartProgress();
    mCurrentTrack = nullptr;
    mCurrentDuration = 0;
    mDoneDuration = 0;
    mTotalDuration = 0;
    for (int i = 0; i < mWorkTracks.GetItemCount(); ++i)
        mTotalDuration += TrackDuration(static_cast<CAudioCdReader*>(mWorkTracks.GetAt(i)));
    mOverwritePrompter.Reset();
    // Comes last, so that whatever the base starts finds this run's tracks, sums and reset
    // prompter.
    return CDirectShowLoop::Start();
}

void CAudioCdBatchLoop::Cancel()
{
    CDirectShowLoop::Cancel();
    mFailedTracks.RemoveAll();
}

CDirectShowAdministrator* CAudioCdBatchLoop::CreateAdministrator()
{
    return new CAudioCdConverterAdministrator();
}

int CAudioCdBatchLoop::CurrentIndex() const
{
    return mCurrentTrack != nullptr ? mWorkTracks.GetIndex(mCurrentTrack) : -1;
}

// The finished track's duration is added before moving on, whether it was converted or failed, so
// progress still reaches the total. With durations 60 and 120, mDoneDuration is 0, 60 and 180
// after three calls, and the third returns false.
bool CAudioCdBatchLoop::NextItem()
{
    int next = 0;
    if (mCurrentTrack != nullptr) {
        mDoneDuration += TrackDuration(mCurrentTrack);
        next = CurrentIndex() + 1;
    }
    mCurrentTrack = next < mWorkTracks.GetItemCount()
                        ? static_cast<CAudioCdReader*>(mWorkTracks.GetAt(next))
                        : nullptr;
    mCurrentDuration = TrackDuration(mCurrentTrack);
    return mCurrentTrack != nullptr;
}

bool CAudioCdBatchLoop::ProcessItem()
{
    auto* converter = dynamic_cast<CAudioCdConverterAdministrator*>(mAdministrator);
    if (converter == nullptr || mCurrentTrack == nullptr || mCdBatch == nullptr)
        return false;
    {
        // The braces limit the wait object to the two Apply calls; it is gone before Create and
        // Play.
        StWaitCursor wait;
        UDirectShowBridge::Apply(mAdapterId, mScsiId, *converter);
        UDirectShowBridge::Apply(*mCdBatch, *mCurrentTrack, *converter);
    }
    if (!converter->Create())
        return false;
    return converter->Play();
}

void CAudioCdBatchLoop::FailItem()
{
    if (mCurrentTrack != nullptr)
        mFailedTracks.Add(mCurrentTrack);
}

void CAudioCdBatchLoop::FinishLoop()
{
    if (mFailedTracks.GetItemCount() > 0) {
        CString text = kFailedTracks;
        for (int i = 0; i < mFailedTracks.GetItemCount(); ++i) {
            const int number = static_cast<CAudioCdReader*>(mFailedTracks.GetAt(i))
                                   ->GetAudioCdTrack()
                                   .GetTrackNumber();
            char line[32];
            // Track numbers count from 0: 8 gives Track09 and 9 gives Track10.
            std::snprintf(line, sizeof line, number <= 8 ? "Track0%d\n" : "Track%d\n", number + 1);
            text += line;
        }
        AfxMessageBox(text, MB_OK);
    }
    mFailedTracks.RemoveAll();
}

bool CAudioCdBatchLoop::IsLastTrack() const
{
    return mCurrentTrack != nullptr && CurrentIndex() + 1 == mWorkTracks.GetItemCount();
}

char* CAudioCdBatchLoop::GetText()
{
    if (mCurrentTrack == nullptr)
        return UStringBuffer::Text("");
    const int count = mWorkTracks.GetItemCount();
    char text[128];
    std::snprintf(text, sizeof text, "Converting %d out of %d file%s...", CurrentIndex() + 1, count,
                  count > 1 ? "s" : "");
    return UStringBuffer::Text(text);
}

double CAudioCdBatchLoop::GetEstimateTime()
{
    // On the last track the administrator's own estimate covers all the work left. Before that, or
    // when the child action has no estimate, the loop's own is used.
    if (IsLastTrack())
        if (auto* timed = dynamic_cast<CWindowsProgressAction*>(GetChildAction()))
            return timed->GetEstimateTime();
    return CWindowsProgressAction::GetEstimateTime();
}

double CAudioCdBatchLoop::GetProgress()
{
    // The negated test also catches a NaN total, which would otherwise reach the divisions below.
    if (!(mTotalDuration > 0))
        return 0;
    auto* converter = dynamic_cast<CAudioCdConverterAdministrator*>(mAdministrator);
    // With 60 done, a track of 120 at 0.5 and a total of 240, this is (0.5 * 120 + 60) / 240 =
    // 0.5.
    if (converter != nullptr && mCurrentTrack != nullptr)
        return (converter->GetProgress() * mCurrentDuration + mDoneDuration) / mTotalDuration;
    return mDoneDuration / mTotalDuration;
}

CProgressAction* CAudioCdBatchLoop::GetChildAction()
{
    return dynamic_cast<CAudioCdConverterAdministrator*>(mAdministrator);
}
