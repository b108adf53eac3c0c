#pragma once
// CBatchFileNameMonitor: keeps the output file name of every item of a CMediaBatch in step
// with the batch's output file type: an added item is named at once, and a change of the type
// (by hand, or by loading the output type from a file) renames every item. The name is the
// input's file name with the extension of GetExtension (this base answers "err"; the video
// and audio forms below answer by the type). Observes the batch's item list and CVideoType,
// owns nothing; forgets the batch when either goes away. Runs inside the observed objects'
// notifications, on their thread.
#include "core/CListener.h"
#include "media/CMediaBatch.h"

class CBatchFileNameMonitor : public CListener {
public:
    CBatchFileNameMonitor();
    // A copy observes the same batch.
    CBatchFileNameMonitor(const CBatchFileNameMonitor& other);
    CBatchFileNameMonitor& operator=(const CBatchFileNameMonitor& other);
    ~CBatchFileNameMonitor() override;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    virtual CString GetExtension() const;

    // Borrowed; valid until another batch is set or the batch goes away. Renames nothing.
    void SetBatch(CMediaBatch* batch);
    CMediaBatch* GetBatch() const { return mBatch; }
    // Names one item (borrowed); nothing for null.
    void UpdateFile(CAudioReader* item);
    // Names every item, first to last; nothing without a batch.
    void UpdateAll();

protected:
    // The observed output type; null without a batch.
    const CVideoType* GetVideoType() const { return mVideoType; }

private:
    CMediaBatch* mBatch = nullptr;
    CVideoType* mVideoType = nullptr; // listened to
    CPersistList* mFiles = nullptr;   // listened to
};
