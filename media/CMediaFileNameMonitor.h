#pragma once
// CMediaFileNameMonitor: keeps the extension of one file (a CPersistFile) in step with the
// container type of one CMediaInfo: a type change rewrites the file's extension with that of
// GetExtension (this base answers "err"; the audio and video forms answer by the type), the
// folder kept. Observes the media information only; the file is not listened to. Owns
// nothing; runs inside the media information's notifications.
#include "core/CListener.h"
#include "media/CMediaInfo.h"
#include "media/CPersistFile.h"

class CMediaFileNameMonitor : public CListener {
public:
    CMediaFileNameMonitor();
    // A copy observes the same objects.
    CMediaFileNameMonitor(const CMediaFileNameMonitor& other);
    CMediaFileNameMonitor& operator=(const CMediaFileNameMonitor& other);
    ~CMediaFileNameMonitor() override;

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    virtual CString GetExtension() const;

    // Borrowed; renames nothing.
    void SetMediaInfo(CMediaInfo* info);
    // Borrowed, valid while set; renames nothing.
    void SetFile(CPersistFile* file);
    // Rewrites the file's extension; nothing without a file or when its name part is empty.
    void Update();

protected:
    const CMediaInfo* GetMediaInfo() const { return mMediaInfo; }

private:
    CMediaInfo* mMediaInfo = nullptr; // listened to
    CPersistFile* mFile = nullptr;    // not listened to
};
