/*
 * Turns a container type change into a new file extension. The message arrives in Respond, which
 * calls Update; Update asks the virtual GetExtension and passes the answer to the file. Both
 * objects must be set before a change has any effect.
 */
#include "media/CMediaFileNameMonitor.h"

#include "media/UFileExtensions.h"
#include "media/UMonitorUtils.h"

CMediaFileNameMonitor::CMediaFileNameMonitor() = default;

// The base starts fresh rather than as a copy; the assignment then registers this new listener
// with the media information itself.
CMediaFileNameMonitor::CMediaFileNameMonitor(const CMediaFileNameMonitor& other) : CListener()
{
    *this = other;
}

CMediaFileNameMonitor& CMediaFileNameMonitor::operator=(const CMediaFileNameMonitor& other)
{
    if (this == &other)
        return *this;
    UMonitorUtils::Observe(*this, mMediaInfo, other.mMediaInfo);
    mFile = other.mFile;
    return *this;
}

CMediaFileNameMonitor::~CMediaFileNameMonitor() = default;

void CMediaFileNameMonitor::SetMediaInfo(CMediaInfo* info)
{
    UMonitorUtils::Observe(*this, mMediaInfo, info);
}

// After setting a file, call Update if its extension should match at once.
void CMediaFileNameMonitor::SetFile(CPersistFile* file) { mFile = file; }

bool CMediaFileNameMonitor::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Forgets the media information as it is destroyed, so that no dangling pointer remains.
    if (message == msgBroadcasterDestroyed && UMonitorUtils::IsObserved(data1, mMediaInfo))
        mMediaInfo = nullptr;
    return CListener::ListenToMessage(message, data1, data2);
}

bool CMediaFileNameMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                    LONG_PTR value2)
{
    if (what == msgMediaInfoSplitterTypeChanged) {
        Update();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

CString CMediaFileNameMonitor::GetExtension() const { return CString(UFileExtensions::kUnknown); }

void CMediaFileNameMonitor::Update()
{
    if (!mFile || mFile->GetFileNameOnly().IsEmpty())
        return;
    const CString extension = GetExtension();
    mFile->ReplaceExtension(extension);
}
