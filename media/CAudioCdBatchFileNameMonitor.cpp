/*
 * Renames the output files of CD tracks when the track list or the output type reports a change.
 * SetBatch picks the two objects to listen to, Respond turns their messages into UpdateFile for
 * one added track or UpdateAll for the whole list, and ListenToMessage drops the batch when part
 * of it is destroyed. The batch, type and list pointers are set and cleared together.
 */
#include "media/CAudioCdBatchFileNameMonitor.h"

#include <cstdio>

#include "media/UFileExtensions.h"
#include "media/UMonitorUtils.h"

CAudioCdBatchFileNameMonitor::CAudioCdBatchFileNameMonitor() = default;

// The listener base starts fresh instead of being copied; the assignment then begins with null
// pointers and registers this object on its own account.
CAudioCdBatchFileNameMonitor::CAudioCdBatchFileNameMonitor(
    const CAudioCdBatchFileNameMonitor& other)
    : CListener()
{
    *this = other;
}

CAudioCdBatchFileNameMonitor&
CAudioCdBatchFileNameMonitor::operator=(const CAudioCdBatchFileNameMonitor& other)
{
    if (this == &other)
        return *this;
    mBatch = other.mBatch;
    UMonitorUtils::Observe(*this, mVideoType, other.mVideoType);
    UMonitorUtils::Observe(*this, mTracks, other.mTracks);
    return *this;
}

CAudioCdBatchFileNameMonitor::~CAudioCdBatchFileNameMonitor() = default;

void CAudioCdBatchFileNameMonitor::SetBatch(CAudioCdBatch* batch)
{
    if (batch == mBatch)
        return;
    mBatch = batch;
    // A null batch makes both observed objects null too, so one call is enough to let go of the
    // batch.
    UMonitorUtils::Observe(*this, mTracks, batch ? batch->GetTracks() : nullptr);
    UMonitorUtils::Observe(*this, mVideoType, batch ? &batch->GetVideoType() : nullptr);
}

bool CAudioCdBatchFileNameMonitor::ListenToMessage(LONG message, const void* data1,
                                                   const void* data2)
{
    // The batch is going: leave the part of it that is still there.
    if (message == msgBroadcasterDestroyed &&
        UMonitorUtils::ForgetDying(data1, mTracks, mVideoType))
        SetBatch(nullptr);
    // Passed on in every case, also after the batch was dropped. By then mBatch is null, so
    // UpdateAll returns before touching a track.
    return CListener::ListenToMessage(message, data1, data2);
}

bool CAudioCdBatchFileNameMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                           LONG_PTR value2)
{
    // Additions from other lists fall through to the base. The item arrives as a number in value1
    // and has its type checked before the cast to a reader.
    if (what == msgListItemAdded && mTracks && sender == mTracks) {
        auto* item = reinterpret_cast<CPersistObject*>(value1);
        if (item && item->IsInstanceOf(kTypeIdAudioCdReader))
            UpdateFile(static_cast<CAudioCdReader*>(item));
        return true;
    }
    // The sender is not compared here, unlike in the other two cases.
    if (what == msgMediaInfoSplitterTypeChanged) {
        UpdateAll();
        return true;
    }
    // Loading the output type may change the file type too.
    if (what == msgObjectLoaded && mVideoType && sender == mVideoType) {
        UpdateAll();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

CString CAudioCdBatchFileNameMonitor::GetExtension() const
{
    return CString(mVideoType ? UFileExtensions::GetAudioExtension(mVideoType->GetSplitterType())
                              : UFileExtensions::kUnknown);
}

void CAudioCdBatchFileNameMonitor::UpdateFile(CAudioCdReader* track)
{
    if (!track)
        return;
    // The stored number is 0-based: 8 gives "Track09." and 9 gives "Track10.". The sum is an int,
    // so even 255 becomes 256 and does not wrap to 0.
    const int number = track->GetAudioCdTrack().GetTrackNumber() + 1;
    const CString extension = GetExtension();
    char name[64];
    // The format already ends in the dot, so the extension is appended without one. The longest
    // result, "Track256.", fits the buffer easily.
    std::snprintf(name, sizeof name, number < 10 ? "Track0%d." : "Track%d.", number);
    CString output(name);
    output += extension;
    track->GetOutputFile().SetFilePath(output);
}

void CAudioCdBatchFileNameMonitor::UpdateAll()
{
    if (!mBatch)
        return;
    for (int i = 0; i < mBatch->GetTrackCount(); ++i)
        UpdateFile(mBatch->GetTrack(i));
}
