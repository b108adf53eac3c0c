#pragma once
// CAudioCdBatchLoop: reads the tracks of an audio CD batch that are checked when the run starts
// (later checks do not change the run) through an audio CD converter administrator, one track
// after the other, and names every track that failed in one message at the end ("Track01").
// It never asks about overwriting: the administrator keeps an existing file and fails the track.
// The batch is borrowed and must keep its tracks while a run goes on. User-interface thread
// only; never copied.
#include "core/CPointerList.h"
#include "panels/CMediaBatchLoop.h"

class CAudioCdBatch;
class CAudioCdReader;

class CAudioCdBatchLoop : public CMediaBatchLoop {
public:
    CAudioCdBatchLoop();
    ~CAudioCdBatchLoop() override;

    // Borrowed; null clears it.
    void SetCdBatch(CAudioCdBatch* batch) { mCdBatch = batch; }
    CAudioCdBatch* GetCdBatch() const { return mCdBatch; }
    void SetAdapterId(unsigned char id) { mAdapterId = id; }
    void SetScsiId(unsigned char id) { mScsiId = id; }

    // Takes the checked tracks as the run's work, sums their durations and starts.
    bool Start() override;
    // The base's Cancel, then the failed tracks are forgotten without a message.
    void Cancel() override;
    CDirectShowAdministrator* CreateAdministrator() override;
    bool NextItem() override;
    bool ProcessItem() override;
    void FailItem() override;
    // One message naming every failed track, when there are any.
    void FinishLoop() override;

    // Borrowed from the batch; null before the first track and after the last.
    CAudioCdReader* GetCurrentTrack() const { return mCurrentTrack; }
    bool IsLastTrack() const;
    int GetFailedTrackCount() const { return mFailedTracks.GetItemCount(); }

    char* GetText() override;
    double GetEstimateTime() override;
    double GetProgress() override;
    CProgressAction* GetChildAction() override;

    static const char* const kFailedTracks; // followed by one "Track01" a line

private:
    int CurrentIndex() const;

    CAudioCdBatch* mCdBatch = nullptr;       // borrowed
    CAudioCdReader* mCurrentTrack = nullptr; // borrowed from the batch
    CPointerList mWorkTracks;                // CAudioCdReader*, borrowed: this run's tracks
    CPointerList mFailedTracks;              // CAudioCdReader*, borrowed, in order of failure
    unsigned char mAdapterId = 0;
    unsigned char mScsiId = 0;
};
