#pragma once
// CHandle: a growable block of bytes (buffer, used size, allocated size). The allocation grows
// in steps of 128 bytes and never shrinks except through Clean. The handle owns its buffer;
// a copy gets a buffer of its own holding the same bytes. One thread at a time.
//
// Sizes are 32-bit. A request whose size or rounded allocation does not fit in 32 bits, or
// whose memory cannot be had, is refused (false) and leaves the block as it was, so a size
// taken from outside input can never wrap into a small allocation.
#include "platform/win32/WinTypes.h"

class CHandle {
public:
    CHandle();
    CHandle(const CHandle& other);
    virtual ~CHandle();

    CHandle& operator=(const CHandle& other);

    // Frees the buffer: buffer null, size 0, allocation 0.
    void Clean();
    // Sets the used size, growing the buffer when needed; keep copies the old used bytes into
    // a new buffer. False (nothing changed) when the allocation cannot be made.
    bool Allocate(ULONG size, bool keep);
    // The smallest multiple of 128 strictly greater than size; 0 when that does not fit in
    // 32 bits (no such allocation exists).
    static ULONG GetAllocationSize(ULONG size);
    // Appends len bytes of data (borrowed; may be null only when len is 0). False when the
    // grown size would not fit or memory runs out.
    bool Append(const unsigned char* data, ULONG len);
    // Inserts len bytes at pos (pos <= used size). False for a pos past the end or a size
    // that would not fit.
    bool Insert(const unsigned char* data, ULONG len, ULONG pos);

    ULONG GetSize() const { return mSize; }
    ULONG GetAllocatedSize() const { return mAllocated; }
    // Sets the used size without touching the buffer (drops bytes from the end). A size
    // that does not stay below the allocation is refused (false).
    bool SetSize(ULONG size);
    // Buffer start; null while nothing was allocated. Borrowed; valid until the next growth.
    unsigned char* GetBuffer() const { return mBuffer; }
    // Buffer start plus offset, unchecked.
    unsigned char* GetPtr(ULONG offset) const { return mBuffer + offset; }

private:
    unsigned char* mBuffer = nullptr;
    ULONG mSize = 0;
    ULONG mAllocated = 0;
};
