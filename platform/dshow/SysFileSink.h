#pragma once
// CSysFileSink: the file-sink interface (IFileSinkFilter2) of the system's writers: the output
// path and the mode, set only while the filter is stopped. A base of the writer filter, whose
// IUnknown answers for it; the path and mode are guarded by the filter's lock, given at
// construction (borrowed; it lives as long as the filter).
#include <string>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

class CSysFileSink : public IFileSinkFilter2 {
public:
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;
    HRESULT SetMode(DWORD flags) override;
    HRESULT GetMode(DWORD* flags) override;

protected:
    explicit CSysFileSink(CCritSec* filterLock) : mFilterLock(filterLock) {}
    virtual ~CSysFileSink() = default;
    // Whether the filter is stopped (a new path is taken only then).
    virtual bool SinkIsStopped() = 0;
    // The path set last; empty before. Read under the filter lock.
    const std::u16string& SinkPath() const { return mPath; }

private:
    CCritSec* mFilterLock;
    std::u16string mPath; // *mFilterLock
    DWORD mMode = 0;      // *mFilterLock
};
