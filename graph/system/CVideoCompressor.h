#pragma once
// CVideoCompressor: one installed video compressor that the codec probes found usable, with
// what it can do: the name shown and compared (its friendly name), its moniker display name,
// the alignment its frame sizes need, whether it makes DV, and whether the AVI multiplexer takes
// its output. A plain record: made by the probes, then owned by the system object. Never copied;
// read on the user-interface thread.
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

class CVideoCompressor {
public:
    CVideoCompressor() = default;
    CVideoCompressor(const CVideoCompressor&) = delete;
    CVideoCompressor& operator=(const CVideoCompressor&) = delete;
    virtual ~CVideoCompressor() = default;

    void SetDisplayName(const char* name) { mDisplayName = name; }
    void SetDeviceName(const char* name) { mDeviceName = name; }
    const CString& GetDisplayName() const { return mDisplayName; }
    const CString& GetDeviceName() const { return mDeviceName; }
    // Frame width and height must be multiples of it; 1 by default.
    void SetBlockSize(unsigned short blockSize) { mBlockSize = blockSize; }
    unsigned short GetBlockSize() const { return mBlockSize; }
    void SetIsDv(bool isDv) { mIsDv = isDv; }
    bool GetIsDv() const { return mIsDv; }
    // Only the AVI container (1) is tracked: other types are ignored, and answer "not supported".
    void SetMuxSupport(EMuxSupport support, ESplitterType type);
    EMuxSupport GetMuxSupport(ESplitterType type) const;

private:
    CString mDisplayName;
    CString mDeviceName;
    unsigned short mBlockSize = 1;
    bool mIsDv = false;
    EMuxSupport mAviSupport = kMuxNotTested;
};
