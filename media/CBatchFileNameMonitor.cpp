/*
 * Renames batch items so that their output names follow the batch's file type. SetBatch subscribes
 * to the batch's file list and to its video type; their messages reach Respond, which renames one
 * added item or, through UpdateAll, the whole batch. Both paths end in UpdateFile, where the
 * virtual GetExtension supplies the part that varies. The destruction of a watched object leads to
 * SetBatch(nullptr).
 */
#include "media/CBatchFileNameMonitor.h"

#include "media/UFileExtensions.h"
#include "media/UMonitorUtils.h"
#include "sysutil/UFileUtils.h"

CBatchFileNameMonitor::CBatchFileNameMonitor() = default;

CBatchFileNameMonitor::CBatchFileNameMonitor(const CBatchFileNameMonitor& other) : CListener()
{
    *this = other;
}

CBatchFileNameMonitor& CBatchFileNameMonitor::operator=(const CBatchFileNameMonitor& other)
{
    if (this == &other)
        return *this;
    mBatch = other.mBatch;
    UMonitorUtils::Observe(*this, mVideoType, other.mVideoType);
    UMonitorUtils::Observe(*this, mFiles, other.mFiles);
    return *this;
}

CBatchFileNameMonitor::~CBatchFileNameMonitor() = default;

void CBatchFileNameMonitor::SetBatch(CMediaBatch* batch)
{
    if (batch == mBatch)
        return;
    mBatch = batch;
    UMonitorUtils::Observe(*this, mFiles, batch ? batch->GetFiles() : nullptr);
    UMonitorUtils::Observe(*this, mVideoType, batch ? &batch->GetVideoType() : nullptr);
}

bool CBatchFileNameMonitor::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The batch is going: leave the part of it that is still there.
    if (message == msgBroadcasterDestroyed && UMonitorUtils::ForgetDying(data1, mFiles, mVideoType))
        SetBatch(nullptr);
    return CListener::ListenToMessage(message, data1, data2);
}

bool CBatchFileNameMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                    LONG_PTR value2)
{
    if (what == msgListItemAdded && mFiles && sender == mFiles) {
        // The list sends the new item as an integer in value1. The type test must come before the
        // downcast, since static_cast does no check at run time; other kinds of item are left
        // alone, yet the message still counts as handled.
        auto* item = reinterpret_cast<CPersistObject*>(value1);
        if (item && item->IsInstanceOf(kTypeIdAudioReader))
            UpdateFile(static_cast<CAudioReader*>(item));
        return true;
    }
    if (what == msgMediaInfoSplitterTypeChanged) {
        UpdateAll();
        return true;
    }
    // Loading the output type (opening a settings file) may change the file type too.
    if (what == msgObjectLoaded && mVideoType && sender == mVideoType) {
        UpdateAll();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

CString CBatchFileNameMonitor::GetExtension() const { return CString(UFileExtensions::kUnknown); }

void CBatchFileNameMonitor::UpdateFile(CAudioReader* item)
{
    if (!item)
        return;
    // With the base extension err, an input named song.wav gives song.err; the output path is
    // built from the name alone, without the input's folder.
    const CString name = item->GetInputFile().GetFileNameOnly();
    const CString extension = GetExtension();
    const CString output(UFileUtils::ReplaceExtension(name, extension));
    item->GetOutputFile().SetFilePath(output);
}

void CBatchFileNameMonitor::UpdateAll()
{
    if (!mBatch)
        return;
    for (int i = 0; i < mBatch->GetFileCount(); ++i)
        UpdateFile(mBatch->GetFile(i));
}
