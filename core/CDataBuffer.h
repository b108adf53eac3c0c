#pragma once
// CDataBuffer: one buffer of the two-buffer hand-off: the bytes (a CHandle it owns) and an
// available flag, false from SetData until ReleaseData. The flag is written by the producer and
// the consumer's completion side, so it is atomic. Copies hold the same bytes and flag.
#include <atomic>

#include "core/CHandle.h"

class CDataBuffer {
public:
    CDataBuffer();
    CDataBuffer(const CDataBuffer& other);
    CDataBuffer& operator=(const CDataBuffer& other);
    virtual ~CDataBuffer();

    // Copies n bytes (old contents not kept) and marks the buffer taken. False, changing
    // nothing, when the buffer is taken or the memory cannot be had.
    virtual bool SetData(const unsigned char* data, ULONG n);
    // The held bytes; borrowed, valid until the next SetData.
    virtual unsigned char* GetBuffer();
    virtual ULONG GetBufferSize();
    // Marks the buffer available; its bytes stay until the next SetData.
    virtual void ReleaseData();
    bool IsAvailable() const { return mAvailable.load(); }

private:
    CHandle mData;
    std::atomic<bool> mAvailable{true};
};
