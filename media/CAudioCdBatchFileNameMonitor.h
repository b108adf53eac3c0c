#pragma once
// CAudioCdBatchFileNameMonitor: keeps the output file name of every track of a CAudioCdBatch
// in step with the batch's file type: "Track" and the track's number + 1 in at least two
// digits, with the audio extension of the type ("Track01.wav"). Triggers and ownership as
// CBatchFileNameMonitor: observes the track list and the CVideoType, owns nothing.
#include "core/CListener.h"
#include "media/CAudioCdBatch.h"

class CAudioCdBatchFileNameMonitor : public CListener {
public:
    CAudioCdBatchFileNameMonitor();
    // A copy observes the same batch.
    CAudioCdBatchFileNameMonitor(const CAudioCdBatchFileNameMonitor& other);
    CAudioCdBatchFileNameMonitor& operator=(const CAudioCdBatchFileNameMonitor& other);
    ~CAudioCdBatchFileNameMonitor() override;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // The audio extension of the batch's type; "err" without a batch.
    virtual CString GetExtension() const;

    // Borrowed; valid until another batch is set or the batch goes away. Renames nothing.
    void SetBatch(CAudioCdBatch* batch);
    CAudioCdBatch* GetBatch() const { return mBatch; }
    // Names one track (borrowed); nothing for null.
    void UpdateFile(CAudioCdReader* track);
    void UpdateAll();

private:
    CAudioCdBatch* mBatch = nullptr;
    CVideoType* mVideoType = nullptr; // listened to
    CPersistList* mTracks = nullptr;  // listened to
};
